// The B3D model reader: chunks into meshes, surfaces, brushes, the node
// hierarchy, bones, weights and keys; header failures; and bad files of
// every kind failing cleanly with nothing left behind.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "b3d_fixture.h"
#include "engine/animation.h"
#include "engine/bone.h"
#include "engine/model.h"
#include "engine/pivot.h"
#include "engine/texture.h"

namespace {

constexpr float kTol = 1e-5f;
const float kHalfSqrt2 = std::sqrt(0.5f);

// "b" and 3 give "b3". (Built by appending: GCC 12 warns wrongly about
// literal + std::string here.)
std::string Numbered(const char* prefix, int n) {
  std::string s(prefix);
  s.append(std::to_string(n));
  return s;
}

// Stored (z negated) translation of a matrix.
void ExpectTranslation(const TMatrix& m, float x, float y, float z) {
  EXPECT_NEAR(m.grid[3][0], x, kTol);
  EXPECT_NEAR(m.grid[3][1], y, kTol);
  EXPECT_NEAR(m.grid[3][2], z, kTol);
}

}  // namespace

class B3dReaderTest : public B3dTest {};

TEST_F(B3dReaderTest, HeaderTagAndVersion) {
  struct Case {
    const char* what;
    std::string tag;
    int version;
    bool loads;
    const char* error;
  };
  const Case cases[] = {
      {"version 1", "BB3D", 1, true, ""},
      {"version 99", "BB3D", 99, true, ""},
      {"version 100", "BB3D", 100, false, "Invalid b3d file version"},
      {"version 250", "BB3D", 250, false, "Invalid b3d file version"},
      {"negative version", "BB3D", -150, true, ""},  // -150 div 100 = -1
      {"other tag", "BB3E", 1, false, "Invalid b3d file"},
      {"lower case", "bb3d", 1, false, "Invalid b3d file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B3dWriter w;
    w.Begin(c.tag.c_str()).Int(c.version).Node("n").Begin("MESH").Int(-1).EndAll();
    const std::string path = Write(w);
    TMeshPtr m = TModel::LoadAnimB3D(path, nullptr);
    EXPECT_EQ(m != nullptr, c.loads);
    EXPECT_EQ(TModel::last_error, c.error);
    EXPECT_EQ(platform::CurrentDir(), start_dir_);
    EXPECT_EQ(TEntity::entity_list.Count(), c.loads ? 1 : 0);
    ResetEngineLists();
  }
}

TEST_F(B3dReaderTest, MissingFileOrFolderIsNotFound) {
  EXPECT_EQ(TModel::LoadAnimB3D((dir_ / "nothing.b3d").string(), nullptr), nullptr);
  EXPECT_EQ(TModel::last_error, "File not found");
  EXPECT_EQ(TModel::LoadAnimB3D(dir_.string(), nullptr), nullptr);
  EXPECT_EQ(TModel::last_error, "File not found");
  EXPECT_EQ(platform::CurrentDir(), start_dir_);
}

TEST_F(B3dReaderTest, HeaderOnlyLoadsNothing) {
  B3dWriter w;
  w.Header().EndAll();
  const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.root, nullptr);
  EXPECT_EQ(TEntity::entity_list.Count(), 0);
}

