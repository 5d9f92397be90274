// TPlanet on the engine: the start planet as a person sees it, the display
// switches, the textures an update makes and frees, the random draws, and
// the mended faults (ring segments, missing textures, sphere detail).

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/image_cache.h"
#include "generator/engine_planet_scene.h"
#include "generator/planet_images.h"
#include "generator/pixmap_texture.h"
#include "generator/render_frame.h"
#include "platform/text.h"
#include "scene_gl_support.h"

namespace fs = std::filesystem;

namespace {

// Disc of the unit planet seen from distance d = |(-2, -1, -1.5)| = sqrt(7.25)
// with the engine's 90-degree view across 256 pixels: the focal length is
// 128 pixels and the outline's radius 128 / sqrt(d^2 - 1) = 128 / 2.5.
constexpr float kDiscRadius = 51.2f;

class PlanetSceneTest : public SceneGlTest {
 protected:
  // Pixels of the frame within / beyond a radius (in disc radii) of the centre.
  template <class Fn>
  void ForPixels(const platform::Pixmap& frame, Fn fn) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const float r = std::hypot(x + 0.5f - width_ / 2.0f, y + 0.5f - height_ / 2.0f) / kDiscRadius;
        fn(r, At(frame, x, y));
      }
    }
  }

  static bool Listed(const TTexture* t) {
    for (const TTexturePtr& l : TTexture::texture_list) {
      if (l.get() == t) return true;
    }
    return false;
  }

  // Every texture on a layer of the planet's objects is alive: listed and
  // with a GL name.
  static void ExpectOnlyLiveLayers(const TPlanet& p) {
    const TMesh* meshes[] = {p.Planet.get(),      p.CloudShadow.get(), p.PlanetClouds.get(), p.PlanetRings.get(),
                             p.PlanetGlow1.get(), p.PlanetGlow2.get(), p.Atmosphere.get()};
    for (const TMesh* m : meshes) {
      for (int j = 0; j < TBrush::kMaxLayers; ++j) {
        const TTexture* t = m->brush->tex[j].get();
        if (!t) continue;
        EXPECT_TRUE(Listed(t)) << m->EntityName() << " layer " << j << " holds a freed texture";
        EXPECT_NE(t->GLName(0), 0u) << "layer " << j;
      }
    }
  }
};

TEST_F(PlanetSceneTest, TheStartPlanetShowsWhereTheCameraLooksLitFromTheSun) {
  const auto planet = StartPlanet();
  EXPECT_EQ(planet->Preset, "Temperate");
  EXPECT_FALSE(planet->PlanetName.empty());
  ViewOf(planet->Planet.get());
  FollowCamera(*planet, camera_.get());
  const platform::PixmapPtr frame = Render();

  // The disc: the middle 40 % of its radius is day side, and there is no
  // background, so beyond the glow (1.04 radii) the frame is black.
  int dark_inside = 0, lit_outside = 0, inside = 0;
  ForPixels(*frame, [&](float r, Rgb p) {
    if (r < 0.4f) {
      ++inside;
      dark_inside += p.Sum() < 60;
    }
    if (r > 1.2f) lit_outside += p.Sum() > 12;
  });
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(dark_inside, 0);
  EXPECT_EQ(lit_outside, 0);

  // The sub-solar point faces both the camera and the sun; a point whose
  // normal (-0.883, -0.331, 0.331) turns from the sun is still in view
  // (its normal . camera position = 1.6 > 1).
  int lx = 0, ly = 0, nx = 0, ny = 0;
  Project(0.0f, 0.0f, -0.999f, lx, ly);
  Project(-0.882f, -0.331f, 0.331f, nx, ny);
  const double lit = MeanAround(*frame, lx, ly), night = MeanAround(*frame, nx, ny);
  EXPECT_GT(lit, 200.0) << "(" << lx << ", " << ly << ")";
  EXPECT_LT(night * 4.0, lit) << "night side at (" << nx << ", " << ny << ") is " << night;
  EXPECT_LT(std::hypot(nx - width_ / 2.0, ny - height_ / 2.0), kDiscRadius);
}

