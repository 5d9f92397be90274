// Collision and pick settings of entities, collision rules, impact getters,
// the collision tree holder and the bounding sphere. GL-free.

#include <cmath>
#include <vector>

#include "collision/col_mesh.h"
#include "collision_test_support.h"
#include "engine/collision_impact.h"
#include "engine/collision_pair.h"
#include "engine/commands_collision.h"

namespace {

// The entities of a collision type's list, in list order.
std::vector<TEntity*> TypeMembers(int type) {
  std::vector<TEntity*> out;
  // The type is used straight as an index into type_lists, so it must lie within that table; a
  // type whose slot holds no list yields an empty vector.
  if (type_lists[type]) {
    for (const TEntityPtr& e : *type_lists[type]) out.push_back(e.get());
  }
  return out;
}

// Copies pickable_list in its own order, so a test can check both membership and order against a
// vector literal.
std::vector<TEntity*> Pickables() {
  std::vector<TEntity*> out;
  for (const TEntityPtr& e : pickable_list) out.push_back(e.get());
  return out;
}

// Appends a hand-made impact with only x, the hit entity and triangle 7 set, so the getters can be
// tested without running a collision pass.
void AddImpact(TEntity& e, float x, const TEntityPtr& hit) {
  auto c = std::make_shared<TCollisionImpact>();
  c->x = x;
  c->ent = hit;
  c->tri = 7;
  e.collision.push_back(c);
  // The getters take the count from no_collisions, so it is raised together with the stored list
  // to keep the two in step.
  ++e.no_collisions;
}

}  // namespace

using CollisionSettingsTest = CollisionTest;

TEST_F(CollisionSettingsTest, EntityTypeMovesBetweenListsAndResetsTheOldPosition) {
  // The parent at x = 10 makes the world position differ from the local one, which shows that
  // old_x holds the world value: local (1, 2, 3) becomes (11, 2, 3).
  TEntityPtr parent = PivotAt(10.0f, 0.0f, 0.0f);
  TEntityPtr e = TPivot::CreatePivot(parent.get());
  TEntityPtr other = PivotAt(0.0f, 0.0f, 0.0f);
  other->EntityType(3, 0);

  e->PositionEntity(1.0f, 2.0f, 3.0f, 0);  // world (11, 2, 3)
  EXPECT_EQ(EntityType(e, 3, 0), 0);
  // e joins list 3 after other, so lists keep the order in which entities joined.
  EXPECT_EQ(TypeMembers(3), (std::vector<TEntity*>{other.get(), e.get()}));
  EXPECT_VEC3_NEAR(e->old_x, e->old_y, e->old_z, 11.0f, 2.0f, 3.0f, 1e-6f);

  e->PositionEntity(4.0f, 5.0f, 6.0f, 0);
  // Changing the type takes e out of list 3 and resets its old position to the current world
  // place, 10 + 4 = 14 on x.
  e->EntityType(5, 0);
  EXPECT_EQ(TypeMembers(3), (std::vector<TEntity*>{other.get()}));
  EXPECT_EQ(TypeMembers(5), (std::vector<TEntity*>{e.get()}));
  EXPECT_VEC3_NEAR(e->old_x, e->old_y, e->old_z, 14.0f, 5.0f, 6.0f, 1e-6f);

  e->EntityType(5, 0);  // same type: still one entry
  EXPECT_EQ(TypeMembers(5).size(), 1u);

  e->PositionEntity(7.0f, 8.0f, 9.0f, 0);
  // Type 0 empties e out of every list but still resets the old position, here to (17, 8, 9).
  e->EntityType(0, 0);
  EXPECT_TRUE(TypeMembers(5).empty());
  EXPECT_EQ(GetEntityType(e), 0);
  EXPECT_VEC3_NEAR(e->old_x, e->old_y, e->old_z, 17.0f, 8.0f, 9.0f, 1e-6f);
  EXPECT_FALSE(type_lists[0]);  // type 0 never gets a list
}

