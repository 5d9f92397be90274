// Posing skeletons from key frames (interpolation, wrap-around searches,
// slerp, clamping, blends toward a new sequence), skinning vertices by bone
// weights, weight normalising, and copies of bones.

#include "engine/animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "anim_rig.h"
#include "b3d_fixture.h"
#include "engine/model.h"
#include "engine/pivot.h"
#include "engine/quaternion.h"
#include "engine_test_support.h"

namespace {

constexpr float kTol = 1e-4f;
const float kC45 = std::cos(0.25f * 3.14159265f);     // cos 45
const float kC225 = std::cos(0.125f * 3.14159265f);   // cos 22.5
const float kS225 = std::sin(0.125f * 3.14159265f);   // sin 22.5

void ExpectTranslation(const TMatrix& m, float x, float y, float z) {
  EXPECT_NEAR(m.grid[3][0], x, kTol);
  EXPECT_NEAR(m.grid[3][1], y, kTol);
  EXPECT_NEAR(m.grid[3][2], z, kTol);
}

}  // namespace

class AnimationTest : public EngineTest {};

TEST_F(AnimationTest, PositionBetweenKeysWithClampAndWrap) {
  enum Keys { kEnds, kInner, kOne, kNone };
  struct Case {
    const char* what;
    Keys keys;
    float frame;
    int first, last;
    float x, y, z;
  };
  // kEnds: 0 -> (0, 0, 0), 10 -> (10, 20, -30).
  // kInner: 2 -> x 0, 8 -> x 6. Frame 9: previous key 8 (dp 1), next found
  //   after wrapping at 2 (dn 2 - 9 = -7): 6 + 1 * (0 - 6) / -6 = 7. Frame 1:
  //   previous found after wrapping at 8 (dp 1 - 8 = -7), next 2 (dn 1):
  //   6 + -7 * -6 / -6 = -1.
  // kOne: a single key at 4 with x 3 holds at every frame (dp + dn = 0).
  // kNone: the rest position (1, 2, 3).
  const Case cases[] = {
      {"between", kEnds, 2.5f, 0, 10, 2.5f, 5, -7.5f},
      {"on the last key", kEnds, 10, 0, 10, 10, 20, -30},
      {"on the first key", kEnds, 0, 0, 10, 0, 0, 0},
      {"above last", kEnds, 12, 0, 10, 10, 20, -30},
      {"below first", kEnds, -3, 0, 10, 0, 0, 0},
      {"sequence 0..5 clamps to 5", kEnds, 7, 0, 5, 0, 0, 0},  // only the key at 0 in 0..5
      {"inner", kInner, 5, 0, 10, 3, 0, 0},
      {"wrap forward", kInner, 9, 0, 10, 7, 0, 0},
      {"wrap backward", kInner, 1, 0, 10, -1, 0, 0},
      {"one key, before", kOne, 0, 0, 10, 3, 0, 0},
      {"one key, on", kOne, 4, 0, 10, 3, 0, 0},
      {"one key, after", kOne, 7.5f, 0, 10, 3, 0, 0},
      {"no keys", kNone, 6, 0, 10, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMeshPtr m = AnimatedMesh(10);
    TBonePtr b = AddBone(*m, *m, 10, 1, 2, 3);
    if (c.keys == kEnds) {
      PosKey(*b, 0, 0, 0, 0);
      PosKey(*b, 10, 10, 20, -30);
    } else if (c.keys == kInner) {
      PosKey(*b, 2, 0);
      PosKey(*b, 8, 6);
    } else if (c.keys == kOne) {
      PosKey(*b, 4, 3);
    }
    EXPECT_EQ(TAnimation::AnimateMesh(m.get(), c.frame, c.first, c.last), 0);
    EXPECT_EQ(m->anim_render, 1);
    EXPECT_VEC3_NEAR(b->kx, b->ky, b->kz, c.x, c.y, c.z, kTol);
    EXPECT_VEC3_NEAR(b->px, b->py, b->pz, c.x, c.y, c.z, kTol);
    // No parent bone and no rotation: the skinning matrix is the pose less
    // the rest position (1, 2, 3).
    ExpectTranslation(b->tform_mat, c.x - 1, c.y - 2, c.z - 3);
    ResetEngineLists();
  }
}

// Rotation keys: identity at 0 and 90 degrees about y at 10 (w = x = 0 and
// y = w = cos 45). Halfway the slerp gives 45 degrees: (cos 22.5, 0,
// sin 22.5, 0), whose matrix has grid[0][0] = grid[2][2] = cos 45 and
// grid[0][2] = -grid[2][0] = 2 (xz - wy) = -sin 45.
TEST_F(AnimationTest, RotationKeysAreSlerped) {
  TMeshPtr m = AnimatedMesh(10);
  TBonePtr b = AddBone(*m, *m, 10, 0, 0, 0);
  RotKey(*b, 0, 1, 0, 0, 0);
  RotKey(*b, 10, kC45, 0, kC45, 0);
  // Scale keys are not used.
  b->keys->flags[5] |= 2;
  b->keys->sx[5] = b->keys->sy[5] = b->keys->sz[5] = 3.0f;

  TAnimation::AnimateMesh(m.get(), 5, 0, 10);
  EXPECT_NEAR(b->kqw, kC225, kTol);
  EXPECT_NEAR(b->kqx, 0, kTol);
  EXPECT_NEAR(b->kqy, kS225, kTol);
  EXPECT_NEAR(b->kqz, 0, kTol);
  EXPECT_NEAR(b->mat2.grid[0][0], kC45, kTol);
  EXPECT_NEAR(b->mat2.grid[2][2], kC45, kTol);
  EXPECT_NEAR(b->mat2.grid[0][2], -kC45, kTol);
  EXPECT_NEAR(b->mat2.grid[2][0], kC45, kTol);
  EXPECT_NEAR(b->mat2.grid[1][1], 1, kTol);

  // On the key: exactly that key.
  TAnimation::AnimateMesh(m.get(), 10, 0, 10);
  EXPECT_FLOAT_EQ(b->kqw, kC45);
  EXPECT_FLOAT_EQ(b->kqy, kC45);

  // Without rotation keys the rest quaternion (kept as the file gives it)
  // is taken in the keys' form, w and z negated, as the rest matrix was.
  TBonePtr still = AddBone(*m, *m, 10, 0, 0, 0);
  still->n_qw = -0.5f;
  still->n_qx = 0.5f;
  still->n_qy = 0.5f;
  still->n_qz = -0.5f;
  TAnimation::AnimateMesh(m.get(), 3, 0, 10);
  EXPECT_FLOAT_EQ(still->kqw, 0.5f);
  EXPECT_FLOAT_EQ(still->kqx, 0.5f);
  EXPECT_FLOAT_EQ(still->kqy, 0.5f);
  EXPECT_FLOAT_EQ(still->kqz, 0.5f);
}

// Mesh at (100, 0, 0); parent bone P rests at (0, 1, 0), its child C at
// (0, 1, 0) below it (rest (0, 2, 0) in the mesh's space); a pivot hangs
// below C. P moves from x 0 at frame 0 to x 10 at frame 10; C has no keys.
// Frame 5: P.mat2 = T(5, 1, 0), skinning T(5, 0, 0); C.mat2 = P.mat2 x
// T(0, 1, 0) = T(5, 2, 0), skinning T(5, 0, 0); the global matrices add
// the mesh's (100, 0, 0), and the pivot follows C.
TEST_F(AnimationTest, BoneChainsComposeInOwnerAndWorldSpace) {
  TMeshPtr m = AnimatedMesh(10);
  m->PositionEntity(100, 0, 0, 0);
  TBonePtr p = AddBone(*m, *m, 10, 0, 1, 0);
  TBonePtr c = AddBone(*m, *p, 10, 0, 1, 0, 0, 1, 0);
  TPivotPtr hanger = TPivot::CreatePivot(c.get());
  PosKey(*p, 0, 0, 1, 0);
  PosKey(*p, 10, 10, 1, 0);
  TAnimation::AnimateMesh(m.get(), 5, 0, 10);
  ExpectTranslation(p->mat2, 5, 1, 0);
  ExpectTranslation(p->tform_mat, 5, 0, 0);
  ExpectTranslation(c->mat2, 5, 2, 0);
  ExpectTranslation(c->tform_mat, 5, 0, 0);
  ExpectTranslation(p->mat, 105, 1, 0);
  ExpectTranslation(c->mat, 105, 2, 0);
  EXPECT_VEC3_NEAR(hanger->EntityX(1), hanger->EntityY(1), hanger->EntityZ(1), 105, 2, 0, kTol);
}

TEST_F(AnimationTest, NothingHappensToNonMeshesOrMeshesWithoutAnimation) {
  TPivotPtr pivot = TPivot::CreatePivot(nullptr);
  EXPECT_EQ(TAnimation::AnimateMesh(pivot.get(), 1, 0, 10), 0);
  EXPECT_EQ(pivot->anim_render, 0);
  EXPECT_EQ(TAnimation::AnimateMesh(nullptr, 1, 0, 10), 0);
  TMeshPtr m = AnimatedMesh(10);
  m->anim = 0;
  TBonePtr b = AddBone(*m, *m, 10, 0, 0, 0);
  PosKey(*b, 0, 4);
  b->kx = -9;
  TAnimation::AnimateMesh(m.get(), 1, 0, 10);
  TAnimation::AnimateMesh2(m.get(), 1, 0, 10);
  EXPECT_EQ(m->anim_render, 0);
  EXPECT_FLOAT_EQ(b->kx, -9);
}

// Pose frame 5 (x 5, 45 degrees), then blend toward a sequence whose first
// keys are x 10 and 90 degrees: progress 0 keeps the pose, 1 reaches the
// keys, 0.5 is halfway; the last pose (kx ..) is left as it was.
TEST_F(AnimationTest, BlendTowardTheFirstKeyOfASequence) {
  TMeshPtr m = AnimatedMesh(10);
  TBonePtr b = AddBone(*m, *m, 10, 0, 0, 0);
  PosKey(*b, 0, 0);
  PosKey(*b, 10, 10);
  RotKey(*b, 0, 1, 0, 0, 0);
  RotKey(*b, 10, kC45, 0, kC45, 0);
  TBonePtr rest = AddBone(*m, *m, 10, 7, 8, 9);
  TAnimation::AnimateMesh(m.get(), 5, 0, 10);
  struct Case {
    float progress, x, qw, qy;
  };
  // Halfway from 45 to 90 degrees: 67.5, so (cos 33.75, sin 33.75).
  const float c3375 = std::cos(33.75f * 3.14159265f / 180.0f);
  const float s3375 = std::sin(33.75f * 3.14159265f / 180.0f);
  const Case cases[] = {{0, 5, kC225, kS225}, {0.5f, 7.5f, c3375, s3375}, {1, 10, kC45, kC45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    TAnimation::AnimateMesh2(m.get(), c.progress, 10, 10);
    EXPECT_NEAR(b->px, c.x, kTol);
    EXPECT_NEAR(b->kx, 5, kTol);
    EXPECT_NEAR(b->kqw, kC225, kTol);
    // The pose's rotation is in the local matrix (before the parent's).
    TMatrix want;
    TQuaternion::QuatToMat(c.qw, 0, c.qy, 0, want);
    EXPECT_NEAR(b->mat2.grid[0][0], want.grid[0][0], kTol);
    EXPECT_NEAR(b->mat2.grid[0][2], want.grid[0][2], kTol);
    // A bone without keys goes to its rest pose.
    EXPECT_VEC3_NEAR(rest->px, rest->py, rest->pz, 7, 8, 9, kTol);
  }
}

// Skinning matrices set by hand: bone 1 T(10, 0, 0), bone 2 T(0, 10, 0),
// bone 3 S(2), bone 4 T(0, 0, 10). Every vertex rests at (1, 1, 1).
TEST_F(AnimationTest, VerticesFollowTheirWeightedBones) {
  TMeshPtr m = AnimatedMesh(0, std::vector<float>(18, 1.0f));
  for (int i = 0; i < 4; ++i) AddBone(*m, *m, 0, 0, 0, 0);
  m->bones[0]->tform_mat.LoadIdentity();
  m->bones[0]->tform_mat.Translate(10, 0, 0);
  m->bones[1]->tform_mat.LoadIdentity();
  m->bones[1]->tform_mat.Translate(0, 10, 0);
  m->bones[2]->tform_mat.LoadIdentity();
  m->bones[2]->tform_mat.Scale(2, 2, 2);
  m->bones[3]->tform_mat.LoadIdentity();
  m->bones[3]->tform_mat.Translate(0, 0, 10);
  TSurface& a = *m->anim_surf_list.First();
  struct Case {
    const char* what;
    int b[4];
    float w[4];
    float x, y, z;
  };
  const Case cases[] = {
      {"one bone", {1, 0, 0, 0}, {1, 0, 0, 0}, 11, 1, 1},
      {"two halves", {1, 2, 0, 0}, {0.5f, 0.5f, 0, 0}, 6, 6, 1},
      {"no first bone: kept", {0, 2, 0, 0}, {0, 1, 0, 0}, 7, 7, 7},
      // Bone 3 counts only after a bone 2: weights summing to 0.5 pull the
      // vertex toward the owner's origin.
      {"gap after bone 1", {1, 0, 3, 0}, {0.5f, 0, 0.5f, 0}, 5.5f, 0.5f, 0.5f},
      // 0.25 * ((11, 1, 1) + (1, 11, 1) + (2, 2, 2) + (1, 1, 11)).
      {"four quarters", {1, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f}, 3.75f, 3.75f, 3.75f},
      {"no such bone", {9, 0, 0, 0}, {1, 0, 0, 0}, 0, 0, 0},
  };
  for (int i = 0; i < 6; ++i) {
    a.vert_bone1_no[i] = cases[i].b[0];
    a.vert_bone2_no[i] = cases[i].b[1];
    a.vert_bone3_no[i] = cases[i].b[2];
    a.vert_bone4_no[i] = cases[i].b[3];
    a.vert_weight1[i] = cases[i].w[0];
    a.vert_weight2[i] = cases[i].w[1];
    a.vert_weight3[i] = cases[i].w[2];
    a.vert_weight4[i] = cases[i].w[3];
    for (int k = 0; k < 3; ++k) a.vert_coords[3 * i + k] = 7.0f;
  }
  a.reset_vbo = 0;
  EXPECT_EQ(TAnimation::VertexDeform(m.get()), 0);
  EXPECT_EQ(a.reset_vbo, TSurface::kVboCoords);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_VEC3_NEAR(a.vert_coords[3 * i], a.vert_coords[3 * i + 1], a.vert_coords[3 * i + 2],
                     cases[i].x, cases[i].y, cases[i].z, kTol);
  }
  // The rest positions are untouched.
  EXPECT_FLOAT_EQ(m->GetSurface(1)->vert_coords[0], 1.0f);
}

// A real pose drives the skin: a bone resting at (0, 1, 0) that moves to
// (2, 1, 0) carries its vertex by (2, 0, 0).
TEST_F(AnimationTest, PosedBonesDeformTheAnimSurface) {
  TMeshPtr m = AnimatedMesh(10, {0, 0, 0, 1, 0, 0});
  TBonePtr b = AddBone(*m, *m, 10, 0, 1, 0);
  PosKey(*b, 0, 0, 1, 0);
  PosKey(*b, 10, 4, 1, 0);
  TSurface& a = *m->anim_surf_list.First();
  a.vert_bone1_no[0] = 1;
  a.vert_weight1[0] = 1;
  TAnimation::AnimateMesh(m.get(), 0, 0, 10);
  EXPECT_VEC3_NEAR(a.vert_coords[0], a.vert_coords[1], a.vert_coords[2], 0, 0, 0, kTol);
  TAnimation::AnimateMesh(m.get(), 5, 0, 10);
  EXPECT_VEC3_NEAR(a.vert_coords[0], a.vert_coords[1], a.vert_coords[2], 2, 0, 0, kTol);
  EXPECT_VEC3_NEAR(a.vert_coords[3], a.vert_coords[4], a.vert_coords[5], 1, 0, 0, kTol);
}

TEST_F(AnimationTest, NormaliseWeightsOnlyOutsideTheTolerance) {
  TMeshPtr m = AnimatedMesh(0, std::vector<float>(12, 0.0f));
  TSurface& a = *m->anim_surf_list.First();
  const float in[4][4] = {{0.25f, 0.25f, 0, 0}, {0.5f, 0.505f, 0, 0}, {0, 0, 0, 0}, {1, 0.5f, 0.5f, 0}};
  const float out[4][4] = {{0.5f, 0.5f, 0, 0}, {0.5f, 0.505f, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.25f, 0.25f, 0}};
  for (int i = 0; i < 4; ++i) {
    a.vert_weight1[i] = in[i][0];
    a.vert_weight2[i] = in[i][1];
    a.vert_weight3[i] = in[i][2];
    a.vert_weight4[i] = in[i][3];
  }
  TAnimation::NormaliseWeights(m.get());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(a.vert_weight1[i], out[i][0]);
    EXPECT_FLOAT_EQ(a.vert_weight2[i], out[i][1]);
    EXPECT_FLOAT_EQ(a.vert_weight3[i], out[i][2]);
    EXPECT_FLOAT_EQ(a.vert_weight4[i], out[i][3]);
  }
}

