// Every preset of config/presets.ini rendered as the viewer shows it, at
// two consecutive seeds, to PNG files in test-output/presets/ (full size, a
// half-size copy and one contact sheet of all) for a person to look at; and
// the checks that every preset gives a visible, lit planet.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// The middle of the disc in grey (Rec. 601 luma), side x side pixels centred
// on (cx, cy): what tells planets apart at a glance, with the rim, the glow
// and the background left out.
std::vector<double> GreyPatch(const platform::Pixmap& frame, int cx, int cy, int side) {
  std::vector<double> grey;
  grey.reserve(static_cast<size_t>(side) * side);
  for (int y = cy - side / 2; y < cy - side / 2 + side; ++y) {
    for (int x = cx - side / 2; x < cx - side / 2 + side; ++x) {
      const uint32_t argb = frame.ReadPixel(x, y);
      grey.push_back(0.299 * ((argb >> 16) & 255) + 0.587 * ((argb >> 8) & 255) + 0.114 * (argb & 255));
    }
  }
  return grey;
}

// Normalised cross-correlation: 1 for the same picture up to brightness and
// contrast, near 0 for unrelated ones. Two flat patches count as alike.
double Ncc(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= static_cast<double>(a.size());
  mb /= static_cast<double>(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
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
  // The disc's middle of every preset but "Default" at seeds 7 and 8.
  std::map<std::string, std::vector<double>> patch7, patch8;
  constexpr int kPatch = 130;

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

      if (name != "Default") {
        int cx = 0, cy = 0;
        Project(0.0f, 0.0f, 0.0f, cx, cy);
        (seed == 7 ? patch7 : patch8)[name] = GreyPatch(*frame, cx, cy, kPatch);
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

  // Every type its own face, and a new one for every seed: the same type at
  // seeds 7 and 8, and two types at seed 7, must not look alike. The shared
  // lighting alone makes any two discs correlate somewhat.
  std::FILE* table = std::fopen((out / "likeness.txt").string().c_str(), "w");
  for (const auto& [name, a] : patch7) {
    const double same = Ncc(a, patch8[name]);
    if (table != nullptr) std::fprintf(table, "%-16s seeds 7/8 %.3f\n", name.c_str(), same);
    EXPECT_LE(same, 0.80) << name << " hardly changes from seed 7 to seed 8";
    for (const auto& [other, b] : patch7) {
      if (other <= name) continue;
      const double pair = Ncc(a, b);
      if (table != nullptr) std::fprintf(table, "%-16s %-16s %.3f\n", name.c_str(), other.c_str(), pair);
      EXPECT_LE(pair, 0.90) << name << " and " << other << " look alike at seed 7";
    }
  }
  if (table != nullptr) std::fclose(table);
}

}  // namespace