TEST_F(CollisionSettingsTest, EntityTypeRecursesOnlyWithOne) {
  TEntityPtr root = PivotAt(0.0f, 0.0f, 0.0f);
  TEntityPtr child = TPivot::CreatePivot(root.get());
  TEntityPtr grandchild = TPivot::CreatePivot(child.get());
  TEntityPtr second = TPivot::CreatePivot(root.get());

  // A recursive flag of 2 is not taken as recursive, so only the root joins list 4.
  root->EntityType(4, 2);  // only 1 means recursive
  EXPECT_EQ(TypeMembers(4), (std::vector<TEntity*>{root.get()}));
  EXPECT_EQ(child->GetEntityType(), 0);

  // The recursive call moves the root out of list 4 and adds root, child, grandchild and second in
  // depth-first order.
  root->EntityType(6, 1);  // depth-first, children in order
  EXPECT_EQ(TypeMembers(6),
            (std::vector<TEntity*>{root.get(), child.get(), grandchild.get(), second.get()}));
  EXPECT_TRUE(TypeMembers(4).empty());
}

TEST_F(CollisionSettingsTest, EntityTypeOutsideTheTypesChangesNothing) {
  TEntityPtr e = PivotAt(1.0f, 0.0f, 0.0f);
  e->EntityType(7, 0);
  e->PositionEntity(2.0f, 0.0f, 0.0f, 0);
  // Each bad type returns 0 and leaves the type, the list and old_x unchanged: old_x stays 1 from
  // the earlier EntityType call even though the entity has since moved to x = 2.
  for (int bad : {100, -1, 1000000}) {
    EXPECT_EQ(e->EntityType(bad, 1), 0);
    EXPECT_EQ(e->GetEntityType(), 7);
    EXPECT_EQ(TypeMembers(7), (std::vector<TEntity*>{e.get()}));
    EXPECT_EQ(e->old_x, 1.0f);
  }
}

TEST_F(CollisionSettingsTest, RadiusAndBox) {
  struct Case {
    float rx, ry, want_x, want_y;
  };
  // A zero y radius takes the x radius, so (2, 0) gives (2, 2); any other pair is stored as given.
  const Case cases[] = {{2.0f, 0.0f, 2.0f, 2.0f}, {2.0f, 1.0f, 2.0f, 1.0f}, {0.5f, 3.0f, 0.5f, 3.0f}};
  TEntityPtr e = PivotAt(0.0f, 0.0f, 0.0f);
  // A new pivot starts with both radii at 1.
  EXPECT_EQ(e->radius_x, 1.0f);
  EXPECT_EQ(e->radius_y, 1.0f);
  for (const Case& c : cases) {
    EXPECT_EQ(EntityRadius(e, c.rx, c.ry), 0);
    EXPECT_EQ(e->radius_x, c.want_x);
    EXPECT_EQ(e->radius_y, c.want_y);
  }
  EXPECT_EQ(EntityBox(e, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f), 0);
  EXPECT_EQ(std::vector<float>({e->box_x, e->box_y, e->box_z, e->box_w, e->box_h, e->box_d}),
            std::vector<float>({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}));
}

TEST_F(CollisionSettingsTest, PickModeKeepsOneListEntry) {
  TEntityPtr a = PivotAt(0.0f, 0.0f, 0.0f);
  TEntityPtr b = PivotAt(0.0f, 0.0f, 0.0f);
  // b joins the pick list before a, so it stays ahead of a from then on.
  EXPECT_EQ(EntityPickMode(b, 3, 0), 0);
  a->EntityPickMode(2, 1);
  EXPECT_EQ(a->obscurer, 1);
  // Setting a's mode again keeps a single entry for a and clears the obscurer flag to 0.
  a->EntityPickMode(1, 0);
  EXPECT_EQ(Pickables(), (std::vector<TEntity*>{b.get(), a.get()}));
  EXPECT_EQ(a->pick_mode, 1);
  EXPECT_EQ(a->obscurer, 0);
  b->EntityPickMode(0, 0);
  EXPECT_EQ(Pickables(), (std::vector<TEntity*>{a.get()}));
  // Leaving with mode 0 and coming back puts b at the end, behind a.
  b->EntityPickMode(2, 0);  // rejoins at the end
  EXPECT_EQ(Pickables(), (std::vector<TEntity*>{a.get(), b.get()}));
  // Freeing an entity also takes it off the pick list.
  a->FreeEntity();
  EXPECT_EQ(Pickables(), (std::vector<TEntity*>{b.get()}));
}

