// The planet's scene on the engine: the objects that show the planet (made
// once), the textures made from its maps and its preset's images (made on
// every update) and the display switches.
//
// A texture that cannot be loaded leaves its field null and its layers
// empty (the loader has logged "ERROR: Cannot find texture: "); an object
// that shows nothing but that texture (clouds, cloud shadow, the glows) is
// hidden (ShowImageLayer).

#include <string>

#include "generator/engine_planet_scene.h"

#include "engine/commands.h"
#include "generator/image_layer.h"
#include "generator/mesh_builders.h"
#include "generator/option_switches.h"
#include "generator/pixmap_texture.h"
#include "generator/scalar.h"
#include "generator/show_if.h"

namespace {

// The segment counts CreateSphere accepts.
constexpr int32_t kMinSphereSegments = 2;
constexpr int32_t kMaxSphereSegments = 100;

// Frees the texture a field holds, if any, and empties the field.
void Release(std::shared_ptr<TTexture>& field) {
  if (field) FreeTexture(field);
  field = nullptr;
}

float Alpha(const TColorList& c) { return static_cast<float>(c[3]) / 255.0f; }

void Color(TMesh* mesh, const TColorList& c) { SetMeshColor(mesh, c[0], c[1], c[2], Alpha(c)); }

bool On(int32_t option) { return GetOption(option) == 1; }

}  // namespace

int32_t EnginePlanetScene::Build(TPlanet& p) {
  p.PlanetRingsTextureShadow = LoadTexture("textures/other/ringshadow.png", 1);
  p.PlanetGlowTexture = LoadTexture("textures/other/glow.png", 2);
  p.RingBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  p.DetailBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  p.MaskBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  p.PlanetBaseTexture = CreateSolidTexture(32, 0, 32, 64, 128, 255);
  p.NightBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  p.AtmoTexture = LoadTexture("textures/other/atmo.png", 65);

  // A preset's detail outside the sphere builder's range would leave the
  // planet without its spheres.
  const int32_t detail = ClampInt(p.PlanetDetail, kMinSphereSegments, kMaxSphereSegments);

  p.PlanetPivot = CreatePivot(nullptr);
  p.Planet = CreateSphere(detail, p.PlanetPivot);
  PositionEntity(p.Planet, 0.0f, 0.0f, 0.0f, 0);
  EntityFX(p.Planet, 1);

  p.CloudShadow = CreateSphere(detail, p.Planet);
  PositionEntity(p.CloudShadow, 0.0f, 0.0f, 0.0f, 0);
  EntityFX(p.CloudShadow, 35);
  p.PlanetClouds = CreateSphere(detail, p.Planet);
  PositionEntity(p.PlanetClouds, 0.0f, 0.0f, 0.0f, 0);
  EntityFX(p.PlanetClouds, 35);

  p.PlanetRings = CreateRingMesh(nullptr, 4 * detail, 0.0f, 0.0f, 19, 0, 0, 0, 1.0f);

  p.PlanetGlow1 = CreateSphere(detail, p.Planet);
  FlipMesh(p.PlanetGlow1);
  EntityBlend(p.PlanetGlow1, 3);
  EntityTexture(p.PlanetGlow1, p.AtmoTexture, 0, 1);
  EntityFX(p.PlanetGlow1, 2);

  p.PlanetGlow2 = CreateGridMesh(p.Planet.get(), 16.0f, 16.0f, 255, 255, 255);
  ScaleMesh(p.PlanetGlow2, 0.125f, 0.125f, 0.125f);
  EntityTexture(p.PlanetGlow2, p.PlanetGlowTexture, 0, 0);
  EntityBlend(p.PlanetGlow2, 3);
  TextureBlend(p.PlanetGlowTexture, 5);
  EntityFX(p.PlanetGlow2, 2);

  p.Atmosphere = CreateSphere(detail, p.Planet);
  EntityBlend(p.Atmosphere, 3);
  EntityFX(p.Atmosphere, 2);
  return 0;
}

