/*
 * Builds a space backdrop of three meshes under one pivot: a textured sky cube, a ring-shaped band
 * shaded by three colors from bottom to top, and one mesh holding many random star quads.
 * LoadSkyTextures fills the global textures that CreateSpaceBackground reads, so it must run
 * first. Stars are made by turning, moving and pointing one temporary quad per star. Each
 * placement's triangles are copied into the star mesh's space with AddMeshToSurface.
 */
#include "generator/space_background.h"

#include <cmath>

#include "engine/commands.h"
#include "generator/image_layer.h"
#include "generator/quaternion_turn.h"
#include "generator/scalar.h"
#include "platform/random.h"

TTexturePtr StarTexture;
TTexturePtr StarfieldTexture;
TTexturePtr MilkyWayTexture;

// Each entry pairs a path with the flags passed to LoadTexture. LoadSkyTextures reads them by
// position: star, starfield, band.
const std::vector<std::pair<std::string, int32_t>>& SkyTextureFiles() {
  static const std::vector<std::pair<std::string, int32_t>> files = {
      {"textures/milkyway/star.png", 10},
      {"textures/milkyway/stars.png", 10},
      {"textures/milkyway/milkyway.jpg", 56},
  };
  return files;
}

void LoadSkyTextures() {
  const auto& files = SkyTextureFiles();
  StarTexture = LoadTexture(files[0].first, files[0].second);
  StarfieldTexture = LoadTexture(files[1].first, files[1].second);
  MilkyWayTexture = LoadTexture(files[2].first, files[2].second);
}

namespace {

// The last pieces made; kept for the run like the textures, read by nobody.
TMeshPtr LastSkyCube;
TMeshPtr LastMilkyWayBand;
TMeshPtr LastStarMesh;

// A surface is closed once it holds this many vertices.
constexpr int kSurfaceVertexLimit = 32000;

void ColorVertex(TSurface* s, int v, const TBandColor& c) {
  VertexColor(s, v, static_cast<float>(c.red), static_cast<float>(c.green),
              static_cast<float>(c.blue), c.alpha);
}

float Draw(double lo, double hi) { return static_cast<float>(platform::Rnd(lo, hi)); }

}  // namespace

TPivotPtr CreateSpaceBackground(int32_t stars, float wide_share, float narrow_tilt, float wide_tilt,
                                float radius, const TBandColor& bottom, const TBandColor& middle,
                                const TBandColor& top) {
  const TPivotPtr pivot = CreatePivot(nullptr);
  const TMeshPtr sky = CreateSkyCube(radius, StarfieldTexture.get(), 35, 0);
  const TMeshPtr band =
      CreateMilkyWayBand(MilkyWayTexture.get(), radius, radius * 0.8f, 32, 35, bottom, middle, top);
  // Star scales follow the radius, from radius / 200 to 0.015 of it; a radius of 1000 gives 5 to
  // 15. Draws at or below 0.5 keep the smallest scale.
  const TMeshPtr star_mesh =
      CreateStarMesh(StarTexture.get(), stars, radius / 100.0f * 0.5f, radius / 50.0f * 0.75f, 0.5f,
                     wide_share, narrow_tilt, wide_tilt, radius, 1.0f);
  EntityParent(sky, pivot, 1);
  EntityParent(band, pivot, 1);
  EntityParent(star_mesh, pivot, 1);
  EntityOrder(star_mesh, 1);
  EntityOrder(band, 2);
  EntityOrder(sky, 3);
  TextureBlend(MilkyWayTexture, 5);
  EntityBlend(band, 3);
  EntityBlend(sky, 3);
  EntityBlend(star_mesh, 3);
  ScaleTexture(StarfieldTexture, 1.5f, 1.5f);
  // A piece whose image is missing is built all the same (so the random
  // draws of the stars are the same) but hidden.
  ShowImageLayer(sky, true, StarfieldTexture);
  ShowImageLayer(band, true, MilkyWayTexture);
  ShowImageLayer(star_mesh, true, StarTexture);
  LastSkyCube = sky;
  LastMilkyWayBand = band;
  LastStarMesh = star_mesh;
  return pivot;
}

TMeshPtr CreateSkyCube(float size, TTexture* texture, int32_t fx, int32_t blend) {
  const TMeshPtr cube = CreateCube(nullptr);
  EntityTexture(cube, texture, 0, 0);
  FlipMesh(cube);
  ScaleEntity(cube, size, size, size, 0);
  EntityFX(cube, fx);
  EntityBlend(cube, blend);
  return cube;
}