TEST_F(AnimationTest, CopiedBonesHaveTheirOwnKeys) {
  TMeshPtr m = AnimatedMesh(4);
  TBonePtr b = AddBone(*m, *m, 4, 1, 2, 3);
  b->name = "hip";
  TPivotPtr child = TPivot::CreatePivot(b.get());
  PosKey(*b, 2, 5);
  b->mat2.LoadIdentity();
  b->kqw = 0.5f;

  auto copy = std::dynamic_pointer_cast<TBone>(b->CopyEntity(nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->EntityName(), "hip");
  EXPECT_EQ(copy->EntityClass(), "Bone");
  EXPECT_EQ(copy->CountChildren(), 1);
  EXPECT_TRUE(TEntity::entity_list.Contains(copy.get()));
  EXPECT_FLOAT_EQ(copy->n_pz, 3.0f);
  EXPECT_FLOAT_EQ(copy->kqw, 0.5f);
  EXPECT_FLOAT_EQ(copy->mat2.grid[1][1], 1.0f);
  ASSERT_NE(copy->keys, b->keys);
  copy->keys->px[2] = 99;
  EXPECT_FLOAT_EQ(b->keys->px[2], 5.0f);

  // A copied mesh finds its copied bones.
  auto mesh_copy = std::dynamic_pointer_cast<TMesh>(m->CopyEntity(nullptr));
  ASSERT_EQ(mesh_copy->bones.size(), 1u);
  EXPECT_NE(mesh_copy->bones[0], b);
  EXPECT_EQ(mesh_copy->bones[0]->EntityName(), "hip");

  b->FreeEntity();
  EXPECT_EQ(b->keys, nullptr);
  EXPECT_FALSE(TEntity::entity_list.Contains(b.get()));
  EXPECT_FALSE(TEntity::entity_list.Contains(child.get()));
}

// A posed bone's own angles are those of the matrix it is drawn with: the
// local read-backs equal the global ones of a bone below an unturned mesh,
// and rebuilding the bone's matrix from them (the mesh moved) keeps the
// bone, and what hangs on it, turned as posed.
TEST_F(AnimationTest, PosedBoneAnglesReadItsMatrix) {
  struct Case {
    const char* what;
    float w, x, y, z;  // rotation key, engine form
  };
  const Case cases[] = {
      {"about y", kC225, 0, kS225, 0},
      {"about x", kC225, kS225, 0, 0},
      {"about z", kC225, 0, 0, kS225},
      {"any axis", 0.8f, 0.2f, 0.4f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMeshPtr m = AnimatedMesh(10);
    TBonePtr b = AddBone(*m, *m, 10, 0, 0, 0);
    RotKey(*b, 0, c.w, c.x, c.y, c.z);
    TPivotPtr hanger = TPivot::CreatePivot(b.get());
    hanger->PositionEntity(0, 0, 1, 0);
    TAnimation::AnimateMesh(m.get(), 0, 0, 10);

    TMatrix want;
    TQuaternion::QuatToMat(c.w, c.x, c.y, c.z, want);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(b->mat.grid[i][j], want.grid[i][j], kTol) << i << j;
    }
    EXPECT_NEAR(b->EntityPitch(0), b->EntityPitch(1), 1e-3f);
    EXPECT_NEAR(b->EntityYaw(0), b->EntityYaw(1), 1e-3f);
    EXPECT_NEAR(b->EntityRoll(0), b->EntityRoll(1), 1e-3f);
    // The hanger sits one unit along the bone's own z: stored row 2 of the
    // pose, user z negated.
    const float hx = hanger->EntityX(1), hy = hanger->EntityY(1), hz = hanger->EntityZ(1);
    EXPECT_VEC3_NEAR(hx, hy, hz, -want.grid[2][0], -want.grid[2][1], want.grid[2][2], kTol);

    m->PositionEntity(5, 0, 0, 0);  // rebuilds the bone from its fields
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(b->mat.grid[i][j], want.grid[i][j], kTol) << i << j;
    }
    EXPECT_VEC3_NEAR(hanger->EntityX(1), hanger->EntityY(1), hanger->EntityZ(1), hx + 5, hy, hz,
                     kTol);
    ResetEngineLists();
  }
}

