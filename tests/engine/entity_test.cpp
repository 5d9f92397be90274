#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/brush.h"
#include "engine/mesh.h"
#include "engine/pivot.h"
#include "engine/texture.h"
#include "engine_test_support.h"

namespace {

constexpr float kTol = 1e-5f;

}  // namespace

class EntityTest : public EngineTest {};

// Parent P at (1, 2, 3), yaw 90, scale 2; child C at local (0, 0, 1) with
// local pitch 30. Yaw 90 turns +z (forward) to -x and +x to +z.
class RotatedScaledParent : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    p = TPivot::CreatePivot(nullptr);
    p->PositionEntity(1, 2, 3, 0);
    p->RotateEntity(0, 90, 0, 0);
    p->ScaleEntity(2, 2, 2, 0);
    c = TPivot::CreatePivot(p.get());
    c->PositionEntity(0, 0, 1, 0);
    c->RotateEntity(30, 0, 0, 0);
  }
  TPivotPtr p, c;
};

TEST_F(RotatedScaledParent, GlobalPositionAnglesAndScale) {
  // (1, 2, 3) + 2 * (-1, 0, 0): the child's forward offset turned to -x, doubled.
  EXPECT_VEC3_NEAR(c->EntityX(1), c->EntityY(1), c->EntityZ(1), -1, 2, 3, kTol);
  // Internal z is negated: translation row holds -3.
  EXPECT_NEAR(c->GetMatElement(3, 2), -3.0f, kTol);
  // Column 2 of the rotation is 2 * Ry(90) Rx(-30) e_z = (1.732, 1, 0):
  // pitch atan2(1, 1.732) = 30, yaw atan2(1.732, 0) = 90.
  EXPECT_NEAR(c->EntityPitch(1), 30.0f, 1e-4f);
  EXPECT_NEAR(c->EntityYaw(1), 90.0f, 1e-4f);
  EXPECT_NEAR(c->EntityRoll(1), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(c->EntityScaleX(1), 2.0f);
  EXPECT_FLOAT_EQ(c->EntityScaleX(0), 1.0f);
  // Local read-backs give the caller's own values; inside, pitch is negated.
  EXPECT_FLOAT_EQ(c->EntityZ(0), 1.0f);
  EXPECT_FLOAT_EQ(c->EntityPitch(0), 30.0f);
  EXPECT_FLOAT_EQ(c->rx, -30.0f);
  EXPECT_FLOAT_EQ(c->pz, -1.0f);
}

TEST_F(RotatedScaledParent, TransformPointsVectorsAndNormals) {
  // Forward with pitch 30 (nose down): (0, -0.5, 0.866); yaw 90: (-0.866, -0.5, 0);
  // doubled by P's scale: (-1.732, -1, 0); plus C's position (-1, 2, 3).
  TEntity::TFormPoint(0, 0, 1, c.get(), nullptr);
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), -2.7320508f, 1, 3,
                   kTol);
  // And back into C's space, scale included.
  TEntity::TFormPoint(-2.7320508f, 1, 3, nullptr, c.get());
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0, 0, 1, kTol);
  TEntity::TFormVector(0, 0, 1, c.get(), nullptr);
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), -1.7320508f, -1,
                   0, kTol);
  TEntity::TFormVector(-1.7320508f, -1, 0, nullptr, c.get());
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0, 0, 1, kTol);
  TEntity::TFormNormal(0, 0, 2, c.get(), nullptr);
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), -0.8660254f,
                   -0.5f, 0, kTol);
  // Into P's space (before P's scale): C's position (0, 0, 1) plus C's
  // unscaled forward step with pitch 30, (0, -0.5, 0.866).
  TEntity::TFormPoint(0, 0, 1, c.get(), p.get());
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0, -0.5f,
                   1.8660254f, kTol);
}

