// Loading model files as meshes: the ".3ds" name mapping, the cube for a
// missing file, and folding a hierarchy into one mesh in world placement.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "b3d_fixture.h"
#include "engine/bone.h"
#include "engine/commands_anim.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/pivot.h"

namespace {

constexpr float kTol = 1e-5f;

// A triangle model: root at (0, 0, 5) holding one triangle, a plain child
// node at (10, 0, 0) below it, and below that a mesh at (0, 2, 0) with a
// triangle of its own; both triangles painted with the same brush, and a
// third surface with another brush in the grandchild.
B3dWriter Hierarchy() {
  B3dWriter w;
  w.Header();
  w.Begin("BRUS").Int(0);
  w.Str("grey").Floats({0.5f, 0.5f, 0.5f, 1, 0}).Ints({0, 0});
  w.Str("green").Floats({0, 1, 0, 1, 0}).Ints({0, 0});
  w.End();
  w.Node("root", 0, 0, 5).Begin("MESH").Int(-1).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(0, {0, 1, 2}).End();
  w.Node("pivot", 10, 0, 0);
  w.Node("leaf", 0, 2, 0).Begin("MESH").Int(-1).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 3, 3});
  w.Tris(0, {0, 1, 2}).Tris(1, {3, 3, 3});
  w.EndAll();
  return w;
}

}  // namespace

class MeshLoadTest : public B3dTest {};

TEST_F(MeshLoadTest, MissingFilesGiveACube) {
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  // The upper-case extension is not mapped: "x.3DS" is looked for as it is.
  // A FIFO in a model's place counts as missing (it is never opened).
  Write(Hierarchy(), "x.b3d");
  std::filesystem::remove(dir_ / "pipe.b3d");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.b3d").c_str(), 0600), 0);
  for (const std::string name : {"nothing.b3d", "x.3DS", "nothing.3ds", "pipe.b3d", "pipe.3ds"}) {
    SCOPED_TRACE(name);
    TMeshPtr anim = TMesh::LoadAnimMesh((dir_ / name).string(), parent.get());
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->CountVertices(), 24);
    EXPECT_EQ(anim->GetParent(), nullptr) << "the cube of LoadAnimMesh has no parent";
    TMeshPtr flat = TMesh::LoadMesh((dir_ / name).string(), parent.get());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->CountVertices(), 24);
    EXPECT_EQ(flat->GetParent(), parent);
  }
}

TEST_F(MeshLoadTest, ThreeDsNameReadsTheB3dFile) {
  Write(Hierarchy(), "model.b3d");
  TMeshPtr m = TMesh::LoadAnimMesh((dir_ / "model.3ds").string(), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->EntityName(), "root");
  // Every ".3ds" in the name is mapped when it ends in one.
  std::filesystem::create_directories(dir_ / "a.b3d.b3d");
  Write(Hierarchy(), "a.b3d.b3d/m.b3d");
  TMeshPtr n = TMesh::LoadAnimMesh((dir_ / "a.3ds.3ds/m.3ds").string(), nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->EntityName(), "root");
}

TEST_F(MeshLoadTest, LoadAnimMeshKeepsTheHierarchy) {
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  TMeshPtr m = TMesh::LoadAnimMesh(Write(Hierarchy()), parent.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetParent(), parent);
  ASSERT_EQ(m->CountChildren(), 1);
  TEntityPtr pivot = m->GetChild(1);
  EXPECT_EQ(pivot->EntityName(), "pivot");
  ASSERT_EQ(pivot->CountChildren(), 1);
  auto leaf = std::dynamic_pointer_cast<TMesh>(pivot->GetChild(1));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->CountSurfaces(), 2);
  EXPECT_VEC3_NEAR(leaf->EntityX(1), leaf->EntityY(1), leaf->EntityZ(1), 10, 2, 5, kTol);
}

// Collapsed, each vertex lands where the hierarchy placed it: the root's
// triangle moved by (0, 0, 5); the leaf's by (10, 2, 5). Its grey triangle
// joins the root's grey surface; its green one keeps a surface of its own.
TEST_F(MeshLoadTest, LoadMeshFoldsTheHierarchyIntoOneMesh) {
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  parent->PositionEntity(100, 0, 0, 0);
  TMeshPtr m = TMesh::LoadMesh(Write(Hierarchy()), parent.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->EntityClass(), "Mesh");
  EXPECT_EQ(m->GetParent(), parent);
  EXPECT_EQ(m->CountChildren(), 0);
  EXPECT_EQ(m->Hidden(), 0);
  // Only the parent and the result remain: the loaded model was freed.
  EXPECT_EQ(TEntity::entity_list.Count(), 2);
  ASSERT_EQ(m->CountSurfaces(), 2);
  TSurfacePtr grey = m->GetSurface(1);
  TSurfacePtr green = m->GetSurface(2);
  ASSERT_EQ(grey->CountVertices(), 6);
  EXPECT_EQ(grey->CountTriangles(), 2);
  EXPECT_FLOAT_EQ(grey->brush->red, 0.5f);
  EXPECT_FLOAT_EQ(green->brush->green, 1.0f);
  const float want[6][3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {10, 2, 5}, {11, 2, 5}, {10, 3, 5}};
  for (int v = 0; v < 6; ++v) {
    SCOPED_TRACE(v);
    EXPECT_VEC3_NEAR(grey->VertexX(v), grey->VertexY(v), grey->VertexZ(v), want[v][0], want[v][1],
                     want[v][2], kTol);
  }
  EXPECT_EQ(grey->TriangleVertex(1, 0), 3);
  ASSERT_EQ(green->CountVertices(), 1);
  EXPECT_VEC3_NEAR(green->VertexX(0), green->VertexY(0), green->VertexZ(0), 13, 5, 8, kTol);
  // The mesh itself sits at the parent like any new mesh.
  EXPECT_NEAR(m->EntityX(1), 100.0f, kTol);
}

