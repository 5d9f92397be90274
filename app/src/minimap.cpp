/*
 * Keeps four quads attached to the camera as a flat map of the planet: map, cloud shadow and
 * clouds share one rectangle, the rings a thin strip beside it. CreateMinimap runs once the camera
 * exists; UpdateMinimap, called each frame, recomputes the layout, scales and places the quads and
 * rebinds their textures from the planet and options; ShowMinimap shows or hides all four
 * together.
 */
#include "app/minimap.h"

#include "app/app_state.h"
#include "app/scene_control.h"
#include "engine/commands.h"
#include "engine/global.h"
#include "generator/image_layer.h"
#include "generator/mesh_builders.h"
#include "generator/option_switches.h"
#include "generator/show_if.h"

namespace {

TMeshPtr MakeQuad(TCamera* camera, int32_t order, int32_t fx) {
  TMeshPtr quad = CreateQuad(camera, 1.0f, nullptr, 0, 0, 255, 255, 255, 1.0f);
  FlipMesh(quad);
  EntityOrder(quad, order);
  EntityFX(quad, fx);
  return quad;
}

// The fourth entry is alpha on 0..255, turned into 0..1: 128 gives about 0.5.
void ColorFrom(const TMeshPtr& mesh, const TColorList& rgba) {
  SetMeshColor(mesh.get(), rgba[0], rgba[1], rgba[2], static_cast<float>(rgba[3]) / 255.0f);
}

}  // namespace

// The given sizes are halved, or with big taken from the canvas width alone; e.g. big on a
// 1600x900 canvas gives w 800, h 400, d 25, map at (0, 50), rings at y -375 and z 800 at fov 90,
// all then scaled by 0.625 for a far range of 1000.
TMinimapLayout MinimapLayout(int32_t gw, int32_t gh, int32_t w, int32_t h, int32_t d, bool big, int32_t fov,
                             float far_range) {
  TMinimapLayout layout;
  if (big) {
    layout.w = gw / 2;
    layout.h = layout.w / 2;
    layout.d = layout.h / 16;
  } else {
    layout.w = w / 2;
    layout.h = h / 2;
    layout.d = d / 2;
  }
  const float half_w = static_cast<float>(gw) / 2.0f;
  const float half_h = static_cast<float>(gh) / 2.0f;
  layout.map_x = half_w - static_cast<float>(layout.w);
  layout.map_y = half_h - static_cast<float>(layout.h);
  layout.ring_x = layout.map_x;
  // The ring strip's centre lies d beyond the map's far edge (map centre minus h), so a strip of
  // half-height d just meets it.
  layout.ring_y = half_h - 2.0f * static_cast<float>(layout.h) - static_cast<float>(layout.d);
  layout.z = half_w * FovToZoom(static_cast<float>(fov));
  // Past the far plane the quads would be clipped away. Half the range
  // keeps them clear of it; scaling everything alike about the camera
  // leaves every projected pixel where it was.
  const float limit = far_range / 2.0f;
  if (layout.z > limit && limit > 0.0f) {
    layout.unit = limit / layout.z;
    layout.map_x *= layout.unit;
    layout.map_y *= layout.unit;
    layout.ring_x *= layout.unit;
    layout.ring_y *= layout.unit;
    layout.z = limit;
  }
  return layout;
}

void CreateMinimap(TCamera* camera) {
  MinimapMap = MakeQuad(camera, -97, 1);
  MinimapCloudShadow = MakeQuad(camera, -98, 35);
  MinimapClouds = MakeQuad(camera, -99, 35);
  MinimapRings = MakeQuad(camera, -99, 35);
}

void UpdateMinimap(const TPlanet& planet, int32_t w, int32_t h, int32_t d) {
  const TMinimapLayout m = MinimapLayout(TGlobal::width, TGlobal::height, w, h, d, GetOption(7) == 1, CameraFov,
                                         MainCamera->range_far);
  // Sizes are scaled by unit as well, keeping their ratio to the positions when the layout was
  // pulled in toward the camera.
  const float fw = static_cast<float>(m.w) * m.unit, fh = static_cast<float>(m.h) * m.unit,
              fd = static_cast<float>(m.d) * m.unit;
  ScaleEntity(MinimapMap, fw, fh, 1.0f, 0);
  ScaleEntity(MinimapCloudShadow, fw, fh, 1.0f, 0);
  ScaleEntity(MinimapClouds, fw, fh, 1.0f, 0);
  ScaleEntity(MinimapRings, fw, fd, 1.0f, 0);
  PositionEntity(MinimapMap, m.map_x, m.map_y, m.z, 0);
  PositionEntity(MinimapCloudShadow, m.map_x, m.map_y, m.z, 0);
  PositionEntity(MinimapClouds, m.map_x, m.map_y, m.z, 0);
  PositionEntity(MinimapRings, m.ring_x, m.ring_y, m.z, 0);

  EntityTexture(MinimapMap, planet.PlanetTexture, 0, 2);
  EntityTexture(MinimapCloudShadow, planet.CloudShadowTexture, 0, 0);
  ColorFrom(MinimapCloudShadow, planet.CloudShadowRGBA);
  EntityTexture(MinimapClouds, planet.CloudTexture, 0, 0);
  ColorFrom(MinimapClouds, planet.CloudsRGBA);
  EntityTexture(MinimapRings, planet.PlanetRingsTextureBase, 0, 0);
  EntityTexture(MinimapRings, planet.PlanetRingsTexture, 0, 1);
  ColorFrom(MinimapRings, planet.RingsRGBA);
  // Option 0 puts the night base texture on layer 1 instead of the planet's night texture; options
  // 4 and 12 choose the same way for the mask and the detail layer.
  EntityTexture(MinimapMap, GetOption(0) == 1 ? planet.NightBaseTexture : planet.PlanetNightTexture, 0, 1);
  // Clouds show only while neither option 1 nor option 8 is 1; the shadow below follows options 11
  // and 8 alike.
  ShowImageLayer(MinimapClouds, !(GetOption(1) == 1 || GetOption(8) == 1), planet.CloudTexture);
  const auto& mask = GetOption(4) == 1 ? planet.MaskBaseTexture : planet.MaskTexture;
  EntityTexture(MinimapMap, mask, 0, 0);
  EntityTexture(MinimapCloudShadow, mask, 0, 1);
  EntityTexture(MinimapClouds, mask, 0, 1);
  ShowImageLayer(MinimapCloudShadow, !(GetOption(11) == 1 || GetOption(8) == 1), planet.CloudShadowTexture);
  EntityTexture(MinimapMap, GetOption(12) == 1 ? planet.DetailBaseTexture : planet.PlanetDetailTexture, 0, 3);
}

void ShowMinimap(bool shown) {
  ShowIf(MinimapMap, shown);
  ShowIf(MinimapCloudShadow, shown);
  ShowIf(MinimapClouds, shown);
  ShowIf(MinimapRings, shown);
}
