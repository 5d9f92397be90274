// The space background's geometry and its random star field (no textures,
// no GL context needed).

#include "generator/space_background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/commands.h"
#include "engine/global.h"
#include "platform/random.h"

namespace {

constexpr float kTol = 1e-3f;

class SpaceBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    Reset();
    platform::SetRndState(platform::kRndInitialState);
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    std::vector<TEntityPtr> all;
    for (const TEntityPtr& e : TEntity::entity_list) all.push_back(e);
    for (const TEntityPtr& e : all) e->FreeEntity();
  }
};

const TBandColor kClear{0, 0, 0, 0.0f};
const TBandColor kWarm{255, 192, 128, 0.5f};

TMesh* ChildMesh(const TPivotPtr& pivot, int n) { return dynamic_cast<TMesh*>(GetChild(pivot, n).get()); }

TEST_F(SpaceBackgroundTest, TheProgramsBackgroundHasItsThreeLayers) {
  const TPivotPtr pivot = CreateSpaceBackground(500, 0.2f, 10.0f, 40.0f, 500.0f, kClear, kWarm, kClear);
  ASSERT_EQ(CountChildren(pivot), 3);
  TMesh* sky = ChildMesh(pivot, 1);
  TMesh* band = ChildMesh(pivot, 2);
  TMesh* stars = ChildMesh(pivot, 3);
  ASSERT_TRUE(sky && band && stars);

  // The engine cube inside out, scaled to +-500, drawn first.
  EXPECT_EQ(CountVertices(GetSurface(sky, 1)), 24);
  EXPECT_EQ(CountTriangles(GetSurface(sky, 1)), 12);
  EXPECT_NEAR(EntityScaleX(sky, 0), 500.0f, kTol);
  // 32 segments of 6 vertices and 4 triangles.
  EXPECT_EQ(CountVertices(GetSurface(band, 1)), 192);
  EXPECT_EQ(CountTriangles(GetSurface(band, 1)), 128);
  // 500 stars of 6 vertices and 2 triangles in one surface.
  EXPECT_EQ(CountSurfaces(stars), 1);
  EXPECT_EQ(CountVertices(GetSurface(stars, 1)), 3000);
  EXPECT_EQ(CountTriangles(GetSurface(stars, 1)), 1000);

  struct Layer {
    TMesh* mesh;
    int order, fx;
  } layers[] = {{sky, 3, 35}, {band, 2, 35}, {stars, 1, 35}};
  for (const Layer& l : layers) {
    EXPECT_EQ(l.mesh->order, l.order);
    EXPECT_EQ(l.mesh->brush->blend, 3);
    EXPECT_EQ(l.mesh->brush->fx, l.fx);
  }
}

TEST_F(SpaceBackgroundTest, BandCarriesTheTwoHalvesOfTheSkyAndItsColours) {
  // 4 segments of 90 degrees: segment 0 (0..90) reads the upper half from
  // u = 1 to u = 0.5, segment 2 (180..270) the lower half.
  const TMeshPtr band = CreateMilkyWayBand(nullptr, 10.0f, 4.0f, 4, 35, kClear, kWarm, TBandColor{1, 2, 3, 0.25f});
  const TSurfacePtr s = GetSurface(band, 1);
  ASSERT_EQ(CountVertices(s), 24);
  struct Case {
    int v;
    float x, y, z, u, vv;
  } cases[] = {
      {0, 10, -4, 0, 1.0f, 0.5f},  {1, 0, -4, 10, 0.5f, 0.5f},   {2, 10, 0, 0, 1.0f, 0.25f},
      {5, 0, 4, 10, 0.5f, 0.0f},   {12, -10, -4, 0, 1.0f, 1.0f}, {15, 0, 0, -10, 0.5f, 0.75f},
      {17, 0, 4, -10, 0.5f, 0.5f}, {19, 10, -4, 0, 0.0f, 1.0f},  // 270..360 ends at u 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_NEAR(VertexX(s, c.v), c.x, kTol);
    EXPECT_NEAR(VertexY(s, c.v), c.y, kTol);
    EXPECT_NEAR(VertexZ(s, c.v), c.z, kTol);
    EXPECT_NEAR(VertexU(s, c.v, 0), c.u, kTol);
    EXPECT_NEAR(VertexV(s, c.v, 0), c.vv, kTol);
  }
  EXPECT_EQ(VertexAlpha(s, 0), 0.0f);
  EXPECT_EQ(VertexAlpha(s, 3), 0.5f);
  EXPECT_NEAR(VertexRed(s, 3), 255.0f, kTol);
  EXPECT_EQ(VertexAlpha(s, 4), 0.25f);
  EXPECT_EQ(TriangleVertex(s, 0, 2), 3);  // (v0, v1, v3)
  EXPECT_EQ(TriangleVertex(s, 3, 0), 5);  // (v5, v2, v3)
}