// Two brushes; one mesh whose three TRIS chunks make two surfaces: the first
// two chunks share brush 0 and fill one surface, the third (brush 1) starts
// another, and each surface is cut to the pool range it uses.
TEST_F(B3dReaderTest, MeshSurfacesBrushesAndVertexData) {
  B3dWriter w;
  w.Header();
  w.Begin("BRUS").Int(0);
  w.Str("red").Floats({1, 0, 0, 0.5f, 0.25f}).Ints({1, 4});
  w.Str("blue").Floats({0, 0, 1, 1, 0}).Ints({0, 0});
  w.End();
  w.Node("root", 1, 2, 3);
  w.Begin("MESH").Int(1);
  // flags 3: normal and colour; two sets of two values.
  w.Begin("VRTS").Ints({3, 2, 2});
  const float pool[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 6, 7}};
  for (int i = 0; i < 5; ++i) {
    w.Floats({pool[i][0], pool[i][1], pool[i][2]});
    w.Floats({0, 0, -1});                                // normal
    w.Floats({1, 0.5f, 0.25f * static_cast<float>(i), 1});  // colour 0..1
    w.Floats({0.1f * static_cast<float>(i), 0.2f});     // set 0
    w.Floats({0.3f, 0.4f * static_cast<float>(i)});     // set 1
  }
  w.End();
  w.Tris(0, {0, 1, 2});
  w.Tris(0, {0, 2, 3});
  w.Tris(1, {2, 3, 4});
  w.EndAll();

  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->EntityClass(), "Mesh");
  EXPECT_EQ(m->EntityName(), "root");
  EXPECT_VEC3_NEAR(m->EntityX(0), m->EntityY(0), m->EntityZ(0), 1, 2, 3, kTol);
  ExpectTranslation(m->mat, 1, 2, -3);
  EXPECT_EQ(m->anim, 0);
  // MESH's brush 1 painted the entity.
  EXPECT_EQ(m->brush->name, "blue");
  EXPECT_FLOAT_EQ(m->brush->blue, 1.0f);

  ASSERT_EQ(m->CountSurfaces(), 2);
  TSurfacePtr s1 = m->GetSurface(1);
  TSurfacePtr s2 = m->GetSurface(2);
  EXPECT_EQ(s1->CountVertices(), 4);
  EXPECT_EQ(s1->CountTriangles(), 2);
  EXPECT_EQ(s1->vmin, 0);
  EXPECT_EQ(s1->vmax, 3);
  EXPECT_EQ(s1->TriangleVertex(1, 0), 0);
  EXPECT_EQ(s1->TriangleVertex(1, 2), 3);
  EXPECT_EQ(s1->brush->name, "red");
  EXPECT_FLOAT_EQ(s1->brush->alpha, 0.5f);
  EXPECT_FLOAT_EQ(s1->brush->shine, 0.25f);
  EXPECT_EQ(s1->brush->blend, 1);
  EXPECT_EQ(s1->brush->fx, 4);

  // Pool vertices 2..4 renumbered 0..2.
  EXPECT_EQ(s2->CountVertices(), 3);
  EXPECT_EQ(s2->vmin, 2);
  EXPECT_EQ(s2->vmax, 4);
  EXPECT_EQ(s2->TriangleVertex(0, 0), 0);
  EXPECT_EQ(s2->TriangleVertex(0, 1), 1);
  EXPECT_EQ(s2->TriangleVertex(0, 2), 2);
  EXPECT_EQ(s2->brush->name, "blue");
  EXPECT_VEC3_NEAR(s2->VertexX(2), s2->VertexY(2), s2->VertexZ(2), 5, 6, 7, kTol);
  EXPECT_VEC3_NEAR(s2->VertexNX(2), s2->VertexNY(2), s2->VertexNZ(2), 0, 0, -1, kTol);
  // Colour read as 0..1, handed over as 0..255: pool vertex 4 is (1, 0.5, 1).
  EXPECT_NEAR(s2->VertexRed(2), 255.0f, 1e-3f);
  EXPECT_NEAR(s2->VertexGreen(2), 127.5f, 1e-3f);
  EXPECT_NEAR(s2->VertexBlue(2), 255.0f, 1e-3f);
  EXPECT_NEAR(s2->VertexAlpha(2), 1.0f, kTol);
  EXPECT_NEAR(s2->VertexU(2, 0), 0.4f, kTol);
  EXPECT_NEAR(s2->VertexV(2, 0), 0.2f, kTol);
  EXPECT_NEAR(s2->VertexU(2, 1), 0.3f, kTol);
  EXPECT_NEAR(s2->VertexV(2, 1), 1.6f, kTol);
  EXPECT_NEAR(s2->VertexU(0, 0), 0.2f, kTol);  // pool vertex 2

  // Nothing of the reader's working state joins the engine's lists.
  EXPECT_EQ(TEntity::entity_list.Count(), 1);
}

TEST_F(B3dReaderTest, SurfaceIsCutToThePoolRangeItUses) {
  std::vector<float> xyz;
  for (int i = 0; i < 20; ++i) xyz.insert(xyz.end(), {static_cast<float>(i), 0, 0});
  B3dWriter w;
  w.Header().Node("m").Begin("MESH").Int(-1).Vrts(xyz).Tris(-1, {10, 11, 12, 13, 14, 19}).EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->CountSurfaces(), 1);
  TSurfacePtr s = m->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 10);
  EXPECT_EQ(s->vmin, 10);
  EXPECT_EQ(s->vmax, 19);
  EXPECT_EQ(s->vert_coords.size(), 30u);
  EXPECT_EQ(s->TriangleVertex(0, 0), 0);
  EXPECT_EQ(s->TriangleVertex(1, 2), 9);
  EXPECT_FLOAT_EQ(s->VertexX(0), 10.0f);
  EXPECT_FLOAT_EQ(s->VertexX(9), 19.0f);
  // A vertex added later grows the cut arrays.
  EXPECT_EQ(s->AddVertex(1, 2, 3), 10);
  EXPECT_FLOAT_EQ(s->VertexX(9), 19.0f);
  EXPECT_FLOAT_EQ(s->VertexZ(10), 3.0f);
}

TEST_F(B3dReaderTest, TrimVertsLeavesSurfacesWithoutTrianglesOrRange) {
  TSurface s;
  s.AddVertex(1, 0, 0);
  s.AddVertex(2, 0, 0);
  TModel::TrimVerts(s);  // no triangles
  EXPECT_EQ(s.CountVertices(), 2);
  s.AddTriangle(0, 1, 1);
  TModel::TrimVerts(s);  // vmin / vmax never set: no range to cut
  EXPECT_EQ(s.CountVertices(), 2);
  s.vmin = 1;
  s.vmax = 1;
  TModel::TrimVerts(s);
  EXPECT_EQ(s.CountVertices(), 1);
  EXPECT_FLOAT_EQ(s.VertexX(0), 2.0f);
}

