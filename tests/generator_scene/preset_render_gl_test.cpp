// Every preset of config/presets.ini rendered as the viewer shows it, at
// two consecutive seeds, to PNG files in test-output/presets/ (full size, a
// half-size copy and one contact sheet of all) for a person to look at; and
// the checks that every preset gives a visible, lit planet.

#include <algorithm>
#include <cstdlib>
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
  // Pixels of the outer four rows and columns that differ between a and b.
  int CountDifferentOnEdge(const platform::Pixmap& a, const platform::Pixmap& b) const {
    int n = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (x >= 4 && x < width_ - 4 && y >= 4 && y < height_ - 4) continue;
        const Rgb p = At(a, x, y), q = At(b, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 12) ++n;
      }
    }
    return n;
  }

  void SetUp() override {
    width_ = 512;
    height_ = 300;
    SceneGlTest::SetUp();
  }
};

TEST_F(PresetRender, EveryPresetShowsALitPlanet) {
  // Each preset as a preset change shows it (seed 7), then as SPACE shows the
  // next planet (seed 8, new base maps).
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

  // The contact sheet: the half-size images of the 24 presets (not
  // "Default"), both seeds side by side, four presets to a row, in file order.
  const int cell_w = width_ / 2, cell_h = height_ / 2;
  constexpr int kColumns = 8;
  const int rows = (2 * (static_cast<int>(names.size()) - 1) + kColumns - 1) / kColumns;
  const platform::PixmapPtr sheet = platform::Pixmap::Create(kColumns * cell_w, rows * cell_h, platform::kFormatRGB888);
  int cell = 0;

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    planet->Seed = 7;
    planet->LoadPreset(name, 1);
    for (const int seed : {7, 8}) {
      SCOPED_TRACE(seed);
      if (seed != planet->Seed) {
        planet->Seed = seed;
        planet->Update(1);
      }
      FollowCamera(*planet, camera_.get());
      const platform::PixmapPtr frame = Render();
      const std::string file = FileName(name) + (seed == 7 ? ".png" : "_next.png");
      ASSERT_TRUE(platform::SavePixmapPNG(*frame, (out / file).string(), 9));
      const platform::PixmapPtr small = frame->Resize(cell_w, cell_h);
      ASSERT_TRUE(platform::SavePixmapPNG(*small, (out / "small" / file).string(), 1));
      if (name != "Default") {
        for (int y = 0; y < cell_h; ++y) {
          for (int x = 0; x < cell_w; ++x) {
            sheet->WritePixel(cell % kColumns * cell_w + x, cell / kColumns * cell_h + y, small->ReadPixel(x, y));
          }
        }
        ++cell;
      }

      if (planet->RingStatus != 0) {
        // The whole ring lies in the frame: without it, the frame's edge is
        // the same, and the ring itself shows.
        HideEntity(planet->PlanetRings);
        const platform::PixmapPtr bare = Render();
        ShowEntity(planet->PlanetRings);
        EXPECT_EQ(CountDifferentOnEdge(*frame, *bare), 0) << "the ring reaches the frame's edge";
        EXPECT_GT(CountDifferent(*frame, *bare), width_ * height_ / 200) << "no ring to be seen";
      }

      // The sub-solar point (0, 0, -1) faces both the sun and the camera.
      int x = 0, y = 0;
      Project(0.0f, 0.0f, -0.98f, x, y);
      EXPECT_GT(MeanAround(*frame, x, y), 60.0) << "the day side at (" << x << ", " << y << ") is dark";
    }
  }
  EXPECT_TRUE(platform::SavePixmapPNG(*sheet, (out / "all.png").string(), 9));
}

}  // namespace