TEST_F(RotatedScaledParent, GlobalSettersCompensateTheParent) {
  c->PositionEntity(5, 6, 7, 1);
  EXPECT_VEC3_NEAR(c->EntityX(1), c->EntityY(1), c->EntityZ(1), 5, 6, 7, kTol);
  c->ScaleEntity(4, 4, 4, 1);  // divided by P's 2
  EXPECT_FLOAT_EQ(c->EntityScaleX(0), 2.0f);
  EXPECT_FLOAT_EQ(c->EntityScaleX(1), 4.0f);
  // Only the value 1 is global for setters; 2 positions locally.
  c->PositionEntity(0, 0, 1, 2);
  EXPECT_VEC3_NEAR(c->EntityX(1), c->EntityY(1), c->EntityZ(1), -1, 2, 3, kTol);
  // Read-backs take any non-zero flag as global.
  EXPECT_NEAR(c->EntityX(2), -1.0f, kTol);
}

TEST_F(EntityTest, TranslateMovesAlongParentAxesWithItsScale) {
  TPivotPtr p = TPivot::CreatePivot(nullptr);
  p->ScaleEntity(2, 2, 2, 0);
  TPivotPtr c = TPivot::CreatePivot(p.get());
  c->TranslateEntity(1, 0, 0, 1);  // the parent's scale is not divided out
  EXPECT_NEAR(c->EntityX(1), 2.0f, kTol);
  c->PositionEntity(3, 0, 0, 1);  // but a global position is exact
  EXPECT_NEAR(c->EntityX(1), 3.0f, kTol);
}

// Parent with yaw 90 and scale 2 at the origin: its global read-backs are
// pitch 0, yaw 90, roll 0 (column 2 of Ry(90) S(2) is (2, 0, 0)).
TEST_F(EntityTest, GlobalSettersUnderAYawedParent) {
  TPivotPtr p = TPivot::CreatePivot(nullptr);
  p->RotateEntity(0, 90, 0, 0);
  p->ScaleEntity(2, 2, 2, 0);
  TPivotPtr c = TPivot::CreatePivot(p.get());

  // The parent's global yaw is subtracted: local yaw 30 - 90 = -60, pitch
  // stays 10 (internal -10). Globally Ry(90) Ry(-60) Rx(-10) = Ry(30) Rx(-10):
  // column 2 is 2 (sin 30 cos 10, sin 10, cos 30 cos 10), so pitch 10, yaw 30.
  c->RotateEntity(10, 30, 0, 1);
  EXPECT_NEAR(c->EntityYaw(0), -60.0f, kTol);
  EXPECT_NEAR(c->EntityPitch(0), 10.0f, kTol);
  EXPECT_NEAR(c->EntityPitch(1), 10.0f, 1e-4f);
  EXPECT_NEAR(c->EntityYaw(1), 30.0f, 1e-4f);
  EXPECT_NEAR(c->EntityRoll(1), 0.0f, 1e-4f);

  // A world step along +x: the offset is Ry(-90) (1, 0, 0) = internal
  // (0, 0, 1) in the parent's frame, which the parent turns back to world +x
  // and doubles (its scale is not divided out).
  c->TranslateEntity(1, 0, 0, 1);
  EXPECT_VEC3_NEAR(c->EntityX(0), c->EntityY(0), c->EntityZ(0), 0, 0, -1, kTol);
  EXPECT_VEC3_NEAR(c->EntityX(1), c->EntityY(1), c->EntityZ(1), 2, 0, 0, kTol);
  // Along world +z: internal offset Ry(-90) (0, 0, -1) = (1, 0, 0), which
  // the parent carries to internal (0, 0, -2), user z + 2.
  c->TranslateEntity(0, 0, 1, 1);
  EXPECT_VEC3_NEAR(c->EntityX(1), c->EntityY(1), c->EntityZ(1), 2, 0, 2, kTol);
  // Any flag but 1 translates along the parent's own axes.
  c->TranslateEntity(0, 0, 1, 2);
  EXPECT_VEC3_NEAR(c->EntityX(0), c->EntityY(0), c->EntityZ(0), 1, 0, 0, kTol);
}