// root { a { a1 } b { MESH } }: nodes followed by NODE become plain meshes;
// b's level falls back to 1, so its parent is the root again. The root is
// turned by the file quaternion (cos 45, 0, sin 45, 0), which is a yaw of
// -90: the child at file (1, 0, 0) lands at (0, 0, -1).
TEST_F(B3dReaderTest, NodeHierarchyAndPlacement) {
  B3dWriter w;
  w.Header();
  w.Node("root", 0, 0, 0, kHalfSqrt2, 0, kHalfSqrt2, 0);
  w.Node("a", 1, 0, 0);
  w.Node("a1", 0, 1, 0).Begin("MESH").Int(-1).End().End();
  w.End();
  w.Node("b", 0, 0, 1).Begin("MESH").Int(-1).End().End();
  w.EndAll();
  TPivotPtr holder = TPivot::CreatePivot(nullptr);
  holder->PositionEntity(0, 10, 0, 0);
  TMeshPtr root = TModel::LoadAnimB3D(Write(w), holder.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetParent(), holder);
  EXPECT_NEAR(root->EntityYaw(0), -90.0f, 1e-3f);
  ASSERT_EQ(root->CountChildren(), 2);
  TEntityPtr a = root->GetChild(1);
  TEntityPtr b = root->GetChild(2);
  EXPECT_EQ(a->EntityName(), "a");
  EXPECT_EQ(b->EntityName(), "b");
  EXPECT_EQ(a->EntityClass(), "Mesh");
  EXPECT_EQ(std::dynamic_pointer_cast<TMesh>(a)->CountSurfaces(), 0);
  ASSERT_EQ(a->CountChildren(), 1);
  TEntityPtr a1 = a->GetChild(1);
  EXPECT_EQ(a1->EntityName(), "a1");
  EXPECT_EQ(a1->CountChildren(), 0);
  EXPECT_VEC3_NEAR(a->EntityX(1), a->EntityY(1), a->EntityZ(1), 0, 10, -1, 1e-4f);
  EXPECT_VEC3_NEAR(a1->EntityX(1), a1->EntityY(1), a1->EntityZ(1), 0, 11, -1, 1e-4f);
  // b at file (0, 0, 1) turned by yaw -90 goes to (1, 0, 0).
  EXPECT_VEC3_NEAR(b->EntityX(1), b->EntityY(1), b->EntityZ(1), 1, 10, 0, 1e-4f);
  EXPECT_EQ(TEntity::entity_list.Count(), 5);
}

TEST_F(B3dReaderTest, NormalsAreComputedWhenThePoolHasNone) {
  // Without normals: smoothed once the TRIS run ends, as UpdateNormals would.
  B3dWriter plain;
  plain.Header().Node("m").Begin("MESH").Int(-1);
  plain.Vrts({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).Tris(-1, {0, 2, 3});
  plain.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(plain), nullptr);
  ASSERT_NE(m, nullptr);
  TMeshPtr ref = TMesh::CreateMesh(nullptr);
  TSurfacePtr rs = ref->CreateSurface(nullptr);
  rs->AddVertex(0, 0, 0);
  rs->AddVertex(1, 0, 0);
  rs->AddVertex(1, 1, 0);
  rs->AddVertex(0, 1, 0);
  rs->AddTriangle(0, 1, 2);
  rs->AddTriangle(0, 2, 3);
  ref->UpdateNormals();
  TSurfacePtr s = m->GetSurface(1);
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(std::fabs(s->VertexNZ(v)), 1.0f, kTol);
    EXPECT_VEC3_NEAR(s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v), rs->VertexNX(v),
                     rs->VertexNY(v), rs->VertexNZ(v), kTol);
  }

  // With normals from the file: kept as read.
  B3dWriter given;
  given.Header().Node("m").Begin("MESH").Int(-1).Begin("VRTS").Ints({1, 0, 0});
  for (int i = 0; i < 3; ++i) given.Floats({static_cast<float>(i & 1), static_cast<float>(i >> 1), 0, 0, 1, 0});
  given.End().Tris(-1, {0, 1, 2}).EndAll();
  TMeshPtr g = TModel::LoadAnimB3D(Write(given, "given.b3d"), nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_VEC3_NEAR(g->GetSurface(1)->VertexNX(0), g->GetSurface(1)->VertexNY(0),
                   g->GetSurface(1)->VertexNZ(0), 0, 1, 0, kTol);
}