class AnimatedModelTest : public B3dTest {};

// A model whose bone rests turned 90 degrees about x at (0, 2, 0), holding
// all three vertices, with position keys at its rest position and no
// rotation keys. Posed at any frame, or blended toward the sequence, the
// bone stays at rest, so the vertices stay where the model puts them.
TEST_F(AnimatedModelTest, BoneWithoutRotationKeysHoldsItsRestTurn) {
  B3dWriter w;
  w.Header().Node("root").Begin("MESH").Int(-1);
  w.Vrts({0, 1, 0, 0, 0, 1, 1, 0, 0}).Tris(-1, {0, 1, 2}).End();
  w.Begin("ANIM").Ints({0, 10}).Float(30).End();
  w.Node("bone", 0, 2, 0, kC45, kC45, 0, 0);
  w.Begin("BONE").Int(0).Float(1).Int(1).Float(1).Int(2).Float(1).End();
  w.Begin("KEYS").Int(1).Int(0).Floats({0, 2, 0}).Int(10).Floats({0, 2, 0}).End();
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr) << TModel::last_error;
  ASSERT_EQ(m->bones.size(), 1u);
  const TSurface& a = *m->anim_surf_list.First();
  const TSurface& rest = *m->GetSurface(1);
  ASSERT_EQ(a.no_verts, 3);
  auto expect_at_rest = [&] {
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(a.vert_coords[i], rest.vert_coords[i], kTol) << i;
    // (0, 1, 0) in particular, not turned to (0, -1, 0).
    EXPECT_VEC3_NEAR(a.vert_coords[0], a.vert_coords[1], -a.vert_coords[2], 0, 1, 0, kTol);
  };
  for (int step = 0; step <= 20; ++step) {
    const float frame = 0.5f * static_cast<float>(step);
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    TAnimation::AnimateMesh(m.get(), frame, 0, 10);
    expect_at_rest();
  }
  for (float progress : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "blend " << progress);
    TAnimation::AnimateMesh2(m.get(), progress, 0, 10);
    expect_at_rest();
  }
}
