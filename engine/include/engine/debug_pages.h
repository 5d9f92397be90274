#pragma once
// TDebug: on-screen pages about the world and about one selected entity,
// drawn with TZarn2D::Text and steered by keypad keys (polled hits of the
// process's input): + / - select the entity among the root's descendants,
// / and * the surface, 0 toggles the markers, 1 to 5 choose the page
// (1 position, 2 surface, 3 brush, 4 and 5 camera).
//
// Markers: a red translucent sphere around the selected mesh's bounds, a red
// copy of the selected surface drawn as an overlay (order -99), and "X" (the
// bounds' centre) and "O" (the origin) at their projected screen places.
// The marker meshes are ordinary entities, made on first use and made anew
// when they have left the world (ClearWorld, FreeEntity). The pages never
// change the selected entity.

#include <memory>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/surface.h"

class TCamera;

class TDebug {
 public:
  // One line of a page: its pixel place and text.
  struct Line {
    int x = 0;
    int y = 0;
    std::string text;
  };

  static int entity_index;   // selected descendant of the root (0: the root); default 0
  static int surface_index;  // selected surface from 1; 0 when the selection is no mesh
  static int page;           // default 1
  static int show_markers;   // default 1
  static TMeshPtr bounds_sphere;
  static TMeshPtr surface_mesh;
  static TSurfacePtr surface_copy;

  // Draws the entity counts by class at x 0, y 120 to 240. Returns 0.
  static int DebugWorld();
  // Reads the keys, updates the markers and draws the selected entity's
  // heading and page. Returns the selection (the root when the index names
  // no descendant); null for a null root. camera may be null.
  static TEntityPtr DebugEntity(TEntity* root, TCamera* camera);
  // Places and scales the sphere around a mesh's bounds; hides it for other
  // entities or with the markers off. Returns 0.
  static int UpdateBoundingSphere(TEntity* entity);
  // Rebuilds the highlighted copy of the surface in world space; hides it
  // for a null surface or with the markers off. Returns 0.
  static int UpdateSurface(TEntity* entity, TSurface* surface);
  // Draws "X" at the projected bounds centre of a mesh and "O" at the
  // projected origin; nothing for a null camera or entity. Returns 0.
  static int UpdateMarker(TEntity* entity, TCamera* camera);
  // The pages: position, surface, brush, camera. Each draws its lines
  // (nothing for a null entity). Return 0.
  static int EntityInfo1(TEntity* entity);
  static int EntityInfo2(TEntity* entity, TSurface* surface);
  static int EntityInfo3(TEntity* entity, TSurface* surface);
  static int EntityInfo4(TEntity* entity, TCamera* camera);

  // The lines the functions above draw (empty for a null entity).
  static std::vector<Line> DebugWorldLines();
  static std::vector<Line> EntityInfo1Lines(const TEntity* entity);
  static std::vector<Line> EntityInfo2Lines(const TEntity* entity, const TSurface* surface);
  static std::vector<Line> EntityInfo3Lines(const TEntity* entity, const TSurface* surface);
  static std::vector<Line> EntityInfo4Lines(TEntity* entity, TCamera* camera);
};
