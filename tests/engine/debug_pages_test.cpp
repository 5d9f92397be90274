// The debug pages without a context (their text draws nothing then): the
// keypad selection, the markers, the page contents, and TUtility.

#include "engine/debug_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/pivot.h"
#include "engine/sprite.h"
#include "engine/utility.h"
#include "engine_test_support.h"
#include "platform/input_state.h"

namespace {

// Keypad keys.
constexpr int kPlus = 107, kMinus = 109, kPad0 = 96, kPad1 = 97;

// Each pass sends a key-down then a key-up, so the key counts as one hit per pass; a `times` of
// zero or less sends nothing.
void Press(int key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    platform::SystemInput().KeyEvent(key, true);
    platform::SystemInput().KeyEvent(key, false);
  }
}

// The text drawn at (x, y), or "<none>".
std::string At(const std::vector<TDebug::Line>& lines, int x, int y) {
  // Returns the text of the first line at exactly (x, y), so a later line at the same spot is
  // never seen.
  for (const TDebug::Line& l : lines) {
    if (l.x == x && l.y == y) return l.text;
  }
  return "<none>";
}

}  // namespace

// The TDebug selection, page, marker and pointer values outlive each test in the process, so SetUp
// puts every one back before building the tree.
class DebugPagesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::SystemInput().Reset();
    // Chained assignments: both indices become 0, and page and show_markers both become 1, so
    // markers start on.
    TDebug::entity_index = TDebug::surface_index = 0;
    TDebug::page = TDebug::show_markers = 1;
    // With no marker meshes left over, the first DebugEntity call has to make the sphere, the
    // surface mesh and its copy itself.
    TDebug::bounds_sphere = TDebug::surface_mesh = nullptr;
    TDebug::surface_copy = nullptr;
    // root: cube (with a child pivot), pivot. Depth-first: 1 cube, 2 its
    // child, 3 the pivot.
    root = TPivot::CreatePivot(nullptr);
    cube = TMesh::CreateCube(root.get());
    cube_child = TPivot::CreatePivot(cube.get());
    pivot = TPivot::CreatePivot(root.get());
  }
  // Clears the input again so that no key hit in this test is still counted by the next.
  void TearDown() override {
    platform::SystemInput().Reset();
    EngineTest::TearDown();
  }

  TPivotPtr root, cube_child, pivot;
  TMeshPtr cube;
};

// With rate 1 the value reaches the target at once, and with rate 0 it does not move.
TEST(UtilityTest, UpdateValueMovesByTheRate) {
  EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0.25f), 12.5f);  // 10 + 10 x 0.25
  EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 1), 20.0f);
  EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0), 10.0f);
}

// The index moves by one per DebugEntity call however many hits came before it: three pluses from
// 0 give 1. It stops at 3, the last descendant (two pluses there leave 3), and at 0, the root
// itself (four minuses there leave 0).
TEST_F(DebugPagesTest, KeypadPlusAndMinusStepOncePerCallWithinTheDescendants) {
  // With no root there is nothing to select, so the result is null.
  EXPECT_EQ(TDebug::DebugEntity(nullptr, nullptr), nullptr);
  const struct {
    int key, hits, index;
    TEntity* selection;
  } steps[] = {
      {0, 0, 0, root.get()},      {kPlus, 3, 1, cube.get()},  {kPlus, 1, 2, cube_child.get()},
      {kPlus, 1, 3, pivot.get()}, {kPlus, 2, 3, pivot.get()}, {kMinus, 1, 2, cube_child.get()},
      {kMinus, 1, 1, cube.get()}, {kMinus, 1, 0, root.get()}, {kMinus, 4, 0, root.get()},
  };
  for (const auto& s : steps) {
    // The key-0 row presses nothing and checks the starting selection.
    if (s.key) Press(s.key, s.hits);
    const TEntityPtr selected = TDebug::DebugEntity(root.get(), nullptr);
    EXPECT_EQ(TDebug::entity_index, s.index) << "key " << s.key;
    EXPECT_EQ(selected.get(), s.selection) << "key " << s.key;
  }
}

