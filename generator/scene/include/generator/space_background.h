#pragma once
// The space behind the planet: an inverted cube with a star field, a
// cylindrical band carrying the milky way, and single stars baked into one
// mesh, under one pivot that the programs keep at the camera's place.
//
// The star field is drawn from the global random generator, so the sky is
// the same on every run as long as every earlier draw happens in the same
// order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/mesh.h"
#include "engine/pivot.h"
#include "engine/surface.h"
#include "engine/texture.h"

// Loaded once by the program's start-up after the graphics are set up
// (LoadSkyTextures). Null when missing: the meshes are then built
// untextured and CreateSpaceBackground hides them.
extern TTexturePtr StarTexture;
extern TTexturePtr StarfieldTexture;
extern TTexturePtr MilkyWayTexture;

// The files of those three textures with their flags, in that order:
// "textures/milkyway/star.png" (10), "textures/milkyway/stars.png" (10),
// "textures/milkyway/milkyway.jpg" (56).
const std::vector<std::pair<std::string, int32_t>>& SkyTextureFiles();

// Loads the three textures from SkyTextureFiles(), in that order.
void LoadSkyTextures();

// A colour of the milky-way band: red, green, blue 0..255 and alpha 0..1.
struct TBandColor {
  int32_t red = 0, green = 0, blue = 0;
  float alpha = 0.0f;
};

// Builds the sky cube (the star field, scaled 1.5 x 1.5 on it), the band
// (radius, half height radius x 0.8, 32 segments, the three colours bottom
// to top) and `stars` stars of sizes radius / 200 to radius / 50 x 0.75 at
// distance radius (a share `wide_share` within `wide_tilt` degrees of the
// band's plane, the rest within `narrow_tilt`), all drawn additively
// without depth test, sky first, then band, then stars. Sets the milky
// way's texture blend to 5. A piece whose texture is null is built but
// hidden, so that a missing image leaves that part of the sky black.
// Returns their pivot (a root).
TPivotPtr CreateSpaceBackground(int32_t stars, float wide_share, float narrow_tilt, float wide_tilt,
                                float radius, const TBandColor& bottom, const TBandColor& middle,
                                const TBandColor& top);

// The engine's cube (-1..1) with the texture on layer 0, turned inside out,
// scaled by size, with the FX and blend. Returns it.
TMeshPtr CreateSkyCube(float size, TTexture* texture, int32_t fx, int32_t blend);

// A band of `segments` quads round the y axis at `radius`, from
// -half_height through 0 to half_height, coloured bottom, middle and top;
// angles 0..180 read the texture's upper half and 180..360 its lower half,
// each from u = 1 to u = 0. Six vertices and four triangles per segment.
// Returns the mesh.
TMeshPtr CreateMilkyWayBand(TTexture* texture, float radius, float half_height, int32_t segments,
                            int32_t fx, const TBandColor& bottom, const TBandColor& middle,
                            const TBandColor& top);

// `count` star quads facing the centre at `distance` x scale, baked into
// surfaces of at most 32004 vertices, textured and drawn with FX 35. Each
// star draws u1, [size], u2, r0, yaw, r1, r2, pitch, u3, [alpha] from the
// global generator. Returns the mesh.
TMeshPtr CreateStarMesh(TTexture* texture, int32_t count, float min_size, float max_size,
                        float small_share, float wide_share, float narrow_tilt, float wide_tilt,
                        float distance, float scale);

// A quad (-1..1) with u mirrored (1 on the left, 0 on the right), every
// vertex coloured, with the FX. Returns the mesh.
TMeshPtr CreateColoredQuad(int32_t red, int32_t green, int32_t blue, float alpha, int32_t fx);

// Copies every triangle of the source's surface 1 into `surface` of
// `target` as three new vertices placed by source -> target, with UV set 0
// and the colour. Nothing when the source has no surface or `surface` is
// null.
void AddMeshToSurface(TMesh* source, TSurface* surface, TMesh* target, int32_t red, int32_t green,
                      int32_t blue, float alpha);