TEST_F(CollisionSettingsTest, ImpactGettersGiveNeutralValuesOutsideTheRange) {
  TEntityPtr e = PivotAt(0.0f, 0.0f, 0.0f);
  TEntityPtr hit = PivotAt(0.0f, 0.0f, 0.0f);
  // Impact numbers start at 1, so impact 2 is the one with x = 6.5.
  AddImpact(*e, 4.5f, hit);
  AddImpact(*e, 6.5f, hit);
  EXPECT_EQ(CountCollisions(e), 2);
  EXPECT_EQ(CollisionX(e, 2), 6.5f);
  EXPECT_EQ(CollisionEntity(e, 1), hit);
  EXPECT_EQ(CollisionTriangle(e, 1), 7);
  // Index 0, a negative index and one past the count all give zero or null.
  for (int bad : {0, -1, 3}) {
    EXPECT_EQ(CollisionX(e, bad), 0.0f) << bad;
    EXPECT_EQ(CollisionNY(e, bad), 0.0f) << bad;
    EXPECT_EQ(CollisionTime(e, bad), 0.0f) << bad;
    EXPECT_EQ(CollisionEntity(e, bad), nullptr) << bad;
    EXPECT_EQ(CollisionSurface(e, bad), nullptr) << bad;
    EXPECT_EQ(CollisionTriangle(e, bad), 0) << bad;
  }
  // A count above the stored impacts does not read past them.
  e->no_collisions = 5;
  // With the count forced to 5 but only two impacts stored, index 4 still gives 0.
  EXPECT_EQ(CollisionX(e, 4), 0.0f);

  e->PositionEntity(3.0f, 0.0f, 0.0f, 0);
  // ResetEntity clears both the impact list and its count and sets the old position to the current
  // x = 3.
  EXPECT_EQ(ResetEntity(e), 0);
  EXPECT_EQ(e->CountCollisions(), 0);
  EXPECT_TRUE(e->collision.empty());
  EXPECT_EQ(e->old_x, 3.0f);
}

TEST_F(CollisionSettingsTest, EntityCollidedLooksBothWays) {
  TEntityPtr a = PivotAt(0.0f, 0.0f, 0.0f);
  TEntityPtr b = PivotAt(0.0f, 0.0f, 0.0f);
  TEntityPtr c = PivotAt(0.0f, 0.0f, 0.0f);
  a->EntityType(1, 0);
  b->EntityType(2, 0);
  c->EntityType(2, 0);
  // Only a stores an impact, so c is found either directly from a or by looking through the type-1
  // entities' impacts.
  AddImpact(*a, 0.0f, c);  // only a recorded the hit, on c (type 2)
  EXPECT_EQ(EntityCollided(a, 2), c);
  EXPECT_EQ(c->EntityCollided(1), a);  // found through a's impacts
  // b has type 2 but no impact names it, so the search finds nothing.
  EXPECT_EQ(b->EntityCollided(1), nullptr);
  EXPECT_EQ(a->EntityCollided(3), nullptr);
  // Types outside the table give null rather than reading a list that does not exist.
  EXPECT_EQ(a->EntityCollided(100), nullptr);  // no list to read past
  EXPECT_EQ(a->EntityCollided(-1), nullptr);
}

TEST_F(CollisionSettingsTest, ImpactsDoNotKeepFreedEntitiesAlive) {
  std::weak_ptr<TEntity> wa, wb;
  {
    TEntityPtr a = PivotAt(0.0f, 0.0f, 0.0f);
    TEntityPtr b = PivotAt(0.0f, 0.0f, 0.0f);
    // a and b name each other in their impacts; once both are freed and the scope ends, both weak
    // pointers must expire.
    AddImpact(*a, 0.0f, b);
    AddImpact(*b, 0.0f, a);
    wa = a;
    wb = b;
    a->FreeEntity();
    b->FreeEntity();
  }
  EXPECT_TRUE(wa.expired());
  EXPECT_TRUE(wb.expired());
}

