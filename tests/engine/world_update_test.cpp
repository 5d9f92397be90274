// ClearWorld and UpdateWorld: what clearing frees and keeps, and the
// command forms' results. GL-free.

#include "collision_test_support.h"
#include "engine/camera.h"
#include "engine/commands_collision.h"
#include "engine/texture.h"

class WorldUpdateTest : public CollisionTest {
 protected:
  // A world of a camera, a mesh with a child, a pickable pivot of type 1, a
  // rule, a texture (without GL names) and a successful pick.
  void Populate() {
    camera_ = TCamera::CreateCamera(nullptr);
    mesh_ = TMesh::CreateCube(nullptr);
    child_ = TPivot::CreatePivot(mesh_.get());
    pivot_ = PivotAt(0.0f, 0.0f, 0.0f);
    pivot_->EntityType(1, 0);
    pivot_->EntityPickMode(1, 0);
    Collisions(1, 2, 1, 1);
    texture_ = std::make_shared<TTexture>();
    TTexture::texture_list.AddLast(texture_);
    ASSERT_EQ(LinePick(0.0f, 0.0f, -5.0f, 0.0f, 0.0f, 10.0f, 0.0f), pivot_);
  }

  TCameraPtr camera_;
  TMeshPtr mesh_;
  TEntityPtr child_, pivot_;
  TTexturePtr texture_;
};

TEST_F(WorldUpdateTest, ClearWorldFlags) {
  struct Case {
    int entities, brushes, textures;
  };
  const Case cases[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entities << c.brushes << c.textures);
    ResetEngineLists();
    ResetCollisionState();
    Populate();
    EXPECT_EQ(ClearWorld(c.entities, c.brushes, c.textures), 0);

    const bool entities_gone = c.entities != 0;
    EXPECT_EQ(TEntity::entity_list.IsEmpty(), entities_gone);
    EXPECT_EQ(TCamera::camera_list.IsEmpty(), entities_gone);
    EXPECT_EQ(mesh_->CountChildren() == 0, entities_gone);
    EXPECT_EQ(pickable_list.IsEmpty(), entities_gone);
    EXPECT_EQ(!type_lists[1] || type_lists[1]->IsEmpty(), entities_gone);
    EXPECT_EQ(rule_list.IsEmpty(), entities_gone);
    EXPECT_EQ(PickedEntity() == nullptr, entities_gone);
    EXPECT_NEAR(PickedTime(), 0.4f, 1e-6f);  // the pick values stay (z = -1 of -5..5)
    EXPECT_EQ(TTexture::texture_list.IsEmpty(), c.textures != 0);
  }
}

TEST_F(WorldUpdateTest, UpdateWorldRunsTheCollisionPassAtAnySpeed) {
  TEntityPtr target = PivotAt(0.0f, 0.0f, 0.0f);
  target->EntityType(2, 0);
  TEntityPtr mover = PivotAt(0.0f, 0.0f, -10.0f);
  mover->EntityType(1, 0);
  Collisions(1, 2, 1, 1);
  mover->PositionEntity(0.0f, 0.0f, 0.0f, 0);
  EXPECT_EQ(UpdateWorld(0.0f), 0);
  EXPECT_EQ(mover->CountCollisions(), 1);
  EXPECT_NEAR(mover->EntityZ(1), -2.001f, 1e-4f);
  // Cleared rules no longer apply.
  EXPECT_EQ(ClearCollisions(), 0);
  mover->PositionEntity(0.0f, 0.0f, 0.0f, 0);
  UpdateWorld(1.0f);
  EXPECT_EQ(mover->CountCollisions(), 0);
  EXPECT_EQ(mover->EntityZ(1), 0.0f);
}