TEST_F(EntityTest, TFormPointOfAnEntityFacingPlusX) {
  // Yaw -90 turns forward (+z) to +x; back again from the world.
  TPivotPtr e = TPivot::CreatePivot(nullptr);
  e->RotateEntity(0, -90, 0, 0);
  TEntity::TFormPoint(0, 0, 1, e.get(), nullptr);
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 1, 0, 0, kTol);
  TEntity::TFormPoint(1, 0, 0, nullptr, e.get());
  EXPECT_VEC3_NEAR(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0, 0, 1, kTol);
}

TEST_F(EntityTest, TurnMoveRotateAndPoint) {
  TPivotPtr e = TPivot::CreatePivot(nullptr);
  e->PositionEntity(1, 2, 3, 0);
  EXPECT_FLOAT_EQ(e->EntityZ(0), 3.0f);
  EXPECT_FLOAT_EQ(e->EntityZ(1), 3.0f);
  EXPECT_FLOAT_EQ(e->GetMatElement(3, 2), -3.0f);

  e->RotateEntity(5, 0, 0, 0);
  e->TurnEntity(10, 0, 0, 1);
  e->TurnEntity(10, 0, 0, 0);
  EXPECT_NEAR(e->EntityPitch(0), 25.0f, kTol);

  // Pitch 120 reads back globally as pitch 60 with yaw and roll 180.
  e->RotateEntity(120, 0, 0, 0);
  EXPECT_NEAR(e->EntityPitch(1), 60.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(e->EntityYaw(1)), 180.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(e->EntityRoll(1)), 180.0f, 1e-4f);

  // Yaw -90 faces +x: a forward step moves along +x.
  TPivotPtr m = TPivot::CreatePivot(nullptr);
  m->RotateEntity(0, -90, 0, 0);
  m->MoveEntity(0, 0, 1);
  EXPECT_VEC3_NEAR(m->EntityX(0), m->EntityY(0), m->EntityZ(0), 1, 0, 0, kTol);

  TPivotPtr target = TPivot::CreatePivot(nullptr);
  target->PositionEntity(1, 10, 3, 0);
  TPivotPtr viewer = TPivot::CreatePivot(nullptr);
  viewer->PositionEntity(1, 2, 3, 0);
  viewer->PointEntity(target.get(), 0);
  EXPECT_NEAR(viewer->EntityPitch(0), -90.0f, kTol);
  target->PositionEntity(1, 2, 8, 0);
  viewer->PointEntity(target.get(), 0);
  EXPECT_NEAR(viewer->EntityPitch(0), 0.0f, kTol);
  EXPECT_NEAR(viewer->EntityYaw(0), 0.0f, kTol);
  // Target at +1 x, +1 z: yaw -45 both from PointEntity and DeltaYaw.
  target->PositionEntity(2, 2, 4, 0);
  viewer->PointEntity(target.get(), 0);
  EXPECT_NEAR(viewer->EntityYaw(0), -45.0f, kTol);
  EXPECT_NEAR(viewer->DeltaYaw(target.get()), -45.0f, kTol);
  EXPECT_NEAR(viewer->EntityDistance(target.get()), std::sqrt(2.0f), kTol);
  EXPECT_NO_FATAL_FAILURE(viewer->PointEntity(nullptr, 0));
}