TEST_F(SpaceBackgroundTest, MeshesAreCopiedTriangleByTriangleIntoAnotherSpace) {
  const TMeshPtr quad = CreateColoredQuad(10, 20, 30, 0.5f, 0);
  // Mirrored u: vertex 0 at (-1, 1) has u 1.
  EXPECT_EQ(VertexU(GetSurface(quad, 1), 0, 0), 1.0f);
  ScaleEntity(quad, 2.0f, 2.0f, 2.0f, 0);
  PositionEntity(quad, 0.0f, 0.0f, 5.0f, 0);
  const TMeshPtr target = CreateMesh(nullptr);
  PositionEntity(target, 1.0f, 0.0f, 0.0f, 0);
  const TSurfacePtr s = CreateSurface(target, nullptr);
  AddMeshToSurface(quad.get(), s.get(), target.get(), 255, 0, 0, 0.75f);
  ASSERT_EQ(CountVertices(s), 6);
  ASSERT_EQ(CountTriangles(s), 2);
  // Triangle 0 is (0, 1, 2): (-1, 1), (1, 1), (-1, -1) scaled by 2, moved to
  // z 5, seen from x 1.
  EXPECT_NEAR(VertexX(s, 0), -3.0f, kTol);
  EXPECT_NEAR(VertexY(s, 0), 2.0f, kTol);
  EXPECT_NEAR(VertexZ(s, 0), 5.0f, kTol);
  EXPECT_NEAR(VertexX(s, 1), 1.0f, kTol);
  EXPECT_NEAR(VertexY(s, 2), -2.0f, kTol);
  // Triangle 1 is (3, 2, 1): its first corner is (1, -1) with u 0, v 1.
  EXPECT_NEAR(VertexX(s, 3), 1.0f, kTol);
  EXPECT_NEAR(VertexY(s, 3), -2.0f, kTol);
  EXPECT_EQ(VertexU(s, 3, 0), 0.0f);
  EXPECT_EQ(VertexV(s, 3, 0), 1.0f);
  EXPECT_EQ(VertexAlpha(s, 4), 0.75f);
  EXPECT_EQ(VertexRed(s, 5), 255.0f);
  for (int t = 0; t < 2; ++t) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(TriangleVertex(s, t, c), 3 * t + c);
  }
}

// Per star: centre, half size, alpha and colour, from its six vertices.
struct Star {
  float cx, cy, cz, size, alpha;
  int red, green, blue;
};

