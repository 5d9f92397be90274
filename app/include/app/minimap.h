#pragma once
// The minimap: four textured quads hanging in front of the camera at the
// distance where one unit is one canvas pixel, covering the top-right
// corner of the view - the planet's layers, the cloud shadow, the clouds
// and, below them, a strip of the rings.

#include <cstdint>

#include "engine/camera.h"
#include "generator/planet.h"

// Sizes and places of the quads for one frame. Sizes are in canvas pixels;
// places are in camera units, of which `unit` make one pixel at the
// quads' distance (1 unless the quads had to be drawn nearer, see below).
struct TMinimapLayout {
  int32_t w = 0, h = 0, d = 0;   // half width, half height of the maps, half height of the strip
  float map_x = 0, map_y = 0;    // centre of the three map quads
  float ring_x = 0, ring_y = 0;  // centre of the ring strip
  float z = 0;                   // distance in front of the camera
  float unit = 1;                // camera units per pixel: quad scale = size x unit
};

// The layout on a canvas of gw x gh pixels: big (switch 7) makes the maps
// half the canvas wide (w = gw div 2, h = w div 2, d = h div 16), otherwise
// w, h, d are halved (320, 160, 16 give 160, 80, 8); maps centred at
// (gw / 2 - w, gh / 2 - h), the strip at (gw / 2 - w, gh / 2 - 2h - d), at
// z = gw / 2 x FovToZoom(fov), where one unit is one pixel. When that z
// lies beyond half the camera's far range (a wide canvas at a narrow field
// of view: 3840 pixels at 45 degrees give z = 4635), every place and size
// is scaled about the camera by unit = (far_range / 2) / z, which keeps the
// picture and brings the quads into range.
TMinimapLayout MinimapLayout(int32_t gw, int32_t gh, int32_t w, int32_t h, int32_t d, bool big, int32_t fov,
                             float far_range);

// Makes the four quads (flipped, with their draw orders -97, -98, -99, -99
// and FX 1, 35, 35, 35) as children of the camera.
void CreateMinimap(TCamera* camera);

// Places, scales and textures the quads for this frame on the current
// graphics (TGlobal::width x height) within the range of the quads' camera;
// the program passes 320, 160, 16.
// Shows or hides the cloud and cloud-shadow quads by the switches (hidden
// too while their texture is missing); the map and ring quads keep their
// visibility.
void UpdateMinimap(const TPlanet& planet, int32_t w, int32_t h, int32_t d);

// Shows or hides all four quads.
void ShowMinimap(bool shown);