// Colour 255 is stored as 1.0; selecting the cube twice must leave the brush red, not tinted.
TEST_F(DebugPagesTest, TheSelectionKeepsItsColour) {
  cube->EntityColor(255, 0, 0);
  Press(kPlus);
  ASSERT_EQ(TDebug::DebugEntity(root.get(), nullptr), cube);
  // A second call checks that a later frame with the same selection does not change the colour
  // either.
  TDebug::DebugEntity(root.get(), nullptr);
  EXPECT_FLOAT_EQ(cube->brush->red, 1.0f);
  EXPECT_FLOAT_EQ(cube->brush->green, 0.0f);
  EXPECT_FLOAT_EQ(cube->brush->blue, 0.0f);
}

TEST_F(DebugPagesTest, MarkersFollowTheSelectedMesh) {
  cube->PositionEntity(5, 0, 0, 0);
  cube->ScaleEntity(2, 3, 1, 0);
  cube->GetBounds();
  Press(kPlus);
  TDebug::DebugEntity(root.get(), nullptr);
  // A mesh with a surface makes surface_index 1; a pivot makes it 0, as the end of this test
  // shows.
  EXPECT_EQ(TDebug::surface_index, 1);

  // The sphere: at the world centre of the bounds (5, 0, 0), scaled by the
  // cull radius times the largest scale, 3.
  const TMeshPtr sphere = TDebug::bounds_sphere;
  ASSERT_NE(sphere, nullptr);
  // The sphere is a registered entity, so ResetEngineLists frees it with everything else.
  EXPECT_TRUE(TEntity::entity_list.Contains(sphere.get()));
  EXPECT_EQ(sphere->Hidden(), 0);
  EXPECT_FLOAT_EQ(sphere->EntityX(1), 5.0f);
  // The largest of the scales 2, 3 and 1 is 3.
  EXPECT_FLOAT_EQ(sphere->EntityScaleX(0), 3.0f * cube->cull_radius);
  EXPECT_FLOAT_EQ(sphere->brush->alpha, 0.25f);
  EXPECT_FLOAT_EQ(sphere->brush->green, 0.0f);

  // The surface copy: every triangle's corners in world space, as overlay.
  const TSurfacePtr copy = TDebug::surface_copy;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TDebug::surface_mesh->order, -99);
  EXPECT_FLOAT_EQ(TDebug::surface_mesh->brush->alpha, 0.5f);
  const TSurface& s = *cube->GetSurface(1);
  ASSERT_EQ(copy->CountTriangles(), s.CountTriangles());
  ASSERT_EQ(copy->CountVertices(), 3 * s.CountTriangles());
  // The copy keeps three unshared corners per triangle in triangle order, so corner 2 of triangle
  // 5 sits at vertex 5 x 3 + 2 = 17.
  const int v = s.TriangleVertex(5, 2);
  // Transforms the corner from the cube's space into world space; the TFormed values are then the
  // expected copy coordinates.
  TEntity::TFormPoint(s.VertexX(v), s.VertexY(v), s.VertexZ(v), cube.get(), nullptr);
  EXPECT_FLOAT_EQ(copy->VertexX(5 * 3 + 2), TEntity::TFormedX());
  EXPECT_FLOAT_EQ(copy->VertexY(5 * 3 + 2), TEntity::TFormedY());
  EXPECT_FLOAT_EQ(copy->VertexZ(5 * 3 + 2), TEntity::TFormedZ());

  // Keypad 0: markers off, both hidden and the copy emptied.
  Press(kPad0);
  TDebug::DebugEntity(root.get(), nullptr);
  // Keypad 0 toggles show_markers, here from 1 to 0.
  EXPECT_EQ(TDebug::show_markers, 0);
  EXPECT_EQ(sphere->Hidden(), 1);
  EXPECT_EQ(TDebug::surface_mesh->Hidden(), 1);
  EXPECT_EQ(copy->CountVertices(), 0);

  // A pivot selected with markers on: no sphere, no surface.
  Press(kPad0);
  Press(kPlus, 1);
  TDebug::DebugEntity(root.get(), nullptr);  // the cube's child pivot
  EXPECT_EQ(TDebug::surface_index, 0);
  EXPECT_EQ(sphere->Hidden(), 1);
  EXPECT_EQ(TDebug::surface_mesh->Hidden(), 1);
}

