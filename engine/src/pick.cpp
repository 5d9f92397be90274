/*
 * Casts a line or swept sphere through the pickable entities and keeps the latest result in static
 * fields that every pick call shares. Pick does the work. CameraPick, EntityPick and LinePick only
 * turn a screen point, an entity's axis or a start and direction into the two world end points
 * Pick needs. EntityVisible runs a pick between two entities and saves and restores those fields
 * around it. A pick that finds nothing clears the entity and sets the time to 1, but leaves the
 * point, normal, surface and triangle of the previous hit.
 */
#include "engine/pick.h"

#include "col_placement.h"
#include "collision/col_results.h"
#include "collision/col_sweep.h"
#include "engine/camera.h"
#include "engine/collision_lists.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/surface.h"

using namespace engine_detail;

float TPick::pick_x = 0.0f;
float TPick::pick_y = 0.0f;
float TPick::pick_z = 0.0f;
float TPick::pick_nx = 0.0f;
float TPick::pick_ny = 0.0f;
float TPick::pick_nz = 0.0f;
float TPick::pick_time = 0.0f;
TEntityPtr TPick::pick_entity;
std::shared_ptr<TSurface> TPick::pick_surface;
int TPick::pick_triangle = 0;

// A candidate is skipped when its mode is 0 or it is hidden, and polygon mode also needs a mesh.
// Each time colPickTest reports a hit against the shared hit object, that candidate replaces the
// one before, so the last reported hit wins.
TEntityPtr TPick::Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
  pick_entity = nullptr;
  pick_time = 1.0f;

  // The line is given as a start point and an offset to the end point.
  const ColLine line{{ax, ay, az}, {bx - ax, by - ay, bz - az}};
  std::unique_ptr<ColHit> hit = colHitNew();
  // Carries only the candidate's sphere and box; made once and reused.
  static std::unique_ptr<ColSweep> shape = colSweepNew({}, {}, {1.0f, 1.0f, 1.0f});

  // The winner's mode decides later whether a surface and triangle can be reported.
  int picked_mode = 0;
  for (const TEntityPtr& candidate : pickable_list) {
    const int mode = candidate->pick_mode;
    if (mode == 0 || candidate->Hidden() != 0) continue;
    const bool mesh = IsMesh(*candidate);
    if (mode == kColMethodPolygon && !mesh) continue;
    if (mode != kColMethodPolygon) SetTargetShape(*shape, *candidate);
    const ColMesh* tree = TargetTree(*candidate);  // every candidate mesh, whatever its mode
    if (colPickTest(*shape, line, radius, *hit, TargetTransform(*candidate), tree, mode)) {
      pick_entity = candidate;
      picked_mode = mode;
    }
  }
  colHitFree(hit);

  if (pick_entity) {
    pick_x = colResultX();
    pick_y = colResultY();
    pick_z = colResultZ();
    pick_nx = colResultNX();
    pick_ny = colResultNY();
    pick_nz = colResultNZ();
    pick_time = colResultTime();
    // Only a polygon hit names a surface and triangle; a sphere or box hit
    // leaves in the shared hit what an earlier, farther polygon hit put there.
    const bool polygon = picked_mode == kColMethodPolygon;
    auto* mesh = dynamic_cast<TMesh*>(pick_entity.get());
    pick_surface = mesh && polygon ? mesh->GetSurface(colResultSurface()) : nullptr;
    pick_triangle = polygon ? colResultTriangle() : 0;
  }
  return pick_entity;
}

// GL window rows count up from the bottom, so y is flipped: with a height of 600, y 100 becomes
// 500. The point is unprojected at depths 0 and 1 to get the two ends. Both ends have z negated
// before the pick, just as surfaces negate z when they store it. The radius is 0.
TEntityPtr TPick::CameraPick(const TCamera* camera, float x, float y) {
  if (!camera) return nullptr;
  const double wx = x;
  const double wy = static_cast<double>(TGlobal::height) - y;
  // Stay at the origin when the matrices cannot be inverted (no render
  // yet): the pick then has no length and finds nothing.
  GLdouble nx = 0.0, ny = 0.0, nz = 0.0, fx = 0.0, fy = 0.0, fz = 0.0;
  if (gluUnProject(wx, wy, 0.0, camera->mod_mat, camera->proj_mat, camera->viewport, &nx, &ny,
                   &nz) != GL_TRUE ||
      gluUnProject(wx, wy, 1.0, camera->mod_mat, camera->proj_mat, camera->viewport, &fx, &fy,
                   &fz) != GL_TRUE) {
    nx = ny = nz = fx = fy = fz = 0.0;
  }
  return Pick(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(-nz),
              static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(-fz), 0.0f);
}

// TFormPoint leaves its result in the shared tformed_* fields, so the start is copied before the
// second call overwrites it. The end is the local point (0, 0, range) along the entity's own z
// axis.
TEntityPtr TPick::EntityPick(const TEntity* entity, float range) {
  if (!entity) return nullptr;
  TEntity::TFormPoint(0.0f, 0.0f, 0.0f, entity, nullptr);
  const float ax = TEntity::tformed_x, ay = TEntity::tformed_y, az = TEntity::tformed_z;
  TEntity::TFormPoint(0.0f, 0.0f, range, entity, nullptr);
  return Pick(ax, ay, az, TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, 0.0f);
}

// The end is the start plus the direction: start (1,2,3) with direction (0,0,5) picks up to
// (1,2,8).
TEntityPtr TPick::LinePick(float x, float y, float z, float dx, float dy, float dz,
                           float radius) {
  return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

// Returns 1 when nothing is picked between the two world positions, or when the picked entity is
// the destination itself. Returns 0 when something else is picked first or when either pointer is
// null. All ten result fields are saved first and restored afterwards, so the previous pick's
// results survive the test.
int TPick::EntityVisible(const TEntity* source, const TEntity* destination) {
  if (!source || !destination) return 0;
  const float sx = pick_x, sy = pick_y, sz = pick_z;
  const float snx = pick_nx, sny = pick_ny, snz = pick_nz;
  const float stime = pick_time;
  const TEntityPtr sentity = pick_entity;
  const std::shared_ptr<TSurface> ssurface = pick_surface;
  const int striangle = pick_triangle;

  const TEntityPtr picked =
      Pick(source->EntityX(1), source->EntityY(1), source->EntityZ(1), destination->EntityX(1),
           destination->EntityY(1), destination->EntityZ(1), 0.0f);
  const bool visible = !picked || picked.get() == destination;

  pick_x = sx;
  pick_y = sy;
  pick_z = sz;
  pick_nx = snx;
  pick_ny = sny;
  pick_nz = snz;
  pick_time = stime;
  pick_entity = sentity;
  pick_surface = ssurface;
  pick_triangle = striangle;
  return visible ? 1 : 0;
}
