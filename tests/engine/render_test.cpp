// GL-free parts of the render pipeline: the render-list order, auto-fade,
// the camera list and settings, the view-volume and projection arithmetic
// on hand-made matrices, and the sprites' per-frame matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/pivot.h"
#include "engine/sprite.h"
#include "engine_test_support.h"

namespace {

class RenderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TGlobal::width = 1024;
    TGlobal::height = 600;
  }

  TMeshPtr Mesh(const std::string& name, int order, float alpha_order) {
    TMeshPtr m = TMesh::CreateMesh(nullptr);
    m->NameEntity(name);
    m->order = order;
    m->alpha_order = alpha_order;
    return m;
  }

  static std::string Names(const TList<TMesh>& list) {
    std::string s;
    for (const TMeshPtr& m : list) s.append(s.empty() ? "" : " ").append(m->name);
    return s;
  }

  static std::string CameraNames() {
    std::string s;
    for (const TCameraPtr& c : TCamera::camera_list) s.append(s.empty() ? "" : " ").append(c->name);
    return s;
  }

  // The projection glFrustum(l, r, b, t, n, f) makes, column major.
  static void Frustum(float l, float r, float b, float t, float n, float f, float p[16]) {
    for (int i = 0; i < 16; ++i) p[i] = 0.0f;
    p[0] = 2 * n / (r - l);
    p[5] = 2 * n / (t - b);
    p[8] = (r + l) / (r - l);
    p[9] = (t + b) / (t - b);
    p[10] = -(f + n) / (f - n);
    p[11] = -1;
    p[14] = -2 * f * n / (f - n);
  }

  static void Identity(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  }
};

TEST_F(RenderTest, RenderListPutsLayersSolidsAndTransparentsInDrawingOrder) {
  struct Entry {
    const char* name;
    int order;
    float alpha_order;
  };
  struct Case {
    const char* what;
    std::vector<Entry> added;
    const char* expected;
  } cases[] = {
      // Solids newest first, transparents far to near, overlays -1 before -2.
      {"mixed",
       {{"bg5", 5, 0}, {"A", 0, 0}, {"B", 0, 0}, {"t9", 0, 9}, {"t4", 0, 4}, {"o1", -1, 0},
        {"o2", -2, 0}},
       "bg5 B A t9 t4 o1 o2"},
      {"equal background orders: newest first", {{"P", 3, 0}, {"Q", 3, 0}}, "Q P"},
      {"equal overlay orders: oldest first", {{"P", -99, 0}, {"Q", -99, 0}}, "P Q"},
      {"backgrounds by descending order", {{"b1", 1, 0}, {"b7", 7, 0}, {"b3", 3, 0}}, "b7 b3 b1"},
      // Equal distances: the one added earlier first.
      {"equal distances", {{"t1", 0, 4}, {"t2", 0, 4}}, "t1 t2"},
      // A transparent mesh passes over a transparent background layer
      // nearer than itself, to the very front.
      {"transparent passes a nearer transparent background", {{"bg", 2, 4}, {"t", 0, 9}}, "t bg"},
      {"transparent stops after a solid background", {{"bg", 2, 0}, {"t", 0, 9}}, "bg t"},
      {"transparent passes overlays", {{"o", -1, 0}, {"s", 0, 0}, {"t", 0, 9}}, "s t o"},
  };
  for (const Case& c : cases) {
    ResetEngineLists();
    TList<TMesh> list;
    for (const Entry& e : c.added) TGlobal::RenderListAdd(Mesh(e.name, e.order, e.alpha_order).get(), list);
    EXPECT_EQ(Names(list), c.expected) << c.what;
  }
}

TEST_F(RenderTest, AutoFadeRisesLinearlyBetweenTheFadeDistances) {
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  TMeshPtr mesh = TMesh::CreateMesh(nullptr);
  mesh->EntityAutoFade(10.0f, 20.0f);
  // (d - 10) / (20 - 10), 0 up to 10, 1 from 20 on.
  const struct {
    float distance, fade;
  } cases[] = {{5, 0}, {10, 0}, {15, 0.5f}, {20, 1}, {30, 1}};
  for (const auto& c : cases) {
    mesh->fade_alpha = -7.0f;
    mesh->PositionEntity(0, 0, c.distance, 0);
    TGlobal::AutoFade(camera.get(), mesh.get());
    EXPECT_FLOAT_EQ(mesh->fade_alpha, c.fade) << c.distance;
  }
  TGlobal::AutoFade(nullptr, mesh.get());  // ignored
}