// Clearing the world frees the old markers. DebugEntity must then make and register new ones
// rather than reuse the old pointers.
TEST_F(DebugPagesTest, MarkersAreMadeAnewAfterTheWorldIsCleared) {
  Press(kPlus);
  TDebug::DebugEntity(root.get(), nullptr);
  const TMeshPtr old_sphere = TDebug::bounds_sphere;
  const TMeshPtr old_surface = TDebug::surface_mesh;
  ResetEngineLists();  // every entity freed, as ClearWorld does

  const TPivotPtr new_root = TPivot::CreatePivot(nullptr);
  TMesh::CreateCube(new_root.get());
  // entity_index is still 1 from the earlier press, so the new cube is selected and its 12
  // triangles are copied.
  TDebug::DebugEntity(new_root.get(), nullptr);
  EXPECT_NE(TDebug::bounds_sphere, old_sphere);
  EXPECT_NE(TDebug::surface_mesh, old_surface);
  EXPECT_TRUE(TEntity::entity_list.Contains(TDebug::bounds_sphere.get()));
  EXPECT_TRUE(TEntity::entity_list.Contains(TDebug::surface_mesh.get()));
  EXPECT_EQ(TDebug::surface_copy, TDebug::surface_mesh->GetSurface(1));
  EXPECT_EQ(TDebug::surface_copy->CountTriangles(), 12);
  EXPECT_EQ(TDebug::bounds_sphere->Hidden(), 0);
}

// The pad keys are consecutive codes, so kPad1 + 2 is pad 3. Both hits fall before one call, and
// page 3 wins although pad 1 came later.
TEST_F(DebugPagesTest, TheHighestPageKeyHitWins) {
  Press(kPad1 + 2);  // 3
  Press(kPad1);      // 1
  TDebug::DebugEntity(root.get(), nullptr);
  EXPECT_EQ(TDebug::page, 3);
  // kPad1 + 4 is pad 5.
  Press(kPad1 + 4);
  TDebug::DebugEntity(root.get(), nullptr);
  EXPECT_EQ(TDebug::page, 5);
}

// Printed with eight decimals, 0.00005 would not read as zero, so the page must turn such a small
// value into 0.
TEST_F(DebugPagesTest, PositionPageShowsNearZeroAsZero) {
  pivot->PositionEntity(0.00005f, 2, -3, 0);
  const auto lines = TDebug::EntityInfo1Lines(pivot.get());
  EXPECT_EQ(At(lines, 0, 40), "1. Entity Position Info");
  EXPECT_EQ(At(lines, 0, 80), "Global:");
  EXPECT_EQ(At(lines, 0, 100), "X: 0.00000000");
  EXPECT_EQ(At(lines, 0, 120), "Y: 2.00000000");
  EXPECT_EQ(At(lines, 0, 140), "Z: -3.00000000");
  EXPECT_EQ(At(lines, 0, 240), "Local:");
  EXPECT_EQ(At(lines, 0, 280), "Y: 2.00000000");
  EXPECT_EQ(At(lines, 0, 340), "Yaw: 0.00000000");
  // Matrix row r at y 400 + 20r, column c at x 100c: translation in
  // column 3, z stored negated.
  EXPECT_EQ(At(lines, 0, 400), "1.00000000");
  // Row 1 (y 420), column 3 (x 300) holds the y translation 2; row 2 holds the z of -3 as 3.
  EXPECT_EQ(At(lines, 300, 420), "2.00000000");
  EXPECT_EQ(At(lines, 300, 440), "3.00000000");
  EXPECT_EQ(At(lines, 300, 400), "0.00000000");
  // The count is the title, the two headings, six global and six local values, and a 4 x 4 matrix.
  EXPECT_EQ(lines.size(), 3u + 12u + 16u);
}