std::vector<Star> StarsOf(TMesh* mesh) {
  std::vector<Star> stars;
  for (int n = 1; n <= CountSurfaces(mesh); ++n) {
    const TSurfacePtr s = GetSurface(mesh, n);
    for (int v = 0; v + 5 < CountVertices(s); v += 6) {
      Star star{};
      for (int k = 0; k < 6; ++k) {
        star.cx += VertexX(s, v + k) / 6.0f;
        star.cy += VertexY(s, v + k) / 6.0f;
        star.cz += VertexZ(s, v + k) / 6.0f;
      }
      // Corners 0 and 2 of the first triangle are (-1, 1) and (-1, -1): one side apart.
      star.size = std::hypot(VertexX(s, v) - VertexX(s, v + 2), VertexY(s, v) - VertexY(s, v + 2),
                             VertexZ(s, v) - VertexZ(s, v + 2)) /
                  2.0f;
      star.alpha = VertexAlpha(s, v);
      star.red = static_cast<int>(std::lround(VertexRed(s, v)));
      star.green = static_cast<int>(std::lround(VertexGreen(s, v)));
      star.blue = static_cast<int>(std::lround(VertexBlue(s, v)));
      stars.push_back(star);
    }
  }
  return stars;
}

TEST_F(SpaceBackgroundTest, StarsLieOnTheirSphereWithTheirSizesColoursAndDraws) {
  const int32_t start = platform::RndState();
  const TMeshPtr mesh = CreateStarMesh(nullptr, 500, 2.5f, 7.5f, 0.5f, 0.2f, 10.0f, 40.0f, 500.0f, 1.0f);
  const std::vector<Star> stars = StarsOf(mesh.get());
  ASSERT_EQ(stars.size(), 500u);

  const std::set<std::tuple<int, int, int>> palette = {
      {255, 224, 192}, {255, 255, 192}, {192, 224, 255}, {255, 255, 255}};
  int drawn_sizes = 0;
  for (const Star& s : stars) {
    EXPECT_NEAR(std::sqrt(s.cx * s.cx + s.cy * s.cy + s.cz * s.cz), 500.0f, 0.05f);
    EXPECT_TRUE(palette.count({s.red, s.green, s.blue})) << s.red << " " << s.green << " " << s.blue;
    if (s.size > 2.5f + 1e-3f) {
      // A drawn size in [2.5, 7.5) and full alpha.
      ++drawn_sizes;
      EXPECT_LT(s.size, 7.5f);
      EXPECT_EQ(s.alpha, 1.0f);
    } else {
      // The smallest size and an alpha drawn in [0.5, 1).
      EXPECT_NEAR(s.size, 2.5f, 1e-3f);
      EXPECT_GE(s.alpha, 0.5f);
      EXPECT_LT(s.alpha, 1.0f);
    }
  }
  EXPECT_GT(drawn_sizes, 200);  // about half
  EXPECT_LT(drawn_sizes, 300);
  // Eight fixed draws per star and one of size or alpha: 9 doubles of two steps.
  EXPECT_EQ(platform::RndState(), platform::RndJump(start, 2u * 9u * 500u));

  // The same start gives the same sky.
  platform::SetRndState(start);
  const TMeshPtr again = CreateStarMesh(nullptr, 500, 2.5f, 7.5f, 0.5f, 0.2f, 10.0f, 40.0f, 500.0f, 1.0f);
  const std::vector<Star> same = StarsOf(again.get());
  for (size_t i = 0; i < stars.size(); ++i) {
    ASSERT_EQ(stars[i].cx, same[i].cx) << i;
    ASSERT_EQ(stars[i].alpha, same[i].alpha) << i;
  }
  // The template quad is gone; the star mesh faces inward (flipped).
  EXPECT_EQ(mesh->brush->fx, 35);
}

TEST_F(SpaceBackgroundTest, StarSurfacesCloseAt32000Vertices) {
  const TMeshPtr mesh = CreateStarMesh(nullptr, 6000, 2.5f, 7.5f, 0.5f, 0.2f, 10.0f, 40.0f, 500.0f, 1.0f);
  ASSERT_EQ(CountSurfaces(mesh), 2);
  EXPECT_EQ(CountVertices(GetSurface(mesh, 1)), 32004);  // 5334 stars
  EXPECT_EQ(CountVertices(GetSurface(mesh, 2)), 666 * 6);
}

}  // namespace