TEST_F(B3dReaderTest, TextureCoordinateValuesASetLacksKeepTheLastRead) {
  B3dWriter w;
  w.Header();
  w.Node("one").Begin("MESH").Int(-1).Begin("VRTS").Ints({0, 1, 3});
  w.Floats({0, 0, 0, 0.25f, 0.75f, 0.5f}).End().Tris(-1, {0, 0, 0}).End().End();
  // One value per set: v stays 0.75 from the mesh before.
  w.Node("two").Begin("MESH").Int(-1).Begin("VRTS").Ints({0, 1, 1});
  w.Floats({0, 0, 0, 0.125f}).End().Tris(-1, {0, 0, 0}).End().End();
  // Five values per set: the first three are u, v, w; the rest are passed
  // over, so set 1 starts at the sixth value.
  w.Node("three").Begin("MESH").Int(-1).Begin("VRTS").Ints({0, 2, 5});
  w.Floats({0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}).End();
  w.Tris(-1, {0, 0, 0}).EndAll();
  const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.top_level.size(), 3u);
  auto surface = [&](size_t i) {
    return std::dynamic_pointer_cast<TMesh>(r.top_level[i])->GetSurface(1);
  };
  EXPECT_FLOAT_EQ(surface(0)->VertexU(0), 0.25f);
  EXPECT_FLOAT_EQ(surface(0)->VertexV(0), 0.75f);
  EXPECT_FLOAT_EQ(surface(1)->VertexU(0), 0.125f);
  EXPECT_FLOAT_EQ(surface(1)->VertexV(0), 0.75f);
  EXPECT_FLOAT_EQ(surface(2)->VertexU(0, 0), 0.1f);
  EXPECT_FLOAT_EQ(surface(2)->VertexV(0, 0), 0.2f);
  EXPECT_FLOAT_EQ(surface(2)->VertexU(0, 1), 0.6f);
  EXPECT_FLOAT_EQ(surface(2)->VertexV(0, 1), 0.7f);
}

TEST_F(B3dReaderTest, ListEntryThatSpellsATagEndsTheList) {
  // The texture name starts with "MESH": the list ends there and the bytes
  // are read as a MESH chunk (length "abcd", brush id -1); the rest of the
  // entry is passed over byte by byte.
  B3dWriter w;
  w.Header().Begin("TEXS").Str("MESHabcd\xff\xff\xff\xff").Ints({1, 2}).Floats({0, 0, 1, 1, 0});
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->EntityName(), "");
  EXPECT_EQ(m->CountSurfaces(), 0);
  EXPECT_EQ(TTexture::texture_list.Count(), 0);
}

TEST_F(B3dReaderTest, FiveBonesOnOneVertexKeepTheFourHeaviest) {
  B3dWriter w;
  w.Header().Node("root").Begin("MESH").Int(-1);
  w.Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End();
  w.Begin("ANIM").Ints({0, 0}).Float(30).End();
  // Weights 0.1, 0.4, 0.2, 0.3, 0.1 on vertex 0: slots become bones
  // 2, 4, 3, 1; the fifth equals the fourth slot's weight and is dropped.
  const float weights[5] = {0.1f, 0.4f, 0.2f, 0.3f, 0.1f};
  for (int b = 0; b < 5; ++b) {
    w.Node(Numbered("b", b + 1)).Begin("BONE").Int(0).Float(weights[b]).End().End();
  }
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->anim_surf_list.Count(), 1);
  const TSurface& a = *m->anim_surf_list.First();
  EXPECT_EQ(a.vert_bone1_no[0], 2);
  EXPECT_EQ(a.vert_bone2_no[0], 4);
  EXPECT_EQ(a.vert_bone3_no[0], 3);
  EXPECT_EQ(a.vert_bone4_no[0], 1);
  EXPECT_FLOAT_EQ(a.vert_weight1[0], 0.4f);
  EXPECT_FLOAT_EQ(a.vert_weight2[0], 0.3f);
  EXPECT_FLOAT_EQ(a.vert_weight3[0], 0.2f);
  EXPECT_FLOAT_EQ(a.vert_weight4[0], 0.1f);
  EXPECT_EQ(a.vert_bone1_no[1], 0);
  ASSERT_EQ(m->bones.size(), 5u);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(m->bones[b]->EntityName(), Numbered("b", b + 1));
}