TEST_F(RenderTest, CameraViewportSettingsAndCreation) {
  TCameraPtr c = TCamera::CreateCamera(nullptr);
  EXPECT_EQ(c->EntityClass(), "Camera");
  EXPECT_EQ(c->vx, 0);
  EXPECT_EQ(c->vy, 0);
  EXPECT_EQ(c->vwidth, 1024);
  EXPECT_EQ(c->vheight, 600);
  c->CameraViewport(10, 20, 100, 50);
  EXPECT_EQ(c->vx, 10);
  EXPECT_EQ(c->vy, 600 - 50 - 20);
  EXPECT_EQ(c->vwidth, 100);
  EXPECT_EQ(c->vheight, 50);
  // The int arithmetic wraps: 600 - 10 - (-2^31) = 2^31 + 590 -> -2^31 + 590.
  c->CameraViewport(0, INT32_MIN, 10, 10);
  EXPECT_EQ(c->vy, INT32_MIN + 590);
  c->CameraViewport(10, 20, 100, 50);
  c->CameraClsColor(255, 51, 0);
  c->CameraFogColor(0, 510, 25.5f);
  EXPECT_FLOAT_EQ(c->cls_r, 1.0f);
  EXPECT_FLOAT_EQ(c->cls_g, 0.2f);
  EXPECT_FLOAT_EQ(c->fog_g, 2.0f);  // not clamped
  EXPECT_FLOAT_EQ(c->fog_b, 0.1f);
}

TEST_F(RenderTest, CameraListFollowsOrderCopiesAndFreeing) {
  TCameraPtr a = TCamera::CreateCamera(nullptr);
  TCameraPtr b = TCamera::CreateCamera(nullptr);
  TCameraPtr c = TCamera::CreateCamera(nullptr);
  a->NameEntity("a");
  b->NameEntity("b");
  c->NameEntity("c");
  EXPECT_EQ(CameraNames(), "a b c");
  b->EntityOrder(2);
  EXPECT_EQ(CameraNames(), "b a c");
  c->EntityOrder(2);  // equal positive orders: the one ordered last first
  EXPECT_EQ(CameraNames(), "c b a");

  // A copy takes the settings and goes in by its order, with its children.
  c->CameraClsColor(0, 255, 0);
  c->CameraRange(2, 50);
  c->CameraProjMode(2);
  c->CameraFogRange(3, 4);
  TPivotPtr child = TPivot::CreatePivot(c.get());
  auto copy = std::dynamic_pointer_cast<TCamera>(c->CopyEntity(nullptr));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->order, 2);
  EXPECT_EQ(CameraNames(), "c c b a");
  EXPECT_EQ(copy->CountChildren(), 1);
  EXPECT_FLOAT_EQ(copy->cls_g, 1.0f);
  EXPECT_FLOAT_EQ(copy->range_near, 2.0f);
  EXPECT_FLOAT_EQ(copy->range_far, 50.0f);
  EXPECT_EQ(copy->proj_mode, 2);
  EXPECT_FLOAT_EQ(copy->fog_range_far, 4.0f);
  EXPECT_EQ(copy->mod_mat[0], 0.0);  // nothing drawn yet

  copy->FreeEntity();
  b->FreeEntity();
  EXPECT_EQ(CameraNames(), "c a");
  b->EntityOrder(5);  // a freed camera stays out
  b->FreeEntity();
  EXPECT_EQ(TCamera::camera_list.Count(), 2);
}

TEST_F(RenderTest, ViewVolumeRejectsSpheresBehindAPlaneAndMeasuresFromTheNearPlane) {
  // glFrustum(-1, 1, -1, 1, 1, 3): near plane z_gl = -1 (user z = 1), far
  // user z = 3, side planes at 45 degrees. Normalised: near (0, 0, -1, -1),
  // so d = z - 1 for a user z; far (0, 0, 1, 3): d = 3 - z; right
  // (-1, 0, -1, 0) / sqrt 2: d = (z - x) / sqrt 2.
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  float p[16], m[16];
  Frustum(-1, 1, -1, 1, 1, 3, p);
  Identity(m);
  TCamera::FrustumFromMatrices(p, m, camera->frustum);
  EXPECT_FLOAT_EQ(camera->frustum[5][2], -1.0f);
  EXPECT_FLOAT_EQ(camera->frustum[5][3], -1.0f);
  EXPECT_FLOAT_EQ(camera->frustum[4][3], 3.0f);

  TPivotPtr pivot = TPivot::CreatePivot(nullptr);
  const struct {
    float x, z, radius, expected;
  } cases[] = {
      {0, 2, 0.25f, 1.25f},  // near distance 1 plus the radius
      {0, 0.5f, 0.5f, 0},    // touches the near plane from behind: d = -r
      {0, 0.6f, 0.5f, 0.1f},
      {3, 2, 0.5f, 0},        // right plane: (2 - 3) / sqrt 2 = -0.71
      {0, 3.4f, 0.5f, 2.9f},  // 0.4 beyond the far plane, radius 0.5: kept
      {0, 3.6f, 0.5f, 0},     // 0.6 beyond it
      {0, -5, 0.5f, 0},       // behind the camera
  };
  for (const auto& c : cases) {
    pivot->PositionEntity(c.x, 0, c.z, 0);
    pivot->cull_radius = -c.radius;  // pivots use |cull_radius|
    EXPECT_NEAR(camera->EntityInFrustum(pivot.get()), c.expected, 1e-5f) << c.x << " " << c.z;
  }
  EXPECT_EQ(camera->EntityInFrustum(nullptr), 0.0f);

  // A mesh: the bounding-box centre in world space and the largest global
  // scale by sign: (2, -3, 1) gives 2, not 3. Near distance 1 + 2.
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  cube->MeshCullRadius(1.0f);
  cube->ScaleEntity(2, -3, 1, 0);
  cube->PositionEntity(0, 0, 2, 0);
  EXPECT_NEAR(camera->EntityInView(cube.get()), 3.0f, 1e-5f);
  // An off-centre box: its centre is 1.5 to the right of the entity.
  TMeshPtr box = TMesh::CreateCube(nullptr);
  box->PositionMesh(1.5f, 0, 0);
  box->MeshCullRadius(0.1f);
  box->PositionEntity(-1.5f, 0, 2, 0);
  EXPECT_NEAR(camera->EntityInView(box.get()), 1.1f, 1e-5f);
  box->PositionEntity(1.0f, 0, 2, 0);  // centre x 2.5: (2 - 2.5) / sqrt 2 < -0.1
  EXPECT_EQ(camera->EntityInView(box.get()), 0.0f);
}