TEST_F(EntityTest, EntityParentKeepsOrMovesTheWorldPlace) {
  TPivotPtr p = TPivot::CreatePivot(nullptr);
  p->PositionEntity(10, 0, 0, 0);
  p->RotateEntity(0, 90, 0, 0);
  TPivotPtr kept = TPivot::CreatePivot(nullptr);
  kept->PositionEntity(5, 0, 0, 0);
  kept->EntityParent(p.get(), 1);
  EXPECT_EQ(kept->GetParent(), p);
  EXPECT_VEC3_NEAR(kept->EntityX(1), kept->EntityY(1), kept->EntityZ(1), 5, 0, 0, kTol);

  // Local: the old global (5, 0, 0) becomes local to P: turned to +z, so (10, 0, 5).
  TPivotPtr moved = TPivot::CreatePivot(nullptr);
  moved->PositionEntity(5, 0, 0, 0);
  TPivotPtr rider = TPivot::CreatePivot(moved.get());
  rider->PositionEntity(0, 1, 0, 0);
  moved->EntityParent(p.get(), 0);
  EXPECT_VEC3_NEAR(moved->EntityX(1), moved->EntityY(1), moved->EntityZ(1), 10, 0, 5, kTol);
  // Its child moves along at once.
  EXPECT_VEC3_NEAR(rider->EntityX(1), rider->EntityY(1), rider->EntityZ(1), 10, 1, 5, kTol);

  // Back to the root: same global transform.
  moved->EntityParent(nullptr, 0);
  EXPECT_EQ(moved->GetParent(), nullptr);
  EXPECT_VEC3_NEAR(moved->EntityX(0), moved->EntityY(0), moved->EntityZ(0), 10, 0, 5, kTol);
  EXPECT_EQ(p->CountChildren(), 1);
}

TEST_F(EntityTest, EntityParentRefusesLoops) {
  TPivotPtr a = TPivot::CreatePivot(nullptr);
  TPivotPtr b = TPivot::CreatePivot(a.get());
  TPivotPtr c = TPivot::CreatePivot(b.get());
  c->PositionEntity(1, 0, 0, 0);
  a->EntityParent(c.get(), 1);  // c is below a
  a->EntityParent(a.get(), 0);  // a itself
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(c->GetParent(), b);
  EXPECT_EQ(a->CountChildren(), 1);
  EXPECT_EQ(TEntity::CountAllChildren(a.get(), 0), 2);
  // The walks up the chain still end.
  EXPECT_EQ(c->Hidden(), 0);
  EXPECT_FLOAT_EQ(c->EntityScaleX(1), 1.0f);
  TEntity::TFormPoint(0, 0, 0, nullptr, c.get());
  EXPECT_NEAR(TEntity::TFormedX(), -1.0f, kTol);
}

TEST_F(EntityTest, ChildLookups) {
  TPivotPtr root = TPivot::CreatePivot(nullptr);
  TPivotPtr a = TPivot::CreatePivot(root.get());
  TPivotPtr a1 = TPivot::CreatePivot(a.get());
  TPivotPtr a2 = TPivot::CreatePivot(a.get());
  TPivotPtr b = TPivot::CreatePivot(root.get());
  a2->NameEntity("x");
  b->NameEntity("x");
  a1->NameEntity("deep");
  EXPECT_EQ(root->FindChild("x"), a2);  // depth-first: a's subtree before b
  EXPECT_EQ(root->FindChild("deep"), a1);
  EXPECT_EQ(root->FindChild("none"), nullptr);
  EXPECT_EQ(root->GetChild(0), nullptr);
  EXPECT_EQ(root->GetChild(1), a);
  EXPECT_EQ(root->GetChild(2), b);
  EXPECT_EQ(root->GetChild(3), nullptr);
  EXPECT_EQ(TEntity::CountAllChildren(root.get(), 0), 4);
  const TPivotPtr expected[] = {a, a1, a2, b};  // pre-order from 1
  for (int n = 1; n <= 4; ++n) {
    int count = 0;
    EXPECT_EQ(root->GetChildFromAll(n, count), expected[n - 1]) << n;
  }
  int count = 0;
  EXPECT_EQ(root->GetChildFromAll(5, count), nullptr);
}