// root { MESH, ANIM 10, hip { BONE, KEYS, KEYS, knee { BONE, KEYS } } }
TEST_F(B3dReaderTest, BonesKeysAndRestMatrices) {
  B3dWriter w;
  w.Header().Node("root").Begin("MESH").Int(-1);
  w.Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End();
  w.Begin("ANIM").Ints({0, 10}).Float(30).End();
  w.Node("hip", 0, 1, 2);
  w.Begin("BONE").Int(0).Float(1).Int(1).Float(0.5f).End();
  w.Begin("KEYS").Int(1).Int(0).Floats({0, 1, 2}).Int(10).Floats({4, 1, 2}).End();
  w.Begin("KEYS").Int(4).Int(5).Floats({kHalfSqrt2, 0, kHalfSqrt2, 0.5f}).End();
  w.Node("knee", 0, -1, 0);
  w.Begin("BONE").Int(2).Float(1).End();
  w.Begin("KEYS").Int(1).Int(0).Floats({0, -1, 0}).End();
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->anim, 1);
  EXPECT_EQ(m->anim_seqs_first[0], 0);
  EXPECT_EQ(m->anim_seqs_last[0], 10);
  ASSERT_EQ(m->anim_surf_list.Count(), 1);
  const TSurface& a = *m->anim_surf_list.First();
  EXPECT_EQ(a.no_verts, 3);
  EXPECT_EQ(a.vert_bone1_no.size(), 4u);  // no_verts + 1
  EXPECT_EQ(a.vmin, 0);
  EXPECT_EQ(a.vmax, 2);
  EXPECT_EQ(a.vert_bone1_no[0], 1);
  EXPECT_EQ(a.vert_bone1_no[1], 1);
  EXPECT_FLOAT_EQ(a.vert_weight1[1], 0.5f);
  EXPECT_EQ(a.vert_bone1_no[2], 2);

  ASSERT_EQ(m->bones.size(), 2u);
  TBonePtr hip = m->bones[0];
  TBonePtr knee = m->bones[1];
  EXPECT_EQ(hip->EntityClass(), "Bone");
  EXPECT_EQ(hip->EntityName(), "hip");
  EXPECT_EQ(hip->GetParent(), m);
  EXPECT_EQ(knee->GetParent(), hip);
  EXPECT_TRUE(TEntity::entity_list.Contains(hip.get()));
  EXPECT_EQ(TEntity::entity_list.Count(), 3);
  EXPECT_FLOAT_EQ(hip->n_pz, -2.0f);
  EXPECT_FLOAT_EQ(hip->n_qw, 1.0f);

  ASSERT_NE(hip->keys, nullptr);
  const TAnimationKeys& k = *hip->keys;
  EXPECT_EQ(k.frames, 10);
  EXPECT_EQ(k.flags.size(), 11u);
  EXPECT_EQ(k.flags[0], 1);
  EXPECT_EQ(k.flags[5], 4);
  EXPECT_EQ(k.flags[10], 1);
  EXPECT_EQ(k.flags[3], 0);
  EXPECT_FLOAT_EQ(k.px[10], 4.0f);
  EXPECT_FLOAT_EQ(k.pz[10], -2.0f);  // z negated
  EXPECT_FLOAT_EQ(k.qw[5], -kHalfSqrt2);  // w and z negated
  EXPECT_FLOAT_EQ(k.qy[5], kHalfSqrt2);
  EXPECT_FLOAT_EQ(k.qz[5], -0.5f);

  // Rest matrices in the owner's space: hip at (0, 1, -2) stored; the knee
  // below it at (0, 0, -2); inv_mat undoes each.
  ExpectTranslation(hip->mat, 0, 1, -2);
  ExpectTranslation(hip->inv_mat, 0, -1, 2);
  ExpectTranslation(knee->mat, 0, 0, -2);
  ExpectTranslation(knee->inv_mat, 0, 0, 2);
  EXPECT_FLOAT_EQ(knee->inv_mat.grid[0][0], 1.0f);
}

TEST_F(B3dReaderTest, BoneAtTheRootLoadsButIsNotReturned) {
  B3dWriter w;
  w.Header().Node("skeleton").Begin("BONE").End().EndAll();
  TPivotPtr holder = TPivot::CreatePivot(nullptr);
  EXPECT_EQ(TModel::LoadAnimB3D(Write(w), holder.get()), nullptr);
  EXPECT_EQ(TModel::last_error, "");
  EXPECT_EQ(holder->CountChildren(), 0);  // a bone root is not attached
  ASSERT_EQ(TEntity::entity_list.Count(), 2);
  EXPECT_EQ(TEntity::entity_list.Last()->EntityClass(), "Bone");
}

TEST_F(B3dReaderTest, NameWithoutFolderKeepsTheCurrentDirectory) {
  B3dWriter w;
  w.Header().Node("n").Begin("MESH").Int(-1).EndAll();
  Write(w, "plain.b3d");
  ASSERT_TRUE(platform::ChangeDir(dir_.string()));
  const std::string here = platform::CurrentDir();
  EXPECT_NE(TModel::LoadAnimB3D("plain.b3d", nullptr), nullptr);
  EXPECT_EQ(platform::CurrentDir(), here);
}