TEST_F(PlanetSceneTest, CloudsAndRingsShowByTheirSwitches) {
  const auto planet = StartPlanet();
  ASSERT_EQ(planet->RingStatus, 0);
  ViewOf(planet->Planet.get());
  FollowCamera(*planet, camera_.get());
  const platform::PixmapPtr base = Render();

  SetOption(1, 1);
  planet->FastUpdate();
  EXPECT_TRUE(planet->PlanetClouds->Hidden());
  const platform::PixmapPtr clear = Render();
  // The clouds cover a good part of the disc (about 8200 pixels).
  EXPECT_GT(CountDifferent(*base, *clear), 800);
  SetOption(1, 0);
  planet->FastUpdate();
  EXPECT_EQ(CountDifferent(*base, *Render(), 0), 0);

  // Rings stand out beyond the planet's outline, only while switch 5 is on.
  const auto beyond = [&](const platform::Pixmap& frame) {
    int n = 0;
    ForPixels(frame, [&](float r, Rgb p) { n += r > 1.2f && p.Sum() > 30; });
    return n;
  };
  EXPECT_EQ(beyond(*base), 0);
  SetOption(5, 1);
  planet->FastUpdate();
  EXPECT_GT(beyond(*Render()), 300);
  SetOption(5, 0);
  planet->FastUpdate();
  EXPECT_EQ(beyond(*Render()), 0);
}