// Both "missing" cases give text at y 80: a pivot gets only that one line, and a mesh without a
// given surface gets the title as well.
TEST_F(DebugPagesTest, SurfacePageCountsOrSaysWhatIsMissing) {
  auto lines = TDebug::EntityInfo2Lines(pivot.get(), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(At(lines, 0, 80), "Entity is not a mesh!");

  lines = TDebug::EntityInfo2Lines(cube.get(), nullptr);
  EXPECT_EQ(At(lines, 0, 40), "2. Surface Info");
  EXPECT_EQ(At(lines, 0, 80), "No surface");

  // The cube has 24 vertices and 12 triangles, so this surface brings the mesh totals to 27 and
  // 13. The page shows the given surface's count over the mesh total.
  TSurface& s = *cube->CreateSurface(nullptr);  // a second, with one triangle
  s.AddVertex(0, 0, 0);
  s.AddVertex(1, 0, 0);
  s.AddVertex(0, 1, 0);
  s.AddTriangle(0, 1, 2);
  // No DebugEntity call runs here, so the index shown in "Surface 2/2" is set by hand.
  TDebug::surface_index = 2;
  lines = TDebug::EntityInfo2Lines(cube.get(), &s);
  EXPECT_EQ(At(lines, 0, 80), "Surface 2/2");
  EXPECT_EQ(At(lines, 0, 100), "Vertices: 3/27");
  EXPECT_EQ(At(lines, 0, 120), "Triangles: 1/13");
  EXPECT_EQ(At(lines, 0, 160), "Alpha Enabled: 0");
}

// The surface brush is listed at x 0 and the entity brush at x 200. The texture goes into index 1,
// so the lines from y 300 say "Tex1" while layer 0 stays blank.
TEST_F(DebugPagesTest, BrushPageListsBothBrushes) {
  auto tex = std::make_shared<TTexture>();
  tex->file = "stone.png";
  tex->flags = 9;
  cube->EntityColor(51, 255, 0);
  cube->EntityTexture(tex, 0, 1);
  TDebug::surface_index = 1;
  auto lines = TDebug::EntityInfo3Lines(cube.get(), cube->GetSurface(1).get());
  EXPECT_EQ(At(lines, 0, 40), "3. Brush Info");
  EXPECT_EQ(At(lines, 0, 80), "Surface 1/1 Brush:");
  EXPECT_EQ(At(lines, 0, 120), "Red: 1.00000000");
  EXPECT_EQ(At(lines, 0, 240), "<none>");  // no textures on the surface
  EXPECT_EQ(At(lines, 200, 80), "Entity Brush:");
  EXPECT_EQ(At(lines, 200, 120), "Red: 0.200000003");  // 51 / 255
  EXPECT_EQ(At(lines, 200, 200), "Blend: 0");
  EXPECT_EQ(At(lines, 200, 240), "<none>");  // layer 0 empty
  EXPECT_EQ(At(lines, 200, 300), "Tex1 Name: stone.png");
  EXPECT_EQ(At(lines, 200, 320), "Tex1 Flags: 9");
  EXPECT_EQ(At(lines, 200, 340), "Tex1 Blend: 2");

  // A pivot has no surface, and its entity brush has an empty name.
  lines = TDebug::EntityInfo3Lines(pivot.get(), nullptr);
  EXPECT_EQ(At(lines, 0, 100), "No surface");
  EXPECT_EQ(At(lines, 200, 100), "Name: ");
}

TEST_F(DebugPagesTest, CameraPageAndWorldCounts) {
  auto lines = TDebug::EntityInfo4Lines(pivot.get(), nullptr);
  EXPECT_EQ(At(lines, 0, 40), "3. Camera Info");
  EXPECT_EQ(At(lines, 0, 80), "Camera entity not specified!");

  // Planes set by hand: the near plane's distance 2.5 plus radius 0.
  const TCameraPtr camera = TCamera::CreateCamera(nullptr);
  // Zeroing every plane's normal leaves each plane's distance term alone: 1000 for all but
  // frustum[5].
  for (auto& plane : camera->frustum) plane[0] = plane[1] = plane[2] = 0, plane[3] = 1000;
  camera->frustum[5][3] = 2.5f;
  lines = TDebug::EntityInfo4Lines(pivot.get(), camera.get());
  EXPECT_EQ(At(lines, 0, 80), "EntityInView: 2.50000000");

  // The sprite counts both as a mesh and as a sprite. Meshes 2 is the cube and the sprite, and
  // pivots 3 is root, cube_child and pivot, which with the camera makes 6 in all.
  TSprite::CreateSprite(nullptr);
  // root, cube, cube_child, pivot, camera, sprite.
  lines = TDebug::DebugWorldLines();
  EXPECT_EQ(At(lines, 0, 120), "Entities: 6");
  EXPECT_EQ(At(lines, 0, 140), "Cameras: 1");
  EXPECT_EQ(At(lines, 0, 160), "Lights: 0");
  EXPECT_EQ(At(lines, 0, 180), "Pivots: 3");
  EXPECT_EQ(At(lines, 0, 200), "Meshes: 2");
  EXPECT_EQ(At(lines, 0, 220), "Sprites: 1");
  EXPECT_EQ(At(lines, 0, 240), "Bones: 0");
}