// Files that are cut short anywhere either load what stands before the cut
// (a list may end at the end of the file) or fail with nothing left behind.
TEST_F(B3dReaderTest, TruncatedFilesFailCleanlyAtEveryCut) {
  B3dWriter w;
  w.Header();
  w.Begin("TEXS").Str("absent.png").Ints({1, 2}).Floats({0, 0, 1, 1, 0}).End();
  w.Begin("BRUS").Int(1).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 0}).End();
  w.Node("root").Begin("MESH").Int(0);
  w.Begin("VRTS").Ints({1, 1, 2});
  for (int i = 0; i < 3; ++i) w.Floats({static_cast<float>(i), 1, 2, 0, 0, 1, 0.5f, 0.5f});
  w.End().Tris(0, {0, 1, 2}).End();
  w.Begin("ANIM").Ints({0, 4}).Float(30).End();
  w.Node("bone", 0, 1, 0).Begin("BONE").Int(0).Float(1).Int(1).Float(0.5f).End();
  w.Begin("KEYS").Int(5).Int(0).Floats({0, 1, 0, 1, 0, 0, 0}).Int(4).Floats({2, 1, 0, 1, 0, 0, 0});
  w.EndAll();
  const std::vector<uint8_t> full = w.bytes;

  TPivotPtr holder = TPivot::CreatePivot(nullptr);
  const std::string cut_path = (dir_ / "cut.b3d").string();
  int failed = 0, loaded = 0;
  for (size_t n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut at " << n << " of " << full.size());
    Write(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)), "cut.b3d");
    const TModel::Result r = TModel::LoadB3D(cut_path, holder.get());
    EXPECT_EQ(platform::CurrentDir(), start_dir_);
    if (!r.ok) {
      ++failed;
      EXPECT_FALSE(TModel::last_error.empty());
      EXPECT_EQ(r.root, nullptr);
      EXPECT_EQ(TEntity::entity_list.Count(), 1) << "only the holder remains";
      EXPECT_EQ(holder->CountChildren(), 0);
    } else {
      ++loaded;
      for (const TEntityPtr& e : r.top_level) e->FreeEntity();
      EXPECT_EQ(TEntity::entity_list.Count(), 1);
    }
    if (n < 12) {
      EXPECT_FALSE(r.ok) << "a cut header never loads";
    }
    if (n == full.size()) {
      EXPECT_TRUE(r.ok);
      ASSERT_NE(r.root, nullptr);
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(loaded, 0);
}

// Bad input of every kind: the expected error (a fragment), or "" for a
// file that loads.
TEST_F(B3dReaderTest, MalformedFilesFailOrFallBackCleanly) {
  struct Case {
    const char* what;
    std::function<void(B3dWriter&)> body;  // after the header
    const char* error;
  };
  auto mesh3 = [](B3dWriter& w) { w.Node("m").Begin("MESH").Int(-1).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}); };
  auto nested = [](int depth) {
    return [depth](B3dWriter& w) {
      for (int i = 0; i < depth; ++i) w.Node(Numbered("n", i));
      w.Begin("MESH").Int(-1);
    };
  };
  const Case cases[] = {
      {"triangle past the pool", [&](B3dWriter& w) { mesh3(w); w.Tris(-1, {0, 1, 3}); },
       "triangle vertex out of range"},
      {"negative triangle index", [&](B3dWriter& w) { mesh3(w); w.Tris(-1, {0, -1, 2}); },
       "triangle vertex out of range"},
      {"triangles without a mesh", [](B3dWriter& w) { w.Tris(-1, {0, 0, 0}); },
       "triangles without a mesh"},
      {"100 nested nodes", nested(100), ""},
      {"101 nested nodes", nested(101), "nested too deeply"},
      {"negative frame count", [&](B3dWriter& w) { mesh3(w); w.Begin("ANIM").Ints({0, -1}).Float(1).End(); },
       "frame count"},
      {"absurd frame count", [&](B3dWriter& w) { mesh3(w); w.Begin("ANIM").Ints({0, 2000000}).Float(1).End(); },
       "frame count"},
      {"absurd texture id count",
       [](B3dWriter& w) { w.Begin("BRUS").Int(0x7fffffff).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 1, 2}).End(); },
       "unexpected end of file"},
      {"absurd set count without values",
       [](B3dWriter& w) { w.Node("m").Begin("MESH").Int(-1).Begin("VRTS").Ints({0, 0x7fffffff, 0}).Floats({1, 2, 3}).End().Tris(-1, {0, 0, 0}); },
       ""},
      {"absurd values per set",
       [](B3dWriter& w) { w.Node("m").Begin("MESH").Int(-1).Begin("VRTS").Ints({0, 1, 0x7fffffff}).Floats({1, 2, 3, 4}).End(); },
       "unexpected end of file"},
      {"string without its end", [](B3dWriter& w) { w.Begin("NODE").Raw("name"); }, "unexpected end of file"},
      {"brush and texture ids out of range",
       [&](B3dWriter& w) {
         w.Begin("BRUS").Int(2).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 7, -3}).End();
         w.Node("m").Begin("MESH").Int(9).Vrts({0, 0, 0}).Tris(5, {0, 0, 0}).Tris(-7, {0, 0, 0});
       },
       ""},
      {"bone before any mesh",
       [](B3dWriter& w) { w.Node("b").Begin("BONE").Int(0).Float(1).End().Begin("KEYS").Int(1).Int(0).Floats({1, 2, 3}).End(); },
       ""},
      {"keys outside the frames",
       [&](B3dWriter& w) {
         mesh3(w);
         w.Tris(-1, {0, 1, 2}).Begin("ANIM").Ints({0, 10}).Float(1).End();
         w.Node("b").Begin("BONE").End().Begin("KEYS").Int(1).Int(99).Floats({1, 2, 3}).Int(-1).Floats({1, 2, 3}).End();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B3dWriter w;
    w.Header();
    c.body(w);
    w.EndAll();
    const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
    if (*c.error == '\0') {
      EXPECT_TRUE(r.ok) << TModel::last_error;
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_NE(TModel::last_error.find(c.error), std::string::npos) << TModel::last_error;
      EXPECT_EQ(TEntity::entity_list.Count(), 0);
    }
    ResetEngineLists();
  }
}

