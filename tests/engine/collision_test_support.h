#pragma once
// Fixture of the collision and picking tests: an empty engine with no
// collision rules and fresh pick values before and after each test.

#include <gtest/gtest.h>

#include "engine/collision_lists.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/pick.h"
#include "engine/pivot.h"
#include "engine_test_support.h"

// The values of the last pick back to their start.
inline void ResetPickValues() {
  TPick::pick_x = TPick::pick_y = TPick::pick_z = 0.0f;
  TPick::pick_nx = TPick::pick_ny = TPick::pick_nz = 0.0f;
  TPick::pick_time = 0.0f;
  TPick::pick_entity = nullptr;
  TPick::pick_surface = nullptr;
  TPick::pick_triangle = 0;
}

inline void ResetCollisionState() {
  TGlobal::ClearCollisions();
  pickable_list.Clear();
  ResetPickValues();
}

class CollisionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetCollisionState();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetCollisionState();
  }

  // A pivot at (x, y, z).
  static TEntityPtr PivotAt(float x, float y, float z) {
    TEntityPtr p = TPivot::CreatePivot(nullptr);
    p->PositionEntity(x, y, z, 0);
    return p;
  }

  // Adds to `mesh` a surface holding the quad a, b, c, d as the triangles
  // (0, 1, 2) and (0, 2, 3); drawn (and solid) on the side from which the
  // corners run clockwise. Returns the surface.
  struct P {
    float x, y, z;
  };
  static TSurfacePtr AddQuad(TMesh& mesh, P a, P b, P c, P d) {
    TSurfacePtr s = mesh.CreateSurface(nullptr);
    for (const P& p : {a, b, c, d}) s->AddVertex(p.x, p.y, p.z);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    return s;
  }

  // A square of side 2 * half in the plane z = 0 around the z axis, facing
  // -z (like a cube's front face).
  static TMeshPtr Wall(float half) {
    TMeshPtr m = TMesh::CreateMesh(nullptr);
    AddQuad(*m, {-half, -half, 0.0f}, {-half, half, 0.0f}, {half, half, 0.0f},
            {half, -half, 0.0f});
    return m;
  }
};
