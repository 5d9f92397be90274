/*
 * Draws on-screen debug pages for the scene and for one selected entity, driven by keypad keys
 * each frame. TDebug's statics keep the selected entity index, surface index, page and marker
 * switch between calls, so keys adjust them step by step. DebugEntity reads the keys, clamps the
 * indices, refreshes two marker meshes and the projected screen marks, then draws the chosen page.
 * The markers are ordinary world entities, made again whenever they are no longer in the entity
 * list. Each page's text is built as Line values by its Lines function and then drawn with Draw,
 * so the content can be produced without drawing.
 */
#include "engine/debug_pages.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/texture.h"
#include "engine/zarn2d.h"
#include "platform/input_state.h"
#include "platform/numeric.h"
#include "platform/text.h"

int TDebug::entity_index = 0;
int TDebug::surface_index = 0;
// Page 1 shows first, and markers start switched on.
int TDebug::page = 1;
int TDebug::show_markers = 1;
TMeshPtr TDebug::bounds_sphere;
TMeshPtr TDebug::surface_mesh;
TSurfacePtr TDebug::surface_copy;

namespace {

// Keypad keys (virtual-key codes).
constexpr int kKeyPlus = 107, kKeyMinus = 109, kKeyDivide = 111, kKeyMultiply = 106;
// Keypad digit k is kKeyPad0 + k: digits 1 to 5 select pages and 0 flips the marker switch.
constexpr int kKeyPad0 = 96;

// Any positive hit count counts as a press.
bool Hit(int key) { return platform::SystemInput().KeyHit(key) > 0; }

std::string I(int v) { return std::to_string(v); }
std::string F(float v) { return platform::FloatToText(v); }
// Page 1 shows values that differ from 0 by rounding noise as 0.
std::string F1(float v) { return F((v > -0.0001f && v < 0.0001f) ? 0.0f : v); }

// A marker that left the world (freed, or the world cleared) is made anew.
bool InWorld(const TMeshPtr& mesh) { return mesh && TEntity::entity_list.Contains(mesh.get()); }

void Draw(const std::vector<TDebug::Line>& lines) {
  for (const TDebug::Line& l : lines) TZarn2D::Text(l.x, l.y, l.text);
}

// The centre of the mesh's bounding box in world space (bounds as they are).
void BoundsCentre(const TMesh& mesh, float& x, float& y, float& z) {
  // Midpoint of each axis of the stored bounds, e.g. min_x -2 and max_x 4 give -2 + 3 = 1, then
  // transformed from the mesh to no entity. The result is read back through TFormedX, TFormedY and
  // TFormedZ, so no other transform may run in between.
  TEntity::TFormPoint(mesh.min_x + (mesh.max_x - mesh.min_x) / 2.0f,
                      mesh.min_y + (mesh.max_y - mesh.min_y) / 2.0f,
                      mesh.min_z + (mesh.max_z - mesh.min_z) / 2.0f, &mesh, nullptr);
  x = TEntity::TFormedX();
  y = TEntity::TFormedY();
  z = TEntity::TFormedZ();
}

// The culling radius as the view-volume test uses it: |cull_radius| times
// the largest global scale factor compared with sign, made positive.
float ScaledCullRadius(const TMesh& mesh) {
  const float sx = mesh.EntityScaleX(1), sy = mesh.EntityScaleY(1), sz = mesh.EntityScaleZ(1);
  // Ties go to x before y: sx 2, sy 2, sz 1 gives 2. Negative scales compete by sign: sx -4, sy 1,
  // sz 0.5 gives 1. With all negative, sx -1, sy -2, sz -3 picks -1, and the outer fabs turns 1.5
  // times -1 into 1.5.
  float factor = sz;
  if (sx >= sy && sx >= sz) {
    factor = sx;
  } else if (sy >= sx && sy >= sz) {
    factor = sy;
  }
  return std::fabs(std::fabs(mesh.cull_radius) * factor);
}

void BrushLines(std::vector<TDebug::Line>& out, int x, const TBrush* brush) {
  // A null brush gives a single line and nothing else.
  if (!brush) {
    out.push_back({x, 100, "No brush"});
    return;
  }
  out.push_back({x, 100, "Name: " + brush->name});
  out.push_back({x, 120, "Red: " + F(brush->red)});
  out.push_back({x, 140, "Green: " + F(brush->green)});
  out.push_back({x, 160, "Blue: " + F(brush->blue)});
  out.push_back({x, 180, "Alpha: " + F(brush->alpha)});
  out.push_back({x, 200, "Blend: " + I(brush->blend)});
  out.push_back({x, 220, "FX: " + I(brush->fx)});
  // Layer k uses rows 240 + 60k to 280 + 60k, so layer 3 ends at 460; an empty layer leaves its
  // rows blank and the other layers keep their places.
  for (int k = 0; k < 4; ++k) {
    const TTexture* tex = brush->tex[k].get();
    if (!tex) continue;
    const std::string layer = "Tex" + I(k);
    out.push_back({x, 240 + 60 * k, layer + " Name: " + tex->file});
    out.push_back({x, 260 + 60 * k, layer + " Flags: " + I(tex->flags)});
    out.push_back({x, 280 + 60 * k, layer + " Blend: " + I(tex->blend)});
  }
}

}  // namespace