TEST_F(CollisionSettingsTest, CollisionsReplacesTheRuleOfAPairInPlace) {
  // Flattens rule_list into rows of {source, target, method, response} in list order.
  auto rules = [] {
    std::vector<std::vector<int>> out;
    for (const TCollisionPairPtr& r : rule_list)
      out.push_back({r->src_type, r->des_type, r->col_method, r->response});
    return out;
  };
  EXPECT_EQ(Collisions(1, 2, 2, 2), 0);
  Collisions(3, 3, 3, 3);
  // A second rule for the pair 1 -> 2 overwrites the first one where it stands instead of being
  // appended, so it stays first.
  Collisions(1, 2, 1, 1);
  Collisions(2, 1, 2, 2);
  // No range check is made: the type 150, the type -4 and the method and response 9 are kept as
  // passed.
  Collisions(150, -4, 9, 9);  // stored as given
  EXPECT_EQ(rules(), (std::vector<std::vector<int>>{
                         {1, 2, 1, 1}, {3, 3, 3, 3}, {2, 1, 2, 2}, {150, -4, 9, 9}}));
  EXPECT_EQ(ClearCollisions(), 0);
  EXPECT_TRUE(rules().empty());
}

TEST_F(CollisionSettingsTest, BoundingSphere) {
  TEntityPtr pivot = PivotAt(1.0f, 2.0f, 3.0f);
  // The cull radius is stored negated, yet the bounding sphere reports 4, centred on the pivot's
  // position.
  pivot->MeshCullRadius(4.0f);  // stored as -4
  float x = 0, y = 0, z = 0, r = 0;
  EXPECT_EQ(pivot->BoundingSphereNew(x, y, z, r), 0);
  EXPECT_VEC3_NEAR(x, y, z, 1.0f, 2.0f, 3.0f, 1e-6f);
  EXPECT_EQ(r, 4.0f);

  // Cube moved to 0..2 on x: local centre (1, 0, 0), cull radius from the
  // half extent 1: sqrt(3). Placed at (5, 0, 0) with scale (1, 3, 2): centre
  // (6, 0, 0), radius sqrt(3) * 3 (the largest scale).
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  // PositionMesh moves the vertices themselves, so the cube -1..1 becomes 0..2 on x.
  cube->PositionMesh(1.0f, 0.0f, 0.0f);
  cube->PositionEntity(5.0f, 0.0f, 0.0f, 0);
  // Centre: local (1, 0, 0), scaled by 1 on x, plus 5 gives (6, 0, 0). Radius: sqrt(3) times the
  // largest scale 3, about 5.196.
  cube->ScaleEntity(1.0f, 3.0f, 2.0f, 0);
  cube->BoundingSphereNew(x, y, z, r);
  EXPECT_VEC3_NEAR(x, y, z, 6.0f, 0.0f, 0.0f, 1e-5f);
  EXPECT_NEAR(r, std::sqrt(3.0f) * 3.0f, 1e-5f);
}

// ---- the collision tree holder ----------------------------------------------

TEST_F(CollisionSettingsTest, TreeIsBuiltLazilySharedByCopiesAndRebuiltAfterEdits) {
  TMeshPtr wall = Wall(1.0f);
  // Wall gives the mesh a tree holder at once, but the tree inside it stays empty until a pick or
  // a collision needs it.
  ASSERT_TRUE(wall->col_tree);
  EXPECT_FALSE(wall->col_tree->c_col_tree);
  wall->EntityPickMode(1, 0);  // a sphere pick still builds the tree
  // A line from z = -5 along +z through the wall builds the tree with the quad's two triangles.
  TPick::LinePick(0.0f, 0.0f, -5.0f, 0.0f, 0.0f, 10.0f, 0.0f);
  const ColMesh* first = wall->col_tree->c_col_tree.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->triangles.size(), 2u);

  TEntityPtr copy = wall->CopyEntity(nullptr);
  auto* copy_mesh = dynamic_cast<TMesh*>(copy.get());
  ASSERT_NE(copy_mesh, nullptr);
  // A copy shares the same holder rather than getting one of its own.
  EXPECT_EQ(copy_mesh->col_tree, wall->col_tree);
  copy->FreeEntity();

  wall->col_tree->TreeCheck(wall.get());  // up to date: kept
  EXPECT_EQ(wall->col_tree->c_col_tree.get(), first);

  // Adding a surface sets reset_col_tree, so the next TreeCheck rebuilds the tree instead of
  // keeping it.
  TSurfacePtr extra = wall->CreateSurface(nullptr);  // marks the tree out of date
  extra->AddVertex(0.0f, 0.0f, 0.0f);
  extra->AddVertex(0.0f, 1.0f, 0.0f);
  extra->AddVertex(1.0f, 0.0f, 0.0f);
  extra->AddTriangle(0, 1, 2);
  EXPECT_EQ(wall->col_tree->reset_col_tree, 1);
  wall->EntityPickMode(0, 0);
  // Mode 2 picks by polygons, so the line can hit the new triangle (0, 0), (0, 1), (1, 0); the
  // point (0.25, 0.5) lies inside it because 0.25 + 0.5 < 1.
  wall->EntityPickMode(2, 0);
  EXPECT_EQ(TPick::LinePick(0.25f, 0.5f, -5.0f, 0.0f, 0.0f, 10.0f, 0.0f), wall);  // the new triangle
  EXPECT_EQ(TPick::PickedSurface(), extra);
  EXPECT_EQ(wall->col_tree->reset_col_tree, 0);
  EXPECT_EQ(wall->col_tree->c_col_tree->triangles.size(), 3u);
}

