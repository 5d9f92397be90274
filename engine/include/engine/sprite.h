#pragma once
// TSprite: a mesh of one textured square, normally turned to face the
// camera (a billboard), with a roll, a two-axis scale, a handle (the point
// of the square that sits at the sprite's position) and a view mode. The
// render loop computes the drawing matrix mat_sp every frame; the mesh
// drawing uses it instead of the entity matrix.

#include <memory>
#include <string>

#include "engine/mesh.h"

class TCamera;
class TSprite;
using TSpritePtr = std::shared_ptr<TSprite>;

class TSprite : public TMesh {
 public:
  float angle = 0.0f;  // roll about the viewing axis, degrees
  float scale_x = 1.0f, scale_y = 1.0f;
  float handle_x = 0.0f, handle_y = 0.0f;  // in the square's units, -1 .. 1
  int view_mode = 1;                       // 2 free, anything else billboard

  // A sprite below `parent` (null: a root): one surface, the square from
  // (-1, -1) to (1, 1) in two triangles, full bright; class "Sprite".
  static TSpritePtr CreateSprite(TEntity* parent);
  // CreateSprite textured with LoadTexture(file, flags) on layer 0; drawn
  // additively unless the flags hold 2 (alpha) or 4 (masked). A missing
  // image leaves the layer empty (the sprite is still made).
  static TSpritePtr LoadSprite(const std::string& file, int flags, TEntity* parent);

  // A copy sharing the square's surface, with its own brush copy and the
  // sprite settings.
  TEntityPtr CopyEntity(TEntity* parent) override;

  // Setters read at the next frame; each returns 0.
  int RotateSprite(float angle_value);
  int ScaleSprite(float x, float y);
  int HandleSprite(float x, float y);
  int SpriteViewMode(int mode);

  // The per-frame update for `camera`: in billboard mode the entity matrix
  // takes the camera's orientation (keeping its own position); then mat_sp
  // = that matrix with roll, scale and handle applied (free mode: the
  // entity matrix scaled only). Nothing for a null camera. Returns 0.
  int UpdateSprite(const TCamera* camera);
};