TEST_F(B3dReaderTest, OutOfRangeIdsPaintNothingAndKeysOutsideFramesAreDropped) {
  B3dWriter w;
  w.Header();
  w.Begin("BRUS").Int(2).Str("b").Floats({0.5f, 1, 1, 1, 0}).Ints({0, 0, 7, -3}).End();
  w.Node("m").Begin("MESH").Int(9).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(5, {0, 1, 2}).Tris(0, {0, 1, 2}).End();
  w.Begin("ANIM").Ints({0, 3}).Float(1).End();
  w.Node("b").Begin("BONE").End();
  w.Begin("KEYS").Int(1).Int(3).Floats({1, 2, 3}).Int(4).Floats({9, 9, 9}).Int(-1).Floats({9, 9, 9});
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->brush->red, 1.0f);  // mesh brush 9 does not exist
  ASSERT_EQ(m->CountSurfaces(), 2);
  EXPECT_FLOAT_EQ(m->GetSurface(1)->brush->red, 1.0f);
  const TBrush& b = *m->GetSurface(2)->brush;
  EXPECT_FLOAT_EQ(b.red, 0.5f);
  EXPECT_EQ(b.no_texs, 2);
  EXPECT_EQ(b.tex[0], nullptr);  // texture 7 and -3: none
  ASSERT_EQ(m->bones.size(), 1u);
  const TAnimationKeys& k = *m->bones[0]->keys;
  ASSERT_EQ(k.flags.size(), 4u);
  EXPECT_EQ(k.flags[3], 1);
  EXPECT_FLOAT_EQ(k.px[3], 1.0f);
  EXPECT_EQ(k.flags[0], 0);
}

// KEYS after a node that has no BONE belong to no bone: they are read and
// dropped, and the bone before is not finished twice.
TEST_F(B3dReaderTest, KeysOfANodeWithoutBoneAreIgnored) {
  B3dWriter w;
  w.Header().Node("root").Begin("MESH").Int(-1).Vrts({0, 0, 0}).Tris(-1, {0, 0, 0}).End();
  w.Begin("ANIM").Ints({0, 2}).Float(1).End();
  w.Node("bone").Begin("BONE").End().Begin("KEYS").Int(1).Int(1).Floats({1, 1, 1}).End().End();
  w.Node("other").Begin("KEYS").Int(1).Int(2).Floats({5, 5, 5}).End().End();
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->bones.size(), 1u);
  const TBonePtr bone = m->bones[0];
  EXPECT_EQ(TEntity::entity_list.Remove(bone.get()), 1) << "listed once";
  EXPECT_EQ(bone->keys->flags[1], 1);
  EXPECT_EQ(bone->keys->flags[2], 0);
}

// A pool of 60000 vertices and triangles that span all of it: every surface
// keeps the whole range, and the load stops at its memory limit instead of
// growing without bound.
TEST_F(B3dReaderTest, SurfacesThatEachKeepAHugePoolHitTheMemoryLimit) {
  B3dWriter w;
  w.Header().Node("m").Begin("MESH").Int(-1).Begin("VRTS").Ints({1, 0, 0});
  for (int i = 0; i < 60000; ++i) w.Floats({static_cast<float>(i), 0, 0, 0, 1, 0});
  w.End();
  for (int s = 0; s < 200; ++s) w.Tris(s, {0, 59999, 1});
  w.EndAll();
  const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(TModel::last_error, "Invalid b3d file: model too large");
  EXPECT_EQ(TEntity::entity_list.Count(), 0);
}

// 20000 one-vertex surfaces with anim surfaces, then a bone naming the same
// vertex 20000 times: every entry would be tested against every anim
// surface; the load stops at its work limit.
TEST_F(B3dReaderTest, WeightsOverVeryManySurfacesHitTheWorkLimit) {
  B3dWriter w;
  w.Header().Node("m").Begin("MESH").Int(-1).Begin("VRTS").Ints({1, 0, 0}).Floats({0, 0, 0, 0, 1, 0}).End();
  for (int s = 0; s < 20000; ++s) w.Tris(s, {0, 0, 0});
  w.End().Begin("ANIM").Ints({0, 1}).Float(1).End();
  w.Node("b").Begin("BONE");
  for (int i = 0; i < 20000; ++i) w.Int(0).Float(0.5f);
  w.EndAll();
  const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(TModel::last_error, "Invalid b3d file: model too complex");
  EXPECT_EQ(TEntity::entity_list.Count(), 0);
}