TEST_F(EntityTest, FreeEntityFreesDescendantsAndSurvivesAListWalk) {
  TPivotPtr root = TPivot::CreatePivot(nullptr);
  TPivotPtr a = TPivot::CreatePivot(root.get());
  TPivotPtr a1 = TPivot::CreatePivot(a.get());
  TPivotPtr b = TPivot::CreatePivot(root.get());
  TPivotPtr other = TPivot::CreatePivot(nullptr);
  root->FreeEntity();
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
  EXPECT_EQ(TEntity::entity_list.First(), other);
  EXPECT_EQ(root->CountChildren(), 0);
  EXPECT_EQ(a1->GetParent(), nullptr);
  EXPECT_EQ(a1->brush, nullptr);
  EXPECT_NO_FATAL_FAILURE(a1->EntityColor(1, 2, 3));  // a freed entity ignores settings

  // Freeing every entity while walking the entity list, children included.
  TPivotPtr r2 = TPivot::CreatePivot(nullptr);
  TPivotPtr c2 = TPivot::CreatePivot(r2.get());
  c2.reset();  // the lists hold the only references now
  for (const TEntityPtr& e : TEntity::entity_list) e->FreeEntity();
  EXPECT_TRUE(TEntity::entity_list.IsEmpty());
}

TEST_F(EntityTest, FreeEntityLeavesTheListsItIsInAfterMovesAndCopies) {
  // An entity moved to another parent, a copy, and a camera-free mix of
  // roots and children: each leaves exactly its own places.
  TPivotPtr a = TPivot::CreatePivot(nullptr);
  TPivotPtr b = TPivot::CreatePivot(nullptr);
  TPivotPtr moved = TPivot::CreatePivot(a.get());
  TPivotPtr stays = TPivot::CreatePivot(a.get());
  moved->EntityParent(b.get(), 0);
  TEntityPtr copy = stays->CopyEntity(b.get());
  ASSERT_EQ(a->CountChildren(), 1);
  ASSERT_EQ(b->CountChildren(), 2);
  ASSERT_EQ(TEntity::entity_list.Count(), 5);

  moved->FreeEntity();
  EXPECT_EQ(b->CountChildren(), 1);
  EXPECT_EQ(b->GetChild(1), copy);
  EXPECT_EQ(a->GetChild(1), stays);
  EXPECT_FALSE(TEntity::entity_list.Contains(moved.get()));
  moved->FreeEntity();  // twice: nothing more happens
  EXPECT_EQ(TEntity::entity_list.Count(), 4);

  a->FreeEntity();  // with `stays`
  EXPECT_EQ(TEntity::entity_list.Count(), 2);
  EXPECT_TRUE(TEntity::entity_list.Contains(b.get()) && TEntity::entity_list.Contains(copy.get()));
  b->FreeEntity();  // with the copy
  EXPECT_TRUE(TEntity::entity_list.IsEmpty());
}

TEST_F(EntityTest, CopyEntityGivesParentTimesLocalMatrices) {
  TPivotPtr p = TPivot::CreatePivot(nullptr);
  p->PositionEntity(10, 0, 0, 0);
  p->RotateEntity(0, 90, 0, 0);
  p->NameEntity("p");
  TPivotPtr c = TPivot::CreatePivot(p.get());
  c->PositionEntity(1, 0, 0, 0);  // turned to +z: global (10, 0, 1)
  c->HideEntity();
  TPivotPtr q = TPivot::CreatePivot(nullptr);
  q->PositionEntity(0, 5, 0, 0);

  TEntityPtr copy = p->CopyEntity(q.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->EntityClass(), "Pivot");
  EXPECT_EQ(copy->EntityName(), "p");
  EXPECT_EQ(copy->GetParent(), q);
  EXPECT_VEC3_NEAR(copy->EntityX(1), copy->EntityY(1), copy->EntityZ(1), 10, 5, 0, kTol);
  ASSERT_EQ(copy->CountChildren(), 1);
  TEntityPtr child = copy->GetChild(1);
  EXPECT_NE(child, c);
  EXPECT_EQ(child->hide, 0);  // copies are shown
  EXPECT_VEC3_NEAR(child->EntityX(1), child->EntityY(1), child->EntityZ(1), 10, 5, 1, kTol);
  EXPECT_NEAR(child->EntityYaw(1), 90.0f, 1e-4f);

  // A copy of a child made a root: its own local transform, not the source's
  // global one applied twice.
  TEntityPtr root_copy = c->CopyEntity(nullptr);
  EXPECT_VEC3_NEAR(root_copy->EntityX(1), root_copy->EntityY(1), root_copy->EntityZ(1), 1, 0, 0,
                   kTol);
  EXPECT_EQ(TEntity::entity_list.Count(), 6);
}