std::vector<TDebug::Line> TDebug::DebugWorldLines() {
  int all = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
  // Classes are compared by exact name; a sprite counts as both mesh and sprite, and an unlisted
  // class counts only under Entities.
  for (const TEntityPtr& e : TEntity::entity_list) {
    ++all;
    const std::string& c = e->class_name;
    if (c == "Camera") ++cameras;
    if (c == "Light") ++lights;
    if (c == "Pivot") ++pivots;
    if (c == "Mesh" || c == "Sprite") ++meshes;  // a sprite is a mesh too
    if (c == "Sprite") ++sprites;
    if (c == "Bone") ++bones;
  }
  return {{0, 120, "Entities: " + I(all)},  {0, 140, "Cameras: " + I(cameras)},
          {0, 160, "Lights: " + I(lights)}, {0, 180, "Pivots: " + I(pivots)},
          {0, 200, "Meshes: " + I(meshes)}, {0, 220, "Sprites: " + I(sprites)},
          {0, 240, "Bones: " + I(bones)}};
}

int TDebug::DebugWorld() {
  Draw(DebugWorldLines());
  return 0;
}

TEntityPtr TDebug::DebugEntity(TEntity* root, TCamera* camera) {
  if (!root) return nullptr;
  // The selection is not whitened here: the pages leave its colour alone.
  if (Hit(kKeyPlus)) entity_index += 1;
  if (Hit(kKeyMinus)) entity_index -= 1;
  // Keys act before clamping, so pressing plus at the last entity stays there; the range 0 to
  // descendants allows one more value than the number of descendants.
  const int descendants = TEntity::CountAllChildren(root, 0);
  if (entity_index < 0) entity_index = 0;
  if (entity_index > descendants) entity_index = descendants;

  int count = 0;
  // count is the walk's running counter; when no entity matches the index, the root itself is
  // selected.
  TEntityPtr selection = root->GetChildFromAll(entity_index, count, root);
  if (!selection) selection = root->weak_from_this().lock();
  if (!selection) return nullptr;  // a root that no shared_ptr owns

  TSurfacePtr surface;
  if (const TMesh* mesh = dynamic_cast<const TMesh*>(selection.get())) {
    if (Hit(kKeyDivide)) surface_index -= 1;
    if (Hit(kKeyMultiply)) surface_index += 1;
    // The lower clamp runs first, so a mesh with no surfaces ends at index 0; index 5 on a mesh of
    // 3 surfaces becomes 3.
    if (surface_index < 1) surface_index = 1;
    if (surface_index > mesh->CountSurfaces()) surface_index = mesh->CountSurfaces();
    surface = mesh->GetSurface(surface_index);
  } else {
    // A non-mesh has no surface: the index shows as 0 and surface stays null.
    surface_index = 0;
  }
  // Pad 0 flips the switch between 1 and 0.
  if (Hit(kKeyPad0)) show_markers = 1 - show_markers;

  // Markers are refreshed before the page text; UpdateMarker's screen marks are drawn whatever
  // show_markers says.
  UpdateBoundingSphere(selection.get());
  UpdateSurface(selection.get(), surface.get());
  UpdateMarker(selection.get(), camera);

  for (int k = 1; k <= 5; ++k) {  // every key is read; the highest hit wins
    if (Hit(kKeyPad0 + k)) page = k;
  }

  TZarn2D::Text(0, 0,
                "Entity: " + I(entity_index) + "/" + I(descendants) + ". Name: " + selection->name +
                    ". Class: " + selection->class_name);
  // Pages 4 and 5 show the same camera page; any other page value draws only the header line.
  switch (page) {
    case 1:
      EntityInfo1(selection.get());
      break;
    case 2:
      EntityInfo2(selection.get(), surface.get());
      break;
    case 3:
      EntityInfo3(selection.get(), surface.get());
      break;
    case 4:
    case 5:
      EntityInfo4(selection.get(), camera);
      break;
    default:
      break;
  }
  return selection;
}