TEST_F(PlanetSceneTest, SwitchesExchangeLayersAndHideObjects) {
  const auto planet = StartPlanet();
  TPlanet& p = *planet;
  const auto layer = [](const TMeshPtr& m, int j) { return m->brush->tex[j].get(); };

  // All off: the update's textures on their layers, rings hidden.
  struct Layer {
    const char* what;
    TMeshPtr mesh;
    int index;
    TTexture* texture;
    int blend;
  } layers[] = {{"mask", p.Planet, 0, p.MaskTexture.get(), 2},
                {"night", p.Planet, 1, p.PlanetNightTexture.get(), 3},
                {"colour", p.Planet, 2, p.PlanetTexture.get(), 2},
                {"detail", p.Planet, 3, p.PlanetDetailTexture.get(), 5},
                {"clouds", p.PlanetClouds, 0, p.CloudTexture.get(), 5},
                {"clouds' mask", p.PlanetClouds, 1, p.MaskTexture.get(), 2},
                {"shadow", p.CloudShadow, 0, p.CloudShadowTexture.get(), 2},
                {"shadow's mask", p.CloudShadow, 1, p.MaskTexture.get(), 2},
                {"ring image", p.PlanetRings, 0, p.PlanetRingsTextureBase.get(), 2},
                {"ring bands", p.PlanetRings, 1, p.PlanetRingsTexture.get(), 2},
                {"ring shadow", p.PlanetRings, 2, p.PlanetRingsTextureShadow.get(), 2},
                {"inner glow", p.PlanetGlow1, 1, p.AtmoTexture.get(), 2},
                {"glow", p.PlanetGlow2, 0, p.PlanetGlowTexture.get(), 5}};
  for (const Layer& l : layers) {
    SCOPED_TRACE(l.what);
    ASSERT_NE(l.texture, nullptr);
    EXPECT_EQ(layer(l.mesh, l.index), l.texture);
    EXPECT_EQ(l.texture->blend, l.blend);
  }
  EXPECT_EQ(p.PlanetRingsTextureShadow->coords, 1);
  EXPECT_EQ(p.PlanetRingsTextureShadow->u_scale, 1.0f / 6.0f);
  EXPECT_EQ(p.PlanetRingsTextureShadow->u_pos, -0.5f);
  EXPECT_EQ(p.Planet->brush->fx, 1);
  EXPECT_EQ(p.PlanetClouds->brush->fx, 35);
  EXPECT_EQ(p.PlanetRings->brush->fx, 51);
  EXPECT_EQ(p.Atmosphere->brush->shine, p.Shininess);
  EXPECT_NEAR(VertexAlpha(GetSurface(p.Atmosphere, 1), 0), p.AtmoRGBA[3] / 255.0f, 1e-6f);
  EXPECT_TRUE(p.PlanetRings->Hidden());

  struct Case {
    int option, value;
    std::function<void()> expect;
  } cases[] = {
      {0, 1, [&] { EXPECT_EQ(layer(p.Planet, 1), p.NightBaseTexture.get()); }},
      {0, 2, [&] { EXPECT_EQ(layer(p.Planet, 1), p.PlanetNightTexture.get()); }},
      {1, 1, [&] { EXPECT_TRUE(p.PlanetClouds->Hidden()); }},
      {2, 1, [&] { EXPECT_TRUE(p.Atmosphere->Hidden()); }},
      {3, 1, [&] { EXPECT_TRUE(p.PlanetGlow1->Hidden() && p.PlanetGlow2->Hidden()); }},
      {3, 2, [&] { EXPECT_FALSE(p.PlanetGlow1->Hidden() || p.PlanetGlow2->Hidden()); }},
      {4, 1,
       [&] {
         EXPECT_EQ(p.Planet->brush->fx, 2);
         EXPECT_EQ(layer(p.Planet, 0), p.MaskBaseTexture.get());
         EXPECT_EQ(layer(p.PlanetClouds, 1), p.MaskBaseTexture.get());
         EXPECT_EQ(layer(p.CloudShadow, 1), p.MaskTexture.get());
       }},
      {5, 1, [&] { EXPECT_FALSE(p.PlanetRings->Hidden()); }},
      {5, 2, [&] { EXPECT_FALSE(p.PlanetRings->Hidden()); }},
      {11, 1, [&] { EXPECT_TRUE(p.CloudShadow->Hidden()); }},
      {12, 1, [&] { EXPECT_EQ(layer(p.Planet, 3), p.DetailBaseTexture.get()); }},
      {12, 2, [&] { EXPECT_EQ(layer(p.Planet, 3), p.PlanetDetailTexture.get()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " = " << c.value);
    SetOption(c.option, c.value);
    p.FastUpdate();
    c.expect();
    SetOption(c.option, 0);
    p.FastUpdate();
    for (const Layer& l : layers) EXPECT_EQ(layer(l.mesh, l.index), l.texture) << l.what;
    EXPECT_EQ(p.Planet->brush->fx, 1);
    EXPECT_FALSE(p.PlanetClouds->Hidden() || p.CloudShadow->Hidden() || p.Atmosphere->Hidden() ||
                 p.PlanetGlow1->Hidden() || p.PlanetGlow2->Hidden());
    EXPECT_TRUE(p.PlanetRings->Hidden());
  }
}

// The text of the next random double from `state`, which it advances.
std::string NextDouble(int32_t& state) { return platform::DoubleToText(platform::RndDoubleFrom(state)); }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(PlanetSceneTest, TexturesFromPixmapsDrawAtTheirPlacesInTheSequence) {
  auto planet = std::make_shared<TPlanet>();
  planet->Scene = std::make_shared<EnginePlanetScene>();
  planet->Seed = 7;
  planet->LOD = 512;
  int32_t state = platform::RndState();
  planet->Generate();
  // Generate: the five solid textures, in order, and nothing else.
  for (TTexture* t : {planet->RingBaseTexture.get(), planet->DetailBaseTexture.get(), planet->MaskBaseTexture.get(),
                      planet->PlanetBaseTexture.get(), planet->NightBaseTexture.get()}) {
    EXPECT_TRUE(EndsWith(t->file, NextDouble(state))) << t->file;
  }
  EXPECT_EQ(platform::RndState(), state);

  // Update: the map draws (as UpdateMaps makes them), then one draw each for
  // the night map, the colour map, the two clear cloud textures of "none"
  // and the ring image.
  struct Case {
    const char* clouds;
    int new_base_maps;
  } cases[] = {{"clouds1", 0}, {"clouds1", 1}, {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clouds << " " << c.new_base_maps);
    planet->LoadPreset("Temperate", 0);
    planet->Clouds = c.clouds;
    const int32_t start = platform::RndState();
    TPlanet twin = *planet;
    twin.UpdateMaps(c.new_base_maps);
    int32_t expected = platform::RndState();
    platform::SetRndState(start);
    planet->Update(c.new_base_maps);
    EXPECT_EQ(planet->BaseMap1, twin.BaseMap1);
    EXPECT_TRUE(EndsWith(planet->PlanetNightTexture->file, NextDouble(expected)));
    EXPECT_TRUE(EndsWith(planet->PlanetTexture->file, NextDouble(expected)));
    if (std::string(c.clouds) == "none") {
      EXPECT_TRUE(EndsWith(planet->CloudTexture->file, NextDouble(expected)));
      EXPECT_TRUE(EndsWith(planet->CloudShadowTexture->file, NextDouble(expected)));
    }
    EXPECT_TRUE(EndsWith(planet->PlanetRingsTexture->file, NextDouble(expected)));
    EXPECT_EQ(platform::RndState(), expected);
  }
}

TEST_F(PlanetSceneTest, AnUpdateFreesTheTexturesItReplaces) {
  const auto planet = StartPlanet();
  const std::vector<TTexturePtr> old = {
      planet->MaskTexture,  planet->PlanetNightTexture, planet->PlanetTexture,          planet->PlanetDetailTexture,
      planet->CloudTexture, planet->CloudShadowTexture, planet->PlanetRingsTextureBase, planet->PlanetRingsTexture};
  const int listed = TTexture::texture_list.Count();
  const TTexturePtr kept = planet->AtmoTexture;
  planet->LOD = 512;
  planet->Update(0);
  for (const TTexturePtr& t : old) {
    EXPECT_FALSE(Listed(t.get())) << t->file;
    EXPECT_EQ(t->GLName(0), 0u);
  }
  EXPECT_EQ(TTexture::texture_list.Count(), listed);
  EXPECT_EQ(planet->AtmoTexture, kept);
  EXPECT_EQ(planet->PlanetTexture->width, 512);
  EXPECT_EQ(planet->PlanetTexture->height, 256);
  EXPECT_GE(planet->CalcTime, 0);
  EXPECT_LT(planet->CalcTime, 60000);
  ExpectOnlyLiveLayers(*planet);
}

// Level 0 of a texture's first frame as RGBA bytes.
std::vector<uint8_t> Texels(const TTexture& t) {
  std::vector<uint8_t> px(static_cast<size_t>(t.width) * t.height * 4);
  glBindTexture(GL_TEXTURE_2D, t.GLName(0));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

TEST_F(PlanetSceneTest, TheCloudsAndTheirShadowAreTwoLoadsOfOneImage) {
  TextureFilter("", 9);  // as in the main program: the filter's flags and mipmaps
  const auto planet = StartPlanet();
  const TTexturePtr clouds = planet->CloudTexture, shadow = planet->CloudShadowTexture;
  ASSERT_TRUE(clouds && shadow);
  EXPECT_NE(clouds, shadow);
  EXPECT_NE(clouds->GLName(0), shadow->GLName(0));
  EXPECT_TRUE(Listed(clouds.get()) && Listed(shadow.get()));
  const TTexturePtr fresh = LoadTexture("textures/clouds/" + planet->Clouds + ".png", 2);
  for (const TTexturePtr& t : {clouds, shadow}) {
    EXPECT_EQ(t->file, fresh->file);
    EXPECT_EQ(t->file_abs, fresh->file_abs);
    EXPECT_EQ(t->flags, 11);
    EXPECT_EQ(t->width, fresh->width);
    EXPECT_EQ(t->no_mipmaps, fresh->no_mipmaps);
    EXPECT_TRUE(Texels(*t) == Texels(*fresh)) << t->file;
  }
  EXPECT_NE(shadow->pixmap, clouds->pixmap);
  // Each keeps its own settings.
  EXPECT_EQ(clouds->blend, 5);
  EXPECT_EQ(shadow->blend, 2);
}

TEST_F(PlanetSceneTest, TheImagesDecodedAheadAreThoseTheFirstPlanetLoads) {
  // Every preset: decoded ahead, Generate and the first update decode
  // nothing more, and nothing decoded ahead stays unused.
  for (const char* preset : {"Temperate", "Saturn", "Moon", "Deathstar"}) {
    SCOPED_TRACE(preset);
    TImageCache::Shared().Clear();
    ResetEngine();
    const int32_t started = PrefetchStartImages(preset, {{"textures/milkyway/stars.png", 10}}, 0);
    EXPECT_GE(started, 6);
    const int64_t decodes = TImageCache::Shared().Decodes();
    const auto planet = StartPlanet(preset, 512);
    ASSERT_TRUE(LoadTexture("textures/milkyway/stars.png", 10));
    EXPECT_EQ(TImageCache::Shared().Decodes(), decodes + started);
  }
  TImageCache::Shared().Clear();
}

TEST_F(PlanetSceneTest, TheRingIsRewrittenWholeWithTheSegmentsItWasBuiltWith) {
  // "Default" has 32 segments: the ring is built of min(4 x 32, 360) = 128
  // quads, and every update must place all of them round the full circle.
  const auto planet = StartPlanet();
  const TSurfacePtr s = GetSurface(planet->PlanetRings, 1);
  ASSERT_EQ(CountVertices(s), 512);
  const float inner = planet->RingsInnerRadius, outer = planet->RingsOuterRadius;
  ASSERT_LT(inner, outer);
  int quadrant[4] = {0, 0, 0, 0};
  for (int v = 0; v < 512; ++v) {
    const float x = VertexX(s, v), z = VertexZ(s, v);
    EXPECT_EQ(VertexY(s, v), 0.0f);
    EXPECT_NEAR(std::hypot(x, z), v % 4 < 2 ? inner : outer, 1e-4f) << v;
    ++quadrant[(x >= 0 ? 0 : 1) + (z >= 0 ? 0 : 2)];
  }
  for (int q : quadrant) EXPECT_GT(q, 100);
  // The last quad (i = 127) closes the circle: its second inner vertex is at
  // (127 + 1) x 360 / 128 = 360 degrees.
  EXPECT_NEAR(VertexX(s, 4 * 127 + 1), inner, 1e-4f);
  EXPECT_NEAR(VertexZ(s, 4 * 127 + 1), 0.0f, 1e-4f);
}

// A folder with its own config/presets.ini and the build's maps/ and the
// texture folders named, by symbolic links; the current directory while it
// lives.
class World {
 public:
  World(const std::string& presets, const std::vector<std::string>& texture_folders) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ =
        fs::temp_directory_path() / ("orbiscape_scene_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_ / "config");
    fs::create_directories(path_ / "textures");
    const fs::path bin = ORBISCAPE_BIN_DIR;
    fs::create_directory_symlink(bin / "maps", path_ / "maps");
    fs::copy_file(bin / "config" / "palette.ini", path_ / "config" / "palette.ini");
    for (const std::string& f : texture_folders)
      fs::create_directory_symlink(bin / "textures" / f, path_ / "textures" / f);
    std::ofstream(path_ / "config" / "presets.ini", std::ios::binary) << presets;
    platform::ChangeDir(path_.string());
  }
  ~World() {
    platform::ChangeDir(ORBISCAPE_BIN_DIR);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

 private:
  fs::path path_;
};

const std::vector<std::string> kAllTextures = {"clouds", "detail", "masks", "milkyway", "other", "rings"};

TEST_F(PlanetSceneTest, ASphereDetailOutsideTheBuildersRangeIsClamped) {
  struct Case {
    const char* detail;
    int sphere_segments, ring_quads;
  } cases[] = {{"500", 100, 360}, {"100", 100, 360}, {"1", 2, 8}, {"-3", 2, 8}, {"24.9", 24, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    World world(std::string("[Default]\r\nPlanetDetail=") + c.detail + "\r\n", kAllTextures);
    TPlanet planet;
    planet.Scene = std::make_shared<EnginePlanetScene>();
    planet.Seed = 7;
    planet.LOD = 512;
    planet.Generate();
    ASSERT_NE(planet.Planet, nullptr);
    const TMeshPtr reference = CreateSphere(c.sphere_segments, nullptr);
    for (const TMeshPtr& sphere :
         {planet.Planet, planet.CloudShadow, planet.PlanetClouds, planet.PlanetGlow1, planet.Atmosphere}) {
      ASSERT_NE(sphere, nullptr);
      EXPECT_EQ(CountVertices(GetSurface(sphere, 1)), CountVertices(GetSurface(reference, 1)));
      EXPECT_EQ(GetParent(sphere) != nullptr, true);
    }
    EXPECT_EQ(GetParent(planet.PlanetClouds).get(), planet.Planet.get());
    EXPECT_EQ(CountVertices(GetSurface(planet.PlanetRings, 1)), 4 * c.ring_quads);
    planet.Update(0);
    FreeEntity(reference);
  }
}

TEST_F(PlanetSceneTest, AMissingTextureLeavesAPlanetWithoutThatLayer) {
  World world(
      "[Default]\r\n[Good]\r\n[Broken]\r\nClouds=noclouds\r\nMask=nomask\r\nRing=noring\r\n"
      "DetailTexture=nodetail\r\n",
      kAllTextures);
  std::string log;
  platform::SetDebugLogEnabled(true);
  platform::SetDebugLogSink([&](const std::string& line) { log += line + "\n"; });

  auto planet = std::make_shared<TPlanet>();
  planet->Scene = std::make_shared<EnginePlanetScene>();
  planet->Seed = 7;
  planet->LOD = 512;
  planet->Generate();
  planet->LoadPreset("Good", 1);
  ASSERT_NE(planet->CloudTexture, nullptr);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  planet->LoadPreset("Broken", 1);
  for (const char* name : {"nomask.png", "noclouds.png", "noring.png", "nodetail.png"}) {
    EXPECT_NE(log.find(std::string("ERROR: Cannot find texture: ") + name + "\n"), std::string::npos) << name;
  }
  EXPECT_EQ(planet->MaskTexture, nullptr);
  EXPECT_EQ(planet->CloudTexture, nullptr);
  EXPECT_EQ(planet->CloudShadowTexture, nullptr);
  EXPECT_EQ(planet->PlanetDetailTexture, nullptr);
  EXPECT_EQ(planet->PlanetRingsTextureBase, nullptr);
  // The layers are empty, the clouds (nothing but their image) hidden; the
  // maps still show.
  EXPECT_EQ(planet->Planet->brush->tex[0], nullptr);
  EXPECT_EQ(planet->Planet->brush->tex[3], nullptr);
  EXPECT_EQ(planet->Planet->brush->tex[2], planet->PlanetTexture);
  EXPECT_EQ(planet->PlanetRings->brush->tex[0], nullptr);
  EXPECT_EQ(planet->PlanetRings->brush->tex[1], planet->PlanetRingsTexture);
  EXPECT_TRUE(planet->PlanetClouds->Hidden());
  EXPECT_TRUE(planet->CloudShadow->Hidden());
  ExpectOnlyLiveLayers(*planet);
  // The switches exchange the white substitutes and back to nothing.
  for (int option : {4, 12, 1, 11}) {
    SetOption(option, 1);
    planet->FastUpdate();
    ExpectOnlyLiveLayers(*planet);
    SetOption(option, 0);
    planet->FastUpdate();
  }
  EXPECT_EQ(planet->Planet->brush->tex[0], nullptr);
  EXPECT_TRUE(planet->PlanetClouds->Hidden());

  ViewOf(planet->Planet.get());
  const platform::PixmapPtr frame = Render();
  EXPECT_GT(At(*frame, width_ / 2, height_ / 2).Sum(), 60);

  planet->LoadPreset("Good", 1);
  EXPECT_NE(planet->CloudTexture, nullptr);
  EXPECT_FALSE(planet->PlanetClouds->Hidden());
  ExpectOnlyLiveLayers(*planet);
}

TEST_F(PlanetSceneTest, WithoutAnyTexturesThePlanetStillShowsItsMaps) {
  World world("[Default]\r\n", {});
  auto planet = std::make_shared<TPlanet>();
  planet->Scene = std::make_shared<EnginePlanetScene>();
  planet->Seed = 7;
  planet->LOD = 512;
  planet->Generate();
  planet->LoadPreset("Temperate", 1);
  EXPECT_EQ(planet->PlanetGlowTexture, nullptr);
  EXPECT_EQ(planet->AtmoTexture, nullptr);
  EXPECT_TRUE(planet->PlanetGlow1->Hidden());
  EXPECT_TRUE(planet->PlanetGlow2->Hidden());
  EXPECT_TRUE(planet->PlanetClouds->Hidden());
  ExpectOnlyLiveLayers(*planet);
  ViewOf(planet->Planet.get());
  FollowCamera(*planet, camera_.get());
  const platform::PixmapPtr frame = Render();
  EXPECT_GT(At(*frame, width_ / 2, height_ / 2).Sum(), 60);
  EXPECT_EQ(At(*frame, 5, 5).Sum(), 0);
}

TEST_F(PlanetSceneTest, WithoutItsImagesTheSkyStaysDarkAndTheMissingFilesAreSaidOnce) {
  // The milky way and the star field gone, only the single stars' image
  // left: the sky shows those stars on black, not a white cube.
  World world("[Default]\r\n", {});
  fs::create_directories("textures/milkyway");
  fs::create_symlink(fs::path(ORBISCAPE_BIN_DIR) / "textures/milkyway/star.png", "textures/milkyway/star.png");
  camera_ = CreateCamera(nullptr);
  CameraRange(camera_, 0.01f, 1000.0f);
  ::testing::internal::CaptureStderr();
  FreeEntity(SpaceAround(camera_.get()));
  const TPivotPtr sky = SpaceAround(camera_.get());  // loaded again: said once
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Cannot find texture: stars.png\n"
            "ERROR: Cannot find texture: milkyway.jpg\n");
  ASSERT_NE(StarTexture, nullptr);
  const auto count = [&](const platform::Pixmap& frame, int at_least) {
    int n = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) n += At(frame, x, y).Sum() >= at_least;
    }
    return n;
  };
  const platform::PixmapPtr stars = Render();
  EXPECT_GT(count(*stars, 1), 0) << "the stars show";
  EXPECT_LT(count(*stars, 1), width_ * height_ / 10) << "the sky is lit";
  EXPECT_LT(count(*stars, 600), width_ * height_ / 50);

  // Without any of the three images the sky is black.
  FreeEntity(sky);
  StarTexture = StarfieldTexture = MilkyWayTexture = nullptr;
  CreateSpaceBackground(500, 0.2f, 10.0f, 40.0f, 500.0f, TBandColor{0, 0, 0, 0.0f}, TBandColor{255, 192, 128, 0.5f},
                        TBandColor{0, 0, 0, 0.0f});
  EXPECT_EQ(count(*Render(), 1), 0);
}

TEST_F(PlanetSceneTest, AFrameCanCarryALineOfText) {
  camera_ = CreateCamera(nullptr);
  CameraClsColor(camera_, 255.0f, 0.0f, 0.0f);
  RenderFrameWithText("AB", 0, 1, 1);
  const platform::PixmapPtr frame = Frame();
  // A black box of 2 x 8 by 16 pixels with white text in it, the rendered
  // red beside and below it.
  int white = 0, black = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Rgb p = At(*frame, x, y);
      white += p.Sum() == 765;
      black += p.Sum() == 0;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 100);
  EXPECT_EQ(white + black, 256);
  EXPECT_EQ(At(*frame, 20, 5).r, 255);
  EXPECT_EQ(At(*frame, 5, 20).r, 255);
}

}  // namespace