TEST_F(RenderTest, CameraProjectGivesPixelsFromTheViewportCornerOrNotProjectable) {
  // Viewport (10, 5, 64, 64); glFrustum(-1, 1, -1, 1, 1, 3), view = identity.
  // (0, 0, 2): clip (0, 0, 1, 2), depth (1 / 2 + 1) / 2 = 0.75, window
  // (10 + 32, 5 + 32) -> (32, (5 + 64) - 37 = 32).
  // (1, 0.5, 2): ndc (0.5, 0.25) -> window (10 + 48, 5 + 40) -> (48, 24).
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->vx = 10;
  camera->vy = 5;
  camera->vwidth = camera->vheight = 64;

  // Never drawn: zero matrices.
  camera->CameraProject(0, 0, 2);
  EXPECT_FLOAT_EQ(TCamera::ProjectedX(), -10.0f);
  EXPECT_FLOAT_EQ(TCamera::ProjectedY(), 69.0f);
  EXPECT_FLOAT_EQ(TCamera::ProjectedZ(), 0.0f);

  float p[16], m[16];
  Frustum(-1, 1, -1, 1, 1, 3, p);
  Identity(m);
  for (int i = 0; i < 16; ++i) {
    camera->proj_mat[i] = p[i];
    camera->mod_mat[i] = m[i];
  }
  const int vp[4] = {10, 5, 64, 64};
  for (int i = 0; i < 4; ++i) camera->viewport[i] = vp[i];

  const struct {
    float x, y, z, px, py, pz;
  } cases[] = {
      {0, 0, 2, 32, 32, 0.75f},
      {1, 0.5f, 2, 48, 24, 0.75f},
      {0, 0, 0, -10, 69, 0},    // eye plane
      {0, 0, -2, -10, 69, 0},   // behind: not mirrored onto the screen
      {1, 1, -0.5f, -10, 69, 0},
  };
  for (const auto& c : cases) {
    camera->CameraProject(c.x, c.y, c.z);
    EXPECT_NEAR(TCamera::ProjectedX(), c.px, 1e-4f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(TCamera::ProjectedY(), c.py, 1e-4f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(TCamera::ProjectedZ(), c.pz, 1e-6f) << c.x << " " << c.y << " " << c.z;
  }
}

class SpriteTest : public RenderTest {
 protected:
  static void ExpectColumn(const TMatrix& m, int c, float x, float y, float z) {
    SCOPED_TRACE(::testing::Message() << "column " << c);
    EXPECT_VEC3_NEAR(m.grid[c][0], m.grid[c][1], m.grid[c][2], x, y, z, 1e-6f);
  }
};

TEST_F(SpriteTest, NewSpriteIsAFullBrightSquare) {
  TSpritePtr s = TSprite::CreateSprite(nullptr);
  EXPECT_EQ(s->EntityClass(), "Sprite");
  EXPECT_EQ(s->CountSurfaces(), 1);
  TSurfacePtr surface = s->GetSurface(1);
  EXPECT_EQ(surface->CountVertices(), 4);
  EXPECT_EQ(surface->CountTriangles(), 2);
  EXPECT_EQ(s->brush->fx, 1);
  EXPECT_EQ(s->view_mode, 1);
  EXPECT_FLOAT_EQ(surface->VertexU(3), 1.0f);
  EXPECT_FLOAT_EQ(surface->VertexV(3), 1.0f);
  EXPECT_EQ(surface->TriangleVertex(1, 2), 3);
  EXPECT_TRUE(TEntity::entity_list.Contains(s.get()));
}

TEST_F(SpriteTest, LoadSpriteBlendsAdditivelyUnlessAlphaOrMasked) {
  for (int flags : {1, 2, 4, 6}) {
    TSpritePtr s = TSprite::LoadSprite("no-such-sprite.png", flags, nullptr);
    ASSERT_TRUE(s);  // made even without its image
    EXPECT_EQ(s->brush->blend, flags == 1 ? 3 : 0) << flags;
  }
}

TEST_F(SpriteTest, BillboardTakesTheCameraOrientationThenRollScaleAndHandle) {
  // Camera yaw 90: columns x = (0, 0, -1), y = (0, 1, 0), z = (1, 0, 0).
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->RotateEntity(0, 90, 0, 0);
  TSpritePtr s = TSprite::CreateSprite(nullptr);
  s->PositionEntity(5, 0, 0, 0);
  s->HandleSprite(1, 1);
  s->UpdateSprite(camera.get());
  // Entity matrix: the camera's orientation at the sprite's position.
  ExpectColumn(s->mat, 0, 0, 0, -1);
  ExpectColumn(s->mat, 2, 1, 0, 0);
  ExpectColumn(s->mat, 3, 5, 0, 0);
  EXPECT_FLOAT_EQ(s->EntityX(0), 5.0f);  // stored fields unchanged
  EXPECT_FLOAT_EQ(s->EntityYaw(0), 0.0f);
  // Handle (1, 1): moved by -x - y = (0, 0, 1) + (0, -1, 0).
  ExpectColumn(s->mat_sp, 3, 5, -1, 1);

  // Roll 90, scale (2, 3), handle (1, 0), in that order: the handle moves by
  // -2 along the rolled x axis, which is the camera's y axis.
  s->RotateSprite(90);
  s->ScaleSprite(2, 3);
  s->HandleSprite(1, 0);
  s->UpdateSprite(camera.get());
  ExpectColumn(s->mat_sp, 0, 0, 2, 0);
  ExpectColumn(s->mat_sp, 1, 0, 0, 3);
  ExpectColumn(s->mat_sp, 3, 5, -2, 0);

  // Any mode but 2 is a billboard.
  s->SpriteViewMode(3);
  s->UpdateSprite(camera.get());
  ExpectColumn(s->mat_sp, 3, 5, -2, 0);
}

TEST_F(SpriteTest, FreeModeKeepsItsOwnOrientationAndIgnoresRollAndHandle) {
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->RotateEntity(0, 90, 0, 0);
  TSpritePtr s = TSprite::CreateSprite(nullptr);
  s->PositionEntity(1, 2, 3, 0);
  s->SpriteViewMode(2);
  s->RotateSprite(45);
  s->HandleSprite(1, 1);
  s->ScaleSprite(2, 1);
  s->UpdateSprite(camera.get());
  ExpectColumn(s->mat_sp, 0, 2, 0, 0);
  ExpectColumn(s->mat_sp, 1, 0, 1, 0);
  ExpectColumn(s->mat_sp, 3, 1, 2, -3);
  ExpectColumn(s->mat, 0, 1, 0, 0);  // the entity matrix is left alone
}

TEST_F(SpriteTest, CopySharesTheSquareAndTakesTheSettings) {
  TSpritePtr s = TSprite::CreateSprite(nullptr);
  s->RotateSprite(30);
  s->ScaleSprite(2, 4);
  s->HandleSprite(0.5f, -1);
  s->SpriteViewMode(2);
  s->EntityColor(255, 0, 0);
  s->mat_sp.LoadIdentity();
  auto copy = std::dynamic_pointer_cast<TSprite>(s->CopyEntity(nullptr));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->EntityClass(), "Sprite");
  EXPECT_EQ(copy->surf_list, s->surf_list);
  EXPECT_NE(copy->brush, s->brush);
  EXPECT_FLOAT_EQ(copy->brush->red, 1.0f);
  EXPECT_EQ(copy->brush->fx, 1);
  EXPECT_FLOAT_EQ(copy->angle, 30.0f);
  EXPECT_FLOAT_EQ(copy->scale_y, 4.0f);
  EXPECT_FLOAT_EQ(copy->handle_y, -1.0f);
  EXPECT_EQ(copy->view_mode, 2);
  EXPECT_EQ(copy->reset_bounds, 1);
  EXPECT_NE(copy->col_tree, s->col_tree);
  EXPECT_FLOAT_EQ(copy->mat_sp.grid[3][3], 1.0f);
}

}  // namespace
