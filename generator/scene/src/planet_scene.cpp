// TPlanet's engine side: the objects that show the planet (made once), the
// textures made from its maps and its preset's images (made on every
// update) and the display switches.
//
// A texture that cannot be loaded leaves its field null and its layers
// empty (the loader has logged "ERROR: Cannot find texture: "); an object
// that shows nothing but that texture (clouds, cloud shadow, the glows) is
// hidden instead of being drawn as a bare sphere or square.

#include <string>

#include "engine/commands.h"
#include "generator/mesh_builders.h"
#include "generator/option_switches.h"
#include "generator/pixmap_texture.h"
#include "generator/planet.h"
#include "generator/ring_pixmap.h"
#include "generator/scalar.h"
#include "platform/clock.h"
#include "platform/numeric.h"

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

void Show(TEntity* entity, bool shown) {
  if (shown) {
    ShowEntity(entity);
  } else {
    HideEntity(entity);
  }
}

bool On(int32_t option) { return GetOption(option) == 1; }

// LoadTexture(file, flags) once more right after `loaded` came from it: a
// new texture with the same name, flags and prepared pixels, listed and
// uploaded anew, without reading and decoding the file a second time.
// Loads the file when there is nothing to copy, and whenever the black
// mask (flag 4) would be applied twice.
TTexturePtr LoadTextureAgain(const TTexturePtr& loaded, const std::string& file, int32_t flags) {
  if (!loaded || !loaded->pixmap || ((flags | loaded->flags) & 4)) return LoadTexture(file, flags);
  auto again = std::make_shared<TTexture>();
  again->file = loaded->file;
  again->file_abs = loaded->file_abs;
  again->flags = loaded->flags;  // the filters' flags included, as a new load would add them
  TTexture::texture_list.AddLast(again);
  again->PrepareFrames(loaded->pixmap->Copy(), 0, 0, 0, 1);
  return again;
}

}  // namespace

int32_t TPlanet::Generate() {
  LoadPreset("Default", 0);
  PlanetRingsTextureShadow = LoadTexture("textures/other/ringshadow.png", 1);
  PlanetGlowTexture = LoadTexture("textures/other/glow.png", 2);
  RingBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  DetailBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  MaskBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  PlanetBaseTexture = CreateSolidTexture(32, 0, 32, 64, 128, 255);
  NightBaseTexture = CreateSolidTexture(32, 0, 255, 255, 255, 255);
  AtmoTexture = LoadTexture("textures/other/atmo.png", 65);

  // A preset's detail outside the sphere builder's range would leave the
  // planet without its spheres.
  const int32_t detail = ClampInt(PlanetDetail, kMinSphereSegments, kMaxSphereSegments);

  PlanetPivot = CreatePivot(nullptr);
  Planet = CreateSphere(detail, PlanetPivot);
  PositionEntity(Planet, 0.0f, 0.0f, 0.0f, 0);
  EntityFX(Planet, 1);

  CloudShadow = CreateSphere(detail, Planet);
  PositionEntity(CloudShadow, 0.0f, 0.0f, 0.0f, 0);
  EntityFX(CloudShadow, 35);
  PlanetClouds = CreateSphere(detail, Planet);
  PositionEntity(PlanetClouds, 0.0f, 0.0f, 0.0f, 0);
  EntityFX(PlanetClouds, 35);

  PlanetRings = CreateRingMesh(nullptr, 4 * detail, 0.0f, 0.0f, 19, 0, 0, 0, 1.0f);

  PlanetGlow1 = CreateSphere(detail, Planet);
  FlipMesh(PlanetGlow1);
  EntityBlend(PlanetGlow1, 3);
  EntityTexture(PlanetGlow1, AtmoTexture, 0, 1);
  EntityFX(PlanetGlow1, 2);

  PlanetGlow2 = CreateGridMesh(Planet.get(), 16.0f, 16.0f, 255, 255, 255);
  ScaleMesh(PlanetGlow2, 0.125f, 0.125f, 0.125f);
  EntityTexture(PlanetGlow2, PlanetGlowTexture, 0, 0);
  EntityBlend(PlanetGlow2, 3);
  TextureBlend(PlanetGlowTexture, 5);
  EntityFX(PlanetGlow2, 2);

  Atmosphere = CreateSphere(detail, Planet);
  EntityBlend(Atmosphere, 3);
  EntityFX(Atmosphere, 2);
  return 0;
}