TEST_F(MeshLoadTest, CollapseChildrenWalksEveryKindOfChild) {
  // mesh -> pivot -> mesh: the pivot adds nothing but its children count.
  TMeshPtr top = TMesh::CreateCube(nullptr);
  TPivotPtr mid = TPivot::CreatePivot(top.get());
  mid->PositionEntity(0, 0, 4, 0);
  TMeshPtr low = TMesh::CreateCube(mid.get());
  low->ScaleEntity(2, 2, 2, 0);
  TMeshPtr target = TMesh::CollapseChildren(top.get(), std::make_shared<TMesh>());
  ASSERT_EQ(target->CountSurfaces(), 1);
  // Only the low cube: 24 vertices, scaled by 2 and moved to z 4.
  EXPECT_EQ(target->CountVertices(), 24);
  EXPECT_NEAR(target->MeshWidth(), 4.0f, kTol);
  EXPECT_NEAR(target->MeshDepth(), 4.0f, kTol);
  TSurfacePtr s = target->GetSurface(1);
  float min_z = 1e9f;
  for (int v = 0; v < 24; ++v) min_z = std::min(min_z, s->VertexZ(v));
  EXPECT_NEAR(min_z, 2.0f, kTol);
  // The source was changed in place.
  EXPECT_NEAR(low->GetSurface(1)->VertexZ(0), s->VertexZ(0), kTol);
  // With the top mesh itself: 48 vertices.
  TMeshPtr all = top->CollapseAnimMesh(nullptr);
  EXPECT_EQ(all->CountVertices(), 48);
  EXPECT_FALSE(TEntity::entity_list.Contains(all.get()));
  EXPECT_EQ(all->GetParent(), nullptr);
}

TEST_F(MeshLoadTest, BoneRootedModelCollapsesWhatIsBelowTheBone) {
  B3dWriter w;
  w.Header().Node("skeleton", 0, 1, 0).Begin("BONE").End();
  w.Node("skin", 2, 0, 0).Begin("MESH").Int(-1).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2});
  w.EndAll();
  const std::string path = Write(w);
  EXPECT_EQ(TMesh::LoadAnimMesh(path, nullptr), nullptr);
  ResetEngineLists();
  TMeshPtr m = TMesh::LoadMesh(path, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CountVertices(), 3);
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
}

TEST_F(MeshLoadTest, UnreadableModelGivesNullAndLeavesNothing) {
  B3dWriter w;
  w.Header(100).EndAll();
  const std::string path = Write(w);
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  EXPECT_EQ(TMesh::LoadAnimMesh(path, parent.get()), nullptr);
  EXPECT_EQ(TMesh::LoadMesh(path, parent.get()), nullptr);
  EXPECT_EQ(TModel::last_error, "Invalid b3d file version");
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
  EXPECT_EQ(parent->CountChildren(), 0);
}

// A model may make up to 16384 entities; one more fails, and what was made
// goes again at once.
TEST_F(MeshLoadTest, EntityLimitOfAModel) {
  auto siblings = [](int n) {
    B3dWriter w;
    w.Header().Node("root").Begin("MESH").Int(-1).End();
    for (int i = 1; i < n; ++i) w.Node("c").Begin("MESH").Int(-1).End().End();
    w.EndAll();
    return w;
  };
  TMeshPtr ok = TMesh::LoadMesh(Write(siblings(16384), "ok.b3d"), nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
  const TModel::Result r = TModel::LoadB3D(Write(siblings(16385), "over.b3d"), nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(TModel::last_error, "Invalid b3d file: too many nodes");
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
}

TEST_F(MeshLoadTest, CommandsForwardToTheTypeFunctions) {
  Write(Hierarchy(), "model.b3d");
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  TMeshPtr a = LoadAnimMesh((dir_ / "model.3ds").string(), parent);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetParent(), parent);
  TMeshPtr m = LoadMesh((dir_ / "model.b3d").string(), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CountSurfaces(), 2);
}

TEST_F(MeshLoadTest, FurtherTopLevelNodesAreFoldedToo) {
  B3dWriter w;
  w.Header();
  w.Node("one", 1, 0, 0).Begin("MESH").Int(-1).Vrts({0, 0, 0}).Tris(-1, {0, 0, 0}).End().End();
  w.Node("two", 2, 0, 0).Begin("MESH").Int(-1).Vrts({0, 0, 0}).Tris(-1, {0, 0, 0}).End().End();
  w.EndAll();
  TMeshPtr m = TMesh::LoadMesh(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->CountVertices(), 2);
  EXPECT_FLOAT_EQ(m->GetSurface(1)->VertexX(0), 1.0f);
  EXPECT_FLOAT_EQ(m->GetSurface(1)->VertexX(1), 2.0f);
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
}
