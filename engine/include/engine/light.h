#pragma once
// TLight: an entity that drives one of OpenGL's eight fixed-function
// lights, placed by its transform: directional (type 1 or less), point
// (2, or above 3) or spot (3).
//
// At most eight lights exist at a time, copies included. The render loop
// updates every light of light_list once per camera, handing out the GL
// lights round-robin through light_counter, so while the number of lights
// stays the same each light keeps the same GL light in every frame.
// Everything that touches a GL light needs the engine's context current.

#include <memory>

#include "engine/entity.h"
#include "engine/list.h"

class TLight;
using TLightPtr = std::shared_ptr<TLight>;

class TLight : public TEntity {
 public:
  int light_type = 0;
  float range = 1.0f / 1000.0f;  // reciprocal of the range: the linear attenuation
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  float inner_ang = 0.0f;   // half the inner cone angle (kept, not drawn)
  float outer_ang = 45.0f;  // half the outer cone angle: a spot light's cut-off

  // Every light, in the order made or copied.
  static TList<TLight> light_list;
  // Lights that exist (made or copied, not freed); never above light_limit.
  static int light_count;
  static int light_limit;  // 8
  // GL_LIGHT0 .. GL_LIGHT7 by index.
  static int light_numbers[8];
  // The 1-based index the last Update handed out; never reset.
  static int light_counter;

  // A new light below `parent` (null: a root), class "Light"; enables the
  // next GL light. Null (nothing changed) when eight lights exist.
  static TLightPtr CreateLight(int light_type, TEntity* parent);

  // A copy with the light's settings and copies of the descendants; it
  // counts as a light. Null (nothing copied) when eight lights exist.
  TEntityPtr CopyEntity(TEntity* parent) override;
  // Sends the light to its GL light for the current view: disabled when
  // hidden, else position or direction, colour, specular, attenuation and
  // spot settings. Returns 0.
  int Update() override;
  // Frees it as an entity; when it was still a light, the count drops and
  // the highest GL light in use is disabled (a second call changes
  // nothing). Returns 0.
  int FreeEntity() override;

  // Stores 1 / range (no check: 0 gives infinity). Returns 0.
  int LightRange(float light_range);
  // Diffuse colour, 0..255 per channel. Returns 0.
  int LightColor(float r, float g, float b);
  // Full cone angles in degrees; half of each is stored. Returns 0.
  int LightConeAngles(float inner, float outer);
};