TEST_F(CollisionSettingsTest, SharedTreeHoldsEverySurfaceOfTheSharedList) {
  // A copy shares the wall's surfaces and tree but counts only the surface
  // that existed when it was made. A surface added to the wall afterwards
  // is drawn with both meshes, so the shared tree holds it whichever mesh
  // rebuilds it.
  TMeshPtr wall = Wall(1.0f);
  // The copy is made while the wall has one surface, and it keeps that count.
  auto copy = std::dynamic_pointer_cast<TMesh>(wall->CopyEntity(nullptr));
  ASSERT_NE(copy, nullptr);
  copy->EntityPickMode(2, 0);
  // The first pick through the copy builds the shared tree from the single quad: 2 triangles.
  ASSERT_EQ(TPick::LinePick(0.5f, -0.5f, -5.0f, 0.0f, 0.0f, 10.0f, 0.0f), copy);
  ASSERT_EQ(copy->col_tree->c_col_tree->triangles.size(), 2u);

  TSurfacePtr extra = wall->CreateSurface(nullptr);
  extra->AddVertex(3.0f, 0.0f, 0.0f);
  extra->AddVertex(3.0f, 1.0f, 0.0f);
  extra->AddVertex(4.0f, 0.0f, 0.0f);
  extra->AddTriangle(0, 1, 2);
  EXPECT_EQ(wall->CountSurfaces(), 2);
  EXPECT_EQ(copy->CountSurfaces(), 1);

  // Rebuilt through the copy.
  EXPECT_EQ(TPick::LinePick(3.25f, 0.5f, -5.0f, 0.0f, 0.0f, 10.0f, 0.0f), copy);
  EXPECT_EQ(TPick::PickedSurface(), extra);
  EXPECT_EQ(TPick::PickedTriangle(), 0);
  EXPECT_EQ(copy->col_tree->c_col_tree->triangles.size(), 3u);
  // The wall meets it in the same tree.
  copy->HideEntity();
  wall->EntityPickMode(2, 0);
  EXPECT_EQ(TPick::LinePick(3.25f, 0.5f, -5.0f, 0.0f, 0.0f, 10.0f, 0.0f), wall);
  EXPECT_EQ(TPick::PickedSurface(), extra);
}

