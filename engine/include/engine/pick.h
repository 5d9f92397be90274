#pragma once
// TPick: finds the nearest pickable entity along a line. Candidates are the
// entities of pickable_list (collision_lists.h) that are not hidden; each is
// tested by its pick mode: 1 its sphere of radius_x, 2 its triangles (front
// sides only; meshes only), 3 its box. A line of radius r is a sphere of
// that radius swept along it.
//
// Every pick sets pick_entity to null and pick_time to 1 first; a pick that
// finds something sets all the pick values, one that finds nothing leaves
// the others as the previous pick left them.

#include <memory>

#include "engine/entity.h"

class TCamera;
class TSurface;

class TPick {
 public:
  static float pick_x, pick_y, pick_z;     // contact point of the last successful pick
  static float pick_nx, pick_ny, pick_nz;  // normal there
  static float pick_time;                  // along the line: 0 start, 1 end
  static TEntityPtr pick_entity;           // the picked entity, or null
  // The surface and triangle hit when a mesh was picked by its polygons;
  // null and 0 for a pick by sphere or box.
  static std::shared_ptr<TSurface> pick_surface;
  static int pick_triangle;  // the triangle's index in that surface

  // Picks along the ray through window pixel (x, y) (y downward from the top
  // of the 3D graphics), from the camera's near plane to its far plane, with
  // the matrices and viewport of the camera's last render. A camera that
  // was never rendered, or null, picks nothing. Returns the picked entity or
  // null.
  static TEntityPtr CameraPick(const TCamera* camera, float x, float y);
  // Picks from the entity's world position along its own z axis over
  // `range` (its rotation and scale apply). Null entity: no pick, null.
  static TEntityPtr EntityPick(const TEntity* entity, float range);
  // Picks from (x, y, z) to (x + dx, y + dy, z + dz) with `radius`.
  static TEntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
  // 1 when nothing pickable lies between the world positions of source and
  // destination, or the first thing met is the destination; else 0. The
  // pick values are left as they were. 0 when either is null.
  static int EntityVisible(const TEntity* source, const TEntity* destination);

  static float PickedX() { return pick_x; }
  static float PickedY() { return pick_y; }
  static float PickedZ() { return pick_z; }
  static float PickedNX() { return pick_nx; }
  static float PickedNY() { return pick_ny; }
  static float PickedNZ() { return pick_nz; }
  static float PickedTime() { return pick_time; }
  static TEntityPtr PickedEntity() { return pick_entity; }
  static std::shared_ptr<TSurface> PickedSurface() { return pick_surface; }
  static int PickedTriangle() { return pick_triangle; }

  // The nearest candidate on the segment from a to b with `radius`; among
  // candidates met at the same time, the one later in pickable_list.
  // Returns it, or null.
  static TEntityPtr Pick(float ax, float ay, float az, float bx, float by, float bz, float radius);
};