int32_t EnginePlanetScene::Refresh(TPlanet& p) {
  // The planet's own layers: shading mask, night map, colour map, detail.
  Release(p.MaskTexture);
  p.MaskTexture = LoadTexture("textures/masks/" + p.Mask + ".png", 1);
  EntityTexture(p.Planet, p.MaskTexture, 0, 0);

  Release(p.PlanetNightTexture);
  p.PlanetNightTexture = LoadTextureFromPixmap(p.NightMap, 1);
  EntityTexture(p.Planet, p.PlanetNightTexture, 0, 1);
  TextureBlend(p.PlanetNightTexture, 3);

  Release(p.PlanetTexture);
  p.PlanetTexture = LoadTextureFromPixmap(p.ColorMap, 1);
  EntityTexture(p.Planet, p.PlanetTexture, 0, 2);
  TextureBlend(p.PlanetTexture, 2);

  Release(p.PlanetDetailTexture);
  p.PlanetDetailTexture = LoadTexture("textures/detail/" + p.DetailTexture + ".png", 1);
  EntityTexture(p.Planet, p.PlanetDetailTexture, 0, 3);
  TextureBlend(p.PlanetDetailTexture, 5);
  ScaleTexture(p.PlanetDetailTexture, p.DetailScaleX, p.DetailScaleY);

  // Clouds: two loads of one image, or two clear textures for "none".
  Release(p.CloudTexture);
  Release(p.CloudShadowTexture);
  if (p.Clouds == "none") {
    p.CloudTexture = CreateSolidTexture(32, 0, 0, 0, 0, 0);
    p.CloudShadowTexture = CreateSolidTexture(32, 0, 0, 0, 0, 0);
  } else {
    // The engine decodes the image once and keeps it, so the second load
    // costs only its upload.
    const std::string file = "textures/clouds/" + p.Clouds + ".png";
    p.CloudTexture = LoadTexture(file, 2);
    p.CloudShadowTexture = LoadTexture(file, 2);
  }

  EntityTexture(p.CloudShadow, p.CloudShadowTexture, 0, 0);
  EntityTexture(p.CloudShadow, p.MaskTexture, 0, 1);
  Color(p.CloudShadow.get(), p.CloudShadowRGBA);
  ScaleTexture(p.CloudShadowTexture, p.CloudScaleX, p.CloudScaleY);

  EntityTexture(p.PlanetClouds, p.CloudTexture, 0, 0);
  EntityTexture(p.PlanetClouds, p.MaskTexture, 0, 1);
  TextureBlend(p.CloudTexture, 5);
  TextureBlend(p.MaskTexture, 2);
  Color(p.PlanetClouds.get(), p.CloudsRGBA);
  ScaleTexture(p.CloudTexture, p.CloudScaleX, p.CloudScaleY);

  // Rings: the image from file, the generated bands (Ringmap) and the shadow. The
  // mesh is rewritten with the segment count it was built with, so that the
  // whole ring is placed whatever this preset's detail is.
  Release(p.PlanetRingsTextureBase);
  p.PlanetRingsTextureBase = LoadTexture("textures/rings/" + p.Ring + ".png", 2);
  Release(p.PlanetRingsTexture);
  p.PlanetRingsTexture = LoadTextureFromPixmap(p.Ringmap, 2);
  const int32_t ring_segments = CountVertices(GetSurface(p.PlanetRings, 1)) / 4;
  UpdateRingMesh(p.PlanetRings.get(), ring_segments, p.RingsInnerRadius, p.RingsOuterRadius, 51,
                 p.RingsRGBA[0], p.RingsRGBA[1], p.RingsRGBA[2], Alpha(p.RingsRGBA));
  EntityTexture(p.PlanetRings, p.PlanetRingsTextureBase, 0, 0);
  EntityTexture(p.PlanetRings, p.PlanetRingsTexture, 0, 1);
  EntityTexture(p.PlanetRings, p.PlanetRingsTextureShadow, 0, 2);
  TextureCoords(p.PlanetRingsTextureShadow, 1);
  ScaleTexture(p.PlanetRingsTextureShadow, 6.0f, 6.0f);
  PositionTexture(p.PlanetRingsTextureShadow, 0.5f, 0.5f);
  RotateMesh(p.PlanetRings, 0.0f, 0.0f, 0.0f);

  EntityShininess(p.Atmosphere, p.Shininess);

  Color(p.PlanetGlow1.get(), p.GlowRGBA);
  Color(p.PlanetGlow2.get(), p.GlowRGBA);
  Color(p.Atmosphere.get(), p.AtmoRGBA);
  return 0;
}

int32_t EnginePlanetScene::ApplySwitches(TPlanet& p) {
  ShowImageLayer(p.PlanetClouds, !On(1), p.CloudTexture);
  ShowImageLayer(p.CloudShadow, !On(11), p.CloudShadowTexture);
  EntityTexture(p.Planet, On(0) ? p.NightBaseTexture : p.PlanetNightTexture, 0, 1);
  ShowIf(p.Atmosphere, !On(2));
  ShowImageLayer(p.PlanetGlow1, !On(3), p.AtmoTexture);
  ShowImageLayer(p.PlanetGlow2, !On(3), p.PlanetGlowTexture);
  if (On(4)) {
    EntityFX(p.Planet, 2);
    EntityTexture(p.Planet, p.MaskBaseTexture, 0, 0);
    EntityTexture(p.PlanetClouds, p.MaskBaseTexture, 0, 1);
  } else {
    EntityFX(p.Planet, 1);
    EntityTexture(p.Planet, p.MaskTexture, 0, 0);
    EntityTexture(p.PlanetClouds, p.MaskTexture, 0, 1);
  }
  ShowIf(p.PlanetRings, GetOption(5) != 0);
  EntityTexture(p.Planet, On(12) ? p.DetailBaseTexture : p.PlanetDetailTexture, 0, 3);
  return 0;
}