TMeshPtr CreateMilkyWayBand(TTexture* texture, float radius, float half_height, int32_t segments,
                            int32_t fx, const TBandColor& bottom, const TBandColor& middle,
                            const TBandColor& top) {
  const TMeshPtr mesh = CreateMesh(nullptr);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  // Example: 32 segments give a step of 11.25 degrees. The last segment starts at 348.75, and its
  // far edge a2 wraps to 0, which closes the ring on the first vertices.
  const float step = 360.0f / static_cast<float>(segments);
  // A step that cannot advance the angle would never end the loop.
  if (segments > 0 && step > 0.0f) {
    for (float a = 0.0f; a < 360.0f; a += step) {
      const auto a2 = static_cast<float>(std::fmod(static_cast<double>(a + step), 360.0));
      const auto x1 = static_cast<float>(radius * CosDeg(a)),
                 z1 = static_cast<float>(radius * SinDeg(a));
      const auto x2 = static_cast<float>(radius * CosDeg(a2)),
                 z2 = static_cast<float>(radius * SinDeg(a2));
      float u1, u2, v_bottom, v_middle, v_top;
      // The first half of the ring maps the image's upper half (v 0 to 0.5) and the second half
      // its lower half (v 0.5 to 1). Each half runs u from 1 down to 0, so u restarts at 1 when a
      // reaches 180.
      if (a < 180.0f) {
        u1 = 1.0f - a / 180.0f;
        u2 = 1.0f - (a + step) / 180.0f;
        v_bottom = 0.5f, v_middle = 0.25f, v_top = 0.0f;
      } else {
        u1 = 1.0f - (a / 180.0f - 1.0f);
        u2 = 1.0f - ((a + step) / 180.0f - 1.0f);
        v_bottom = 1.0f, v_middle = 0.75f, v_top = 0.5f;
      }
      // Each segment adds six unshared vertices in three rows: bottom at -half_height, middle at 0
      // and top at +half_height. Each row takes its band color, and four triangles join bottom to
      // middle and middle to top.
      const int v0 = AddVertex(s, x1, -half_height, z1, u1, v_bottom, 0.0f);
      const int v1 = AddVertex(s, x2, -half_height, z2, u2, v_bottom, 0.0f);
      const int v2 = AddVertex(s, x1, 0.0f, z1, u1, v_middle, 0.0f);
      const int v3 = AddVertex(s, x2, 0.0f, z2, u2, v_middle, 0.0f);
      const int v4 = AddVertex(s, x1, half_height, z1, u1, v_top, 0.0f);
      const int v5 = AddVertex(s, x2, half_height, z2, u2, v_top, 0.0f);
      ColorVertex(s.get(), v0, bottom);
      ColorVertex(s.get(), v1, bottom);
      ColorVertex(s.get(), v2, middle);
      ColorVertex(s.get(), v3, middle);
      ColorVertex(s.get(), v4, top);
      ColorVertex(s.get(), v5, top);
      AddTriangle(s, v0, v1, v3);
      AddTriangle(s, v3, v2, v0);
      AddTriangle(s, v2, v5, v4);
      AddTriangle(s, v5, v2, v3);
    }
  }
  EntityFX(mesh, fx);
  EntityTexture(mesh, texture, 0, 0);
  return mesh;
}