// A pool without normals smooths the whole mesh at the end of every TRIS
// run; thousands of runs (split by empty chunks) would make that quadratic,
// and the load stops at its work limit.
TEST_F(B3dReaderTest, NormalsOverVeryManyRunsHitTheWorkLimit) {
  B3dWriter w;
  w.Header().Node("m").Begin("MESH").Int(-1).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0});
  for (int s = 0; s < 20000; ++s) w.Tris(s, {0, 1, 2}).Begin("TEXS").End();
  w.EndAll();
  const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(TModel::last_error, "Invalid b3d file: model too complex");
  EXPECT_EQ(TEntity::entity_list.Count(), 0);
}

// Every bone finished under a new mesh grows that mesh's bones array to the
// bone count: alternating meshes and bones would need quadratic memory.
TEST_F(B3dReaderTest, BonesArraysOfManyMeshesHitTheMemoryLimit) {
  B3dWriter w;
  w.Header();
  for (int i = 0; i < 20000; ++i) w.Begin("MESH").Int(-1).End().Begin("BONE").End();
  w.EndAll();
  const TModel::Result r = TModel::LoadB3D(Write(w), nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(TModel::last_error, "Invalid b3d file: model too large");
  EXPECT_EQ(TEntity::entity_list.Count(), 0);
}

// A repeated ANIM chunk adds anim surfaces only for surfaces that have none.
TEST_F(B3dReaderTest, RepeatedAnimAddsNoSecondAnimSurfaces) {
  B3dWriter w;
  w.Header().Node("m").Begin("MESH").Int(-1).Vrts({0, 0, 0}).Tris(-1, {0, 0, 0}).End();
  for (int i = 0; i < 3; ++i) w.Begin("ANIM").Ints({0, 5 + i}).Float(1).End();
  w.EndAll();
  TMeshPtr m = TModel::LoadAnimB3D(Write(w), nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->anim_surf_list.Count(), 1);
  EXPECT_EQ(m->anim_seqs_last[0], 7);
}

// Bytes of a valid animated model changed at random (a fixed sequence):
// whatever the damage, the load ends, restores the folder, and either
// succeeds or leaves nothing behind; a loaded model can be animated.
TEST_F(B3dReaderTest, DamagedFilesNeverBreakTheReader) {
  B3dWriter w;
  w.Header();
  w.Begin("BRUS").Int(1).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 0}).End();
  w.Node("root", 1, 2, 3, 1, 0, 0, 0).Begin("MESH").Int(0);
  w.Begin("VRTS").Ints({3, 1, 2});
  for (int i = 0; i < 4; ++i) {
    w.Floats({static_cast<float>(i), 1, 2, 0, 0, 1, 1, 1, 1, 1, 0.5f, 0.5f});
  }
  w.End().Tris(0, {0, 1, 2}).Tris(-1, {1, 2, 3}).End();
  w.Begin("ANIM").Ints({0, 6}).Float(30).End();
  w.Node("hip", 0, 1, 0).Begin("BONE").Int(0).Float(1).Int(1).Float(0.5f).Int(3).Float(0.7f).End();
  w.Begin("KEYS").Int(5).Int(0).Floats({0, 1, 0, 1, 0, 0, 0}).Int(6).Floats({2, 1, 0, 0, 0, 1, 0});
  w.End();
  w.Node("knee", 0, 1, 0).Begin("BONE").Int(2).Float(1).End().Begin("KEYS").Int(1).Int(3).Floats({1, 1, 1});
  w.EndAll();
  const std::vector<uint8_t> good = w.bytes;

  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  const std::string path = (dir_ / "damaged.b3d").string();
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = good;
    const uint32_t changes = 1 + next(4);
    for (uint32_t c = 0; c < changes; ++c) {
      const size_t at = 12 + next(static_cast<uint32_t>(bytes.size() - 12));
      switch (next(3)) {
        case 0: bytes[at] = static_cast<uint8_t>(next(256)); break;       // any byte
        case 1: bytes[at] ^= static_cast<uint8_t>(1u << next(8)); break;  // one bit
        default: bytes[at] = 0xff; break;                                 // big counts
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    Write(bytes, "damaged.b3d");
    const TModel::Result r = TModel::LoadB3D(path, nullptr);
    ASSERT_EQ(platform::CurrentDir(), start_dir_);
    if (!r.ok) {
      ASSERT_EQ(TEntity::entity_list.Count(), 0);
      continue;
    }
    if (auto m = std::dynamic_pointer_cast<TMesh>(r.root)) {
      for (float f : {-1.0f, 0.0f, 2.5f, 6.0f, 9.0f}) TAnimation::AnimateMesh(m.get(), f, 0, 6);
      TAnimation::AnimateMesh2(m.get(), 0.5f, 0, 6);
    }
    TModel::ReleaseEntities(r.entities);
    ASSERT_EQ(TEntity::entity_list.Count(), 0);
  }
}