int32_t TPlanet::Update(int32_t newBaseMaps) {
  CalcTime = platform::Millisecs();
  UpdateMaps(newBaseMaps);

  // The planet's own layers: shading mask, night map, colour map, detail.
  Release(MaskTexture);
  MaskTexture = LoadTexture("textures/masks/" + Mask + ".png", 1);
  EntityTexture(Planet, MaskTexture, 0, 0);

  Release(PlanetNightTexture);
  PlanetNightTexture = LoadTextureFromPixmap(NightMap, 1);
  EntityTexture(Planet, PlanetNightTexture, 0, 1);
  TextureBlend(PlanetNightTexture, 3);

  Release(PlanetTexture);
  PlanetTexture = LoadTextureFromPixmap(ColorMap, 1);
  EntityTexture(Planet, PlanetTexture, 0, 2);
  TextureBlend(PlanetTexture, 2);

  Release(PlanetDetailTexture);
  PlanetDetailTexture = LoadTexture("textures/detail/" + DetailTexture + ".png", 1);
  EntityTexture(Planet, PlanetDetailTexture, 0, 3);
  TextureBlend(PlanetDetailTexture, 5);
  ScaleTexture(PlanetDetailTexture, DetailScaleX, DetailScaleY);

  // Clouds: two loads of one image, or two clear textures for "none".
  Release(CloudTexture);
  Release(CloudShadowTexture);
  if (Clouds == "none") {
    CloudTexture = CreateSolidTexture(32, 0, 0, 0, 0, 0);
    CloudShadowTexture = CreateSolidTexture(32, 0, 0, 0, 0, 0);
  } else {
    // Two textures of one image: the second is made from the first's pixels.
    const std::string file = "textures/clouds/" + Clouds + ".png";
    CloudTexture = LoadTexture(file, 2);
    CloudShadowTexture = LoadTextureAgain(CloudTexture, file, 2);
  }

  EntityTexture(CloudShadow, CloudShadowTexture, 0, 0);
  EntityTexture(CloudShadow, MaskTexture, 0, 1);
  Color(CloudShadow.get(), CloudShadowRGBA);
  ScaleTexture(CloudShadowTexture, CloudScaleX, CloudScaleY);

  EntityTexture(PlanetClouds, CloudTexture, 0, 0);
  EntityTexture(PlanetClouds, MaskTexture, 0, 1);
  TextureBlend(CloudTexture, 5);
  TextureBlend(MaskTexture, 2);
  Color(PlanetClouds.get(), CloudsRGBA);
  ScaleTexture(CloudTexture, CloudScaleX, CloudScaleY);

  // Rings: the image from file, the generated bands and the shadow. The
  // mesh is rewritten with the segment count it was built with, so that the
  // whole ring is placed whatever this preset's detail is.
  Release(PlanetRingsTextureBase);
  PlanetRingsTextureBase = LoadTexture("textures/rings/" + Ring + ".png", 2);
  Ringmap = nullptr;
  Ringmap = CreateRingPixmap(*this, 512, static_cast<float>(RingsDetail), 0.25f);
  Release(PlanetRingsTexture);
  PlanetRingsTexture = LoadTextureFromPixmap(Ringmap, 2);
  const int32_t ring_segments = CountVertices(GetSurface(PlanetRings, 1)) / 4;
  UpdateRingMesh(PlanetRings.get(), ring_segments, RingsInnerRadius, RingsOuterRadius, 51,
                 RingsRGBA[0], RingsRGBA[1], RingsRGBA[2], Alpha(RingsRGBA));
  EntityTexture(PlanetRings, PlanetRingsTextureBase, 0, 0);
  EntityTexture(PlanetRings, PlanetRingsTexture, 0, 1);
  EntityTexture(PlanetRings, PlanetRingsTextureShadow, 0, 2);
  TextureCoords(PlanetRingsTextureShadow, 1);
  ScaleTexture(PlanetRingsTextureShadow, 6.0f, 6.0f);
  PositionTexture(PlanetRingsTextureShadow, 0.5f, 0.5f);
  RotateMesh(PlanetRings, 0.0f, 0.0f, 0.0f);

  EntityShininess(Atmosphere, Shininess);

  Color(PlanetGlow1.get(), GlowRGBA);
  Color(PlanetGlow2.get(), GlowRGBA);
  Color(Atmosphere.get(), AtmoRGBA);

  FastUpdate();
  CalcTime = platform::WrapAdd(platform::Millisecs(), -CalcTime);
  return 0;
}

int32_t TPlanet::FastUpdate() {
  Show(PlanetClouds.get(), !On(1) && CloudTexture);
  Show(CloudShadow.get(), !On(11) && CloudShadowTexture);
  EntityTexture(Planet, On(0) ? NightBaseTexture : PlanetNightTexture, 0, 1);
  Show(Atmosphere.get(), !On(2));
  Show(PlanetGlow1.get(), !On(3) && AtmoTexture);
  Show(PlanetGlow2.get(), !On(3) && PlanetGlowTexture);
  if (On(4)) {
    EntityFX(Planet, 2);
    EntityTexture(Planet, MaskBaseTexture, 0, 0);
    EntityTexture(PlanetClouds, MaskBaseTexture, 0, 1);
  } else {
    EntityFX(Planet, 1);
    EntityTexture(Planet, MaskTexture, 0, 0);
    EntityTexture(PlanetClouds, MaskTexture, 0, 1);
  }
  Show(PlanetRings.get(), GetOption(5) != 0);
  EntityTexture(Planet, On(12) ? DetailBaseTexture : PlanetDetailTexture, 0, 3);
  return 0;
}