// Builds a 2 by 2 quad centered on the origin in the z = 0 plane, with u running opposite to x and
// one color on every vertex.
TMeshPtr CreateColoredQuad(int32_t red, int32_t green, int32_t blue, float alpha, int32_t fx) {
  const TMeshPtr mesh = CreateMesh(nullptr);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  const int v0 = AddVertex(s, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  const int v1 = AddVertex(s, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const int v2 = AddVertex(s, -1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  const int v3 = AddVertex(s, 1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  for (int v : {v0, v1, v2, v3}) {
    VertexColor(s, v, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                alpha);
  }
  AddTriangle(s, v0, v1, v2);
  AddTriangle(s, v3, v2, v1);
  EntityFX(mesh, fx);
  return mesh;
}

// Copies the triangles of source's surface 1 into surface, moving each corner from source's space
// into target's with TFormPoint. Every triangle appends three new vertices carrying the first UV
// set and the given color. Nothing is added when source has no such surface or surface is null.
void AddMeshToSurface(TMesh* source, TSurface* surface, TMesh* target, int32_t red, int32_t green,
                      int32_t blue, float alpha) {
  const TSurfacePtr from = GetSurface(source, 1);
  if (!from || !surface) return;
  const int triangles = CountTriangles(from);
  for (int t = 0; t < triangles; ++t) {
    int added[3];
    for (int corner = 0; corner < 3; ++corner) {
      const int v = TriangleVertex(from, t, corner);
      TFormPoint(VertexX(from, v), VertexY(from, v), VertexZ(from, v), source, target);
      added[corner] = AddVertex(surface, TFormedX(), TFormedY(), TFormedZ(), VertexU(from, v, 0),
                                VertexV(from, v, 0), 0.0f);
      VertexColor(surface, added[corner], static_cast<float>(red), static_cast<float>(green),
                  static_cast<float>(blue), alpha);
    }
    AddTriangle(surface, added[0], added[1], added[2]);
  }
}

TMeshPtr CreateStarMesh(TTexture* texture, int32_t count, float min_size, float max_size,
                        float small_share, float wide_share, float narrow_tilt, float wide_tilt,
                        float distance, float scale) {
  int32_t red = 0, green = 0, blue = 0;  // carried from star to star
  const TMeshPtr quad = CreateColoredQuad(255, 255, 255, 1.0f, 0);
  const TMeshPtr star_mesh = CreateMesh(nullptr);
  TSurfacePtr surface = CreateSurface(star_mesh, nullptr);
  EntityFX(star_mesh, 35);
  const float smallest = min_size * scale;
  for (int32_t i = 1; i <= count; ++i) {
    // Each star adds six vertices after this check, so a surface can pass the limit slightly.
    // After 5334 stars it holds 32004, and the next star opens a new surface.
    if (CountVertices(surface) >= kSurfaceVertexLimit) surface = CreateSurface(star_mesh, nullptr);

    float size = smallest;
    const double u1 = platform::Rnd(1.0, 0.0);
    // Draws above small_share take a random size between min_size and max_size, times scale.
    if (u1 > small_share) size = static_cast<float>(platform::Rnd(min_size, max_size) * scale);
    ScaleEntity(quad, size, size, size, 0);
    // The quad goes back to the origin because the move below leaves it at the star's distance.
    PositionEntity(quad, 0.0f, 0.0f, 0.0f, 0);

    const double u2 = platform::Rnd(1.0, 0.0);
    // Draws at or below wide_share pick wide_tilt. Yaw is drawn below a randomly drawn bound r0,
    // and pitch between -r2 and r1.
    const float tilt = u2 <= wide_share ? wide_tilt : narrow_tilt;
    const float r0 = Draw(0.0, 360.0);
    const float yaw = Draw(0.0, r0);
    const float r1 = Draw(0.0, tilt);
    const float r2 = Draw(0.0, tilt);
    const float pitch = Draw(-r2, r1);

    // The quad keeps its orientation from the star before: each turn starts
    // from the previous star's facing.
    TurnEntityQuat(quad.get(), pitch, yaw, 0.0f, 0);
    MoveEntity(quad, 0.0f, 0.0f, distance * scale);
    // After moving out along its facing, the quad is pointed back at the star mesh.
    PointEntity(quad, star_mesh, 0.0f);

    const double u3 = platform::Rnd(1.0, 0.0);
    // A draw of 0 or below matches no branch and keeps the previous star's color, which is black
    // before the first star.
    if (u3 > 0.75) {
      red = 255, green = 224, blue = 192;
    } else if (u3 > 0.5) {
      red = 255, green = 255, blue = 192;
    } else if (u3 > 0.25) {
      red = 192, green = 224, blue = 255;
    } else if (u3 > 0.0) {
      red = 255, green = 255, blue = 255;
    }
    // Only stars at the smallest size get a random alpha from 0.5 to 1; larger ones are opaque.
    const float alpha = size > smallest ? 1.0f : Draw(0.5, 1.0);
    AddMeshToSurface(quad.get(), surface.get(), star_mesh.get(), red, green, blue, alpha);
  }
  // The temporary quad is freed once every star has been copied.
  FreeEntity(quad);
  EntityTexture(star_mesh, texture, 0, 0);
  FlipMesh(star_mesh);
  return star_mesh;
}