int TDebug::UpdateBoundingSphere(TEntity* entity) {
  // Made once and reused, and remade only after it has left the entity list.
  if (!InWorld(bounds_sphere)) {
    bounds_sphere = TMesh::CreateSphere(16, nullptr);
    bounds_sphere->EntityAlpha(0.25f);
    bounds_sphere->EntityColor(255.0f, 0.0f, 0.0f);
  }
  const TMesh* mesh = dynamic_cast<const TMesh*>(entity);
  // Hidden rather than freed, so the same sphere is reused next frame.
  if (show_markers == 0 || !mesh) {
    bounds_sphere->HideEntity();
    return 0;
  }
  bounds_sphere->ShowEntity();
  float x, y, z;
  BoundsCentre(*mesh, x, y, z);
  bounds_sphere->PositionEntity(x, y, z, 1);
  const float r = ScaledCullRadius(*mesh);
  // Sized by the cull radius as the view test uses it, not by the bounds; the scale is set
  // locally.
  bounds_sphere->ScaleEntity(r, r, r, 0);
  return 0;
}

int TDebug::UpdateSurface(TEntity* entity, TSurface* surface) {
  // A missing mesh or surface makes a new pair; an existing surface is first emptied of vertices
  // and triangles, so the copy never keeps the previous selection's triangles.
  if (!InWorld(surface_mesh) || !surface_copy) {
    surface_mesh = TMesh::CreateMesh(nullptr);
    surface_copy = surface_mesh->CreateSurface(nullptr);
    surface_mesh->EntityColor(255.0f, 0.0f, 0.0f);
    surface_mesh->EntityAlpha(0.5f);
    surface_mesh->EntityOrder(-99);
  } else {
    surface_copy->ClearSurface(1, 1);
  }
  if (show_markers == 0 || !surface) {
    surface_mesh->HideEntity();
    return 0;
  }
  surface_mesh->ShowEntity();
  // Each triangle gets three new vertices, so shared corners are duplicated; 2 triangles give 6
  // vertices.
  for (int t = 0; t < surface->CountTriangles(); ++t) {
    int first = 0;
    for (int corner = 0; corner < 3; ++corner) {
      const int v = surface->TriangleVertex(t, corner);
      // Corners are taken to world space through the entity's transform, so the copy lines up with
      // the selected mesh wherever it is.
      TEntity::TFormPoint(surface->VertexX(v), surface->VertexY(v), surface->VertexZ(v), entity,
                          nullptr);
      const int added = surface_copy->AddVertex(TEntity::TFormedX(), TEntity::TFormedY(),
                                                TEntity::TFormedZ(), 0.0f, 0.0f, 0.0f);
      if (corner == 0) first = added;
    }
    // Relies on the three AddVertex calls returning consecutive indices starting at first.
    surface_copy->AddTriangle(first, first + 1, first + 2);
  }
  surface_mesh->PositionMesh(0.0f, 0.0f, 0.0f);
  return 0;
}

int TDebug::UpdateMarker(TEntity* entity, TCamera* camera) {
  // Both are needed; nothing is drawn for a missing camera or entity.
  if (!camera || !entity) return 0;
  if (const TMesh* mesh = dynamic_cast<const TMesh*>(entity)) {
    float x, y, z;
    BoundsCentre(*mesh, x, y, z);
    // X marks a mesh's bounds centre and O the entity's global position; the projected values are
    // truncated to whole pixels.
    camera->CameraProject(x, y, z);
    TZarn2D::Text(platform::TruncToInt(TCamera::projected_x),
                  platform::TruncToInt(TCamera::projected_y), "X");
  }
  camera->CameraProject(entity->EntityX(1), entity->EntityY(1), entity->EntityZ(1));
  TZarn2D::Text(platform::TruncToInt(TCamera::projected_x),
                platform::TruncToInt(TCamera::projected_y), "O");
  return 0;
}