TEST_F(EntityTest, AppearanceSettings) {
  TPivotPtr e = TPivot::CreatePivot(nullptr);
  e->EntityColor(255, 128, 0);
  EXPECT_FLOAT_EQ(e->brush->red, 1.0f);
  EXPECT_NEAR(e->brush->green, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(e->brush->blue, 0.0f);

  auto four = std::make_shared<TTexture>();
  four->no_frames = 4;
  auto none = std::make_shared<TTexture>();
  none->no_frames = 0;
  auto first = std::make_shared<TTexture>();
  e->EntityTexture(first, 0, 0);
  e->EntityTexture(first, 0, 1);
  e->EntityTexture(four, 9, 3);  // layer 3: no_texs 4, frame 9 of 4 frames -> 3
  EXPECT_EQ(e->brush->no_texs, 4);
  EXPECT_EQ(e->brush->tex[1], first);
  EXPECT_EQ(e->brush->tex[2], nullptr);
  EXPECT_EQ(e->brush->tex_frame, 3);
  e->EntityTexture(four, -2, 3);
  EXPECT_EQ(e->brush->tex_frame, 0);
  e->EntityTexture(none, 5, 0);  // no frames: never frame -1
  EXPECT_EQ(e->brush->tex_frame, 0);
  e->EntityTexture(nullptr, 0, 1);  // null empties the layer
  EXPECT_EQ(e->brush->tex[1], nullptr);
  e->EntityTexture(four, 1, 8);  // outside 0..7: nothing
  e->EntityTexture(four, 1, -1);
  EXPECT_EQ(e->brush->no_texs, 4);
  EXPECT_EQ(e->brush->tex_frame, 0);

  auto paint = TBrush::CreateBrush(0, 0, 255);
  paint->tex_frame = 7;
  e->brush->tex_frame = 2;
  e->PaintEntity(paint.get());
  EXPECT_FLOAT_EQ(e->brush->blue, 1.0f);
  EXPECT_EQ(e->brush->no_texs, 0);
  EXPECT_EQ(e->brush->tex_frame, 2);  // kept
  e->PaintEntity(nullptr);

  TBrushPtr copy = TBrush::GetEntityBrush(e.get());
  copy->BrushColor(0, 0, 0);
  EXPECT_FLOAT_EQ(e->brush->blue, 1.0f);

  e->MeshCullRadius(5);
  EXPECT_FLOAT_EQ(e->cull_radius, -5.0f);
  e->EntityBlend(3);
  EXPECT_EQ(e->brush->blend, 3);
  e->EntityAutoFade(10, 20);
  EXPECT_EQ(e->auto_fade, 1);
}

TEST_F(EntityTest, HiddenFollowsAncestorsAndOrderLeavesEntityList) {
  TPivotPtr p = TPivot::CreatePivot(nullptr);
  TPivotPtr c = TPivot::CreatePivot(p.get());
  TPivotPtr g = TPivot::CreatePivot(c.get());
  p->HideEntity();
  EXPECT_EQ(g->Hidden(), 1);
  EXPECT_EQ(g->hide, 0);
  p->ShowEntity();
  EXPECT_EQ(g->Hidden(), 0);

  TMeshPtr m = TMesh::CreateMesh(nullptr);
  const TEntityPtr before = TEntity::entity_list.First();
  m->EntityOrder(5);
  EXPECT_EQ(m->order, 5);
  EXPECT_EQ(TEntity::entity_list.First(), before);
}
