// Every preset of config/presets.ini rendered as the viewer shows it, to
// PNG files in test-output/presets/ (full size and a half-size copy) for a
// person to look at; and the checks that every preset gives a visible,
// lit planet.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "generator/engine_planet_scene.h"
#include "scene_gl_support.h"

namespace {

std::vector<std::string> PresetNames() {
  std::ifstream file("config/presets.ini");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
  }
  return names;
}

std::string FileName(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

class PresetRender : public SceneGlTest {
 protected:
  void SetUp() override {
    width_ = 512;
    height_ = 300;
    SceneGlTest::SetUp();
  }
};

TEST_F(PresetRender, EveryPresetShowsALitPlanet) {
  const std::vector<std::string> names = PresetNames();
  ASSERT_EQ(names.size(), 25u) << "Default and the 24 presets";
  const std::filesystem::path out = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "presets";
  std::filesystem::create_directories(out / "small");

  auto planet = std::make_shared<TPlanet>();
  planet->Scene = std::make_shared<EnginePlanetScene>();
  planet->Seed = 7;
  planet->LOD = 1024;
  planet->Generate();
  ViewOf(planet->Planet.get());
  SpaceAround(camera_.get());

  // All half-size images on one sheet, five to a row, in file order.
  const int cell_w = width_ / 2, cell_h = height_ / 2;
  const platform::PixmapPtr sheet = platform::Pixmap::Create(5 * cell_w, 5 * cell_h, platform::kFormatRGB888);
  int cell = 0;

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    planet->LoadPreset(name, 1);
    FollowCamera(*planet, camera_.get());
    const platform::PixmapPtr frame = Render();
    ASSERT_TRUE(platform::SavePixmapPNG(*frame, (out / (FileName(name) + ".png")).string(), 1));
    const platform::PixmapPtr small = frame->Resize(width_ / 2, height_ / 2);
    ASSERT_TRUE(platform::SavePixmapPNG(*small, (out / "small" / (FileName(name) + ".png")).string(), 1));
    for (int y = 0; y < cell_h; ++y) {
      for (int x = 0; x < cell_w; ++x) {
        sheet->WritePixel(cell % 5 * cell_w + x, cell / 5 * cell_h + y, small->ReadPixel(x, y));
      }
    }
    ++cell;

    // The sub-solar point (0, 0, -1) faces both the sun and the camera.
    int x = 0, y = 0;
    Project(0.0f, 0.0f, -0.98f, x, y);
    EXPECT_GT(MeanAround(*frame, x, y), 60.0) << "the day side at (" << x << ", " << y << ") is dark";
  }
  EXPECT_TRUE(platform::SavePixmapPNG(*sheet, (out / "all.png").string(), 1));
}

}  // namespace