std::vector<TDebug::Line> TDebug::EntityInfo1Lines(const TEntity* e) {
  if (!e) return {};
  std::vector<Line> out = {
      {0, 40, "1. Entity Position Info"}, {0, 80, "Global:"}, {0, 240, "Local:"}};
  // Global values come first at rows 100 to 200, then local values at 260 to 360.
  for (int global = 1; global >= 0; --global) {
    const int y = global ? 100 : 260;
    out.push_back({0, y, "X: " + F1(e->EntityX(global))});
    out.push_back({0, y + 20, "Y: " + F1(e->EntityY(global))});
    out.push_back({0, y + 40, "Z: " + F1(e->EntityZ(global))});
    out.push_back({0, y + 60, "Pitch: " + F1(e->EntityPitch(global))});
    out.push_back({0, y + 80, "Yaw: " + F1(e->EntityYaw(global))});
    out.push_back({0, y + 100, "Roll: " + F1(e->EntityRoll(global))});
  }
  for (int r = 0; r < 4; ++r) {
    // Reads grid[c][r], so screen row r lists element r of each of the four columns; the second
    // row shows grid[0][1], grid[1][1], grid[2][1] and grid[3][1].
    for (int c = 0; c < 4; ++c) out.push_back({100 * c, 400 + 20 * r, F1(e->mat.grid[c][r])});
  }
  return out;
}

std::vector<TDebug::Line> TDebug::EntityInfo2Lines(const TEntity* e, const TSurface* surface) {
  if (!e) return {};
  const TMesh* mesh = dynamic_cast<const TMesh*>(e);
  // A non-mesh gets only this line, with no page header.
  if (!mesh) return {{0, 80, "Entity is not a mesh!"}};
  std::vector<Line> out = {{0, 40, "2. Surface Info"}};
  if (!surface) {
    out.push_back({0, 80, "No surface"});
    return out;
  }
  out.push_back({0, 80, "Surface " + I(surface_index) + "/" + I(mesh->CountSurfaces())});
  // Counts show this surface's figure against the whole mesh's.
  out.push_back(
      {0, 100, "Vertices: " + I(surface->CountVertices()) + "/" + I(mesh->CountVertices())});
  out.push_back(
      {0, 120, "Triangles: " + I(surface->CountTriangles()) + "/" + I(mesh->CountTriangles())});
  out.push_back({0, 160, "Alpha Enabled: " + I(surface->alpha_enable)});
  out.push_back({0, 200, "Surf Vmin: " + I(surface->vmin)});
  out.push_back({0, 220, "Surf Vmax: " + I(surface->vmax)});
  return out;
}

std::vector<TDebug::Line> TDebug::EntityInfo3Lines(const TEntity* e, const TSurface* surface) {
  if (!e) return {};
  std::vector<Line> out = {{0, 40, "3. Brush Info"}};
  const TMesh* mesh = dynamic_cast<const TMesh*>(e);
  // The surface column needs a surface; the entity brush column at x 200 is always added.
  if (!surface) {
    out.push_back({0, 100, "No surface"});
  } else {
    // 0 surfaces for a non-mesh; DebugEntity passes a surface only for meshes.
    const int surfaces = mesh ? mesh->CountSurfaces() : 0;
    out.push_back({0, 80, "Surface " + I(surface_index) + "/" + I(surfaces) + " Brush:"});
    BrushLines(out, 0, surface->brush.get());
  }
  out.push_back({200, 80, "Entity Brush:"});
  BrushLines(out, 200, e->brush.get());
  return out;
}

std::vector<TDebug::Line> TDebug::EntityInfo4Lines(TEntity* e, TCamera* camera) {
  if (!e) return {};
  std::vector<Line> out = {{0, 40, "3. Camera Info"}};
  if (!camera) {
    out.push_back({0, 80, "Camera entity not specified!"});
  } else {
    // The raw float from EntityInView, not truncated as the EntityInView command does.
    out.push_back({0, 80, "EntityInView: " + F(camera->EntityInView(e))});
  }
  return out;
}

int TDebug::EntityInfo1(TEntity* entity) {
  // Each page draws its lines and returns 0; a null entity draws nothing.
  Draw(EntityInfo1Lines(entity));
  return 0;
}

int TDebug::EntityInfo2(TEntity* entity, TSurface* surface) {
  Draw(EntityInfo2Lines(entity, surface));
  return 0;
}

int TDebug::EntityInfo3(TEntity* entity, TSurface* surface) {
  Draw(EntityInfo3Lines(entity, surface));
  return 0;
}

int TDebug::EntityInfo4(TEntity* entity, TCamera* camera) {
  Draw(EntityInfo4Lines(entity, camera));
  return 0;
}