TEST_F(CollisionSettingsTest, TreeGathersSurfacesWithTheirNumbersAndOffsets) {
  // Surfaces: s1 with 3 vertices and 1 triangle, s2 with vertices only, s3 empty, s4 with 3
  // vertices and 2 triangles.
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  TSurfacePtr s1 = m->CreateSurface(nullptr);
  s1->AddVertex(0.0f, 0.0f, 1.0f);
  s1->AddVertex(0.0f, 1.0f, 1.0f);
  s1->AddVertex(1.0f, 0.0f, 1.0f);
  s1->AddTriangle(0, 1, 2);
  TSurfacePtr s2 = m->CreateSurface(nullptr);  // vertices but no triangles
  for (int i = 0; i < 4; ++i) s2->AddVertex(9.0f, 9.0f, 9.0f);
  m->CreateSurface(nullptr);  // empty
  TSurfacePtr s4 = m->CreateSurface(nullptr);
  s4->AddVertex(0.0f, 0.0f, 7.0f);
  s4->AddVertex(0.0f, 2.0f, 7.0f);
  s4->AddVertex(2.0f, 0.0f, 7.0f);
  s4->AddTriangle(0, 2, 1);
  s4->AddTriangle(1, 2, 0);

  m->col_tree->TreeCheck(m.get());
  const ColMesh& tree = *m->col_tree->c_col_tree;
  // 3 vertices from s1 and 3 from s4; the 4 vertices of s2 are left out because it has no
  // triangles.
  ASSERT_EQ(tree.vertices.size(), 6u);  // the skipped surfaces add nothing
  // Index 3 is s4's first vertex, whose z of 7 comes through unchanged.
  EXPECT_EQ(tree.vertices[3].z, 7.0f);  // left-handed z again
  ASSERT_EQ(tree.triangles.size(), 3u);
  struct Want {
    int surface, v0, v1, v2, index;
  };
  // Corners arrive in the surface's stored order (the reverse of the order
  // given to AddTriangle), offset by the 3 vertices of surface 1:
  // (0, 1, 2) -> (2, 1, 0); (0, 2, 1) -> (1, 2, 0) + 3; (1, 2, 0) -> (0, 2, 1) + 3.
  const Want want[] = {{1, 2, 1, 0, 0}, {4, 4, 5, 3, 0}, {4, 3, 5, 4, 1}};
  // The surface number is the 1-based place in the mesh, 4 for s4 even though two surfaces were
  // skipped; index counts triangles within their own surface.
  for (int i = 0; i < 3; ++i) {
    const ColTriangle& t = tree.triangles[static_cast<size_t>(i)];
    EXPECT_EQ(t.surface, want[i].surface) << i;
    EXPECT_EQ(t.v0, want[i].v0) << i;
    EXPECT_EQ(t.v1, want[i].v1) << i;
    EXPECT_EQ(t.v2, want[i].v2) << i;
    EXPECT_EQ(t.index, want[i].index) << i;
  }
}

TEST_F(CollisionSettingsTest, TreeRefusesMeshesItCannotIndex) {
  struct Case {
    const char* what;
    int first_verts;   // surface 1: a triangle on its last three vertices
    int second_verts;  // surface 2: as surface 1 when non-zero
    int bad_index;     // non-zero: surface 1's triangle names this vertex
    bool usable;
  };
  const Case cases[] = {
      {"32768 vertices", 32768, 0, 0, true},
      {"32769 vertices", 32769, 0, 0, false},
      {"two surfaces over the limit", 16384, 16385, 0, false},
      {"two surfaces at the limit", 16384, 16384, 0, true},
      {"index past its surface", 3, 3, 5, false},
  };
  for (const Case& c : cases) {
    ResetEngineLists();
    TMeshPtr m = TMesh::CreateMesh(nullptr);
    // Each non-zero count makes one surface whose last three vertices form a triangle, while the
    // earlier vertices stay at the origin to fill out the count.
    for (int verts : {c.first_verts, c.second_verts}) {
      if (verts == 0) continue;
      TSurfacePtr s = m->CreateSurface(nullptr);
      for (int i = 0; i < verts; ++i) s->AddVertex(0.0f, 0.0f, 0.0f);
      s->VertexCoords(verts - 3, -1.0f, -1.0f, 0.0f);
      s->VertexCoords(verts - 2, -1.0f, 1.0f, 0.0f);
      s->VertexCoords(verts - 1, 1.0f, 1.0f, 0.0f);
      // A bad_index of 5 points past a surface that has only 3 vertices.
      s->AddTriangle(verts - 3, verts - 2, c.bad_index ? c.bad_index : verts - 1);
    }
    m->col_tree->TreeCheck(m.get());
    // The tree object exists even for a refused mesh; refusal shows as an empty triangle list, as
    // with 16384 + 16385 = 32769 vertices spread over two surfaces.
    ASSERT_TRUE(m->col_tree->c_col_tree) << c.what;
    EXPECT_EQ(!m->col_tree->c_col_tree->triangles.empty(), c.usable) << c.what;
  }
}
