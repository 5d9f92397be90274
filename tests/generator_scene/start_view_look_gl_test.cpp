// The first view of the programs at the viewer's window size, judged as a
// person would: a sky of stars with a narrow milky way behind the planet,
// and detail on the planet that does not beat into stripes when drawn
// without mipmaps.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene_gl_support.h"

namespace {

class StartViewLook : public SceneGlTest {
 protected:
  void SetUp() override {
    width_ = 1024;
    height_ = 600;
    SceneGlTest::SetUp();
  }

  // The planet, seed 7 at level 1024, with a preset, seen as the viewer
  // first shows it, the space background around the camera.
  std::shared_ptr<TPlanet> StartView(const std::string& preset) {
    auto planet = StartPlanet(preset);
    ViewOf(planet->Planet.get());
    SpaceAround(camera_.get());
    FollowCamera(*planet, camera_.get());
    return planet;
  }

  // The planet's outline on screen: centre and radius in pixels. From
  // (-2, -1, -1.5) the unit sphere is sqrt(7.25) away, and the view's focal
  // length is half the width (a 90-degree field), so the outline's radius
  // is 512 / sqrt(7.25 - 1).
  static constexpr double kCentreX = 512.0, kCentreY = 300.0, kRadius = 204.8;
  static bool OnPlanet(int x, int y, double margin) {
    return std::hypot(x + 0.5 - kCentreX, y + 0.5 - kCentreY) < kRadius + margin;
  }
};

constexpr int kBlock = 8;

// Mean colour of the kBlock x kBlock block whose corner is (x, y).
Rgb BlockMean(const platform::Pixmap& frame, int x, int y) {
  Rgb sum;
  for (int j = 0; j < kBlock; ++j) {
    for (int i = 0; i < kBlock; ++i) {
      const uint32_t c = frame.ReadPixel(x + i, y + j);
      sum.r += static_cast<int>((c >> 16) & 255);
      sum.g += static_cast<int>((c >> 8) & 255);
      sum.b += static_cast<int>(c & 255);
    }
  }
  const int n = kBlock * kBlock;
  return {sum.r / n, sum.g / n, sum.b / n};
}

TEST_F(StartViewLook, TheSkyShowsManyStarsAFewBrightOnesAndANarrowNeutralMilkyWay) {
  StartView("Temperate");
  const platform::PixmapPtr frame = Render();
  ASSERT_TRUE(frame);
  platform::SavePixmapPNG(*frame, ORBISCAPE_TEST_OUT_DIR "/start_view_sky.png", 1);

  // Stars: pixels of the dark sky (away from the milky way) brighter than
  // all eight neighbours.
  int stars = 0, bright = 0;
  double sky_sum = 0;
  int sky_pixels = 0;
  for (int y = 1; y + 1 < height_; ++y) {
    for (int x = 1; x + 1 < width_; ++x) {
      if (OnPlanet(x, y, 12.0)) continue;
      const int v = At(*frame, x, y).Sum();
      sky_sum += v;
      ++sky_pixels;
      bool peak = v > 90;
      for (int dy = -1; dy <= 1 && peak; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx != 0 || dy != 0) && At(*frame, x + dx, y + dy).Sum() >= v) peak = false;
        }
      }
      if (!peak) continue;
      const int bx = std::min(x / kBlock * kBlock, width_ - kBlock), by = std::min(y / kBlock * kBlock, height_ - kBlock);
      if (BlockMean(*frame, bx, by).Sum() > 45) continue;
      ++stars;
      if (v > 360) ++bright;
    }
  }
  EXPECT_GT(stars, 400) << "too few stars to read as a sky";
  EXPECT_GE(bright, 5) << "no bright stars";
  EXPECT_LT(bright, stars / 10) << "the stars are all bright";
  // Dark overall: a sky, not a haze.
  const double sky_mean = sky_sum / sky_pixels / 3.0;
  EXPECT_GT(sky_mean, 4.0);
  EXPECT_LT(sky_mean, 30.0);

  // The milky way: blocks of the sky lit as a whole (not by one star) make
  // up a narrow band, not the lower half of the view, and their light is
  // neutral to warm: red ahead of green ahead of blue, without a cast.
  int blocks = 0, lit = 0;
  Rgb band;
  for (int y = 0; y + kBlock <= height_; y += kBlock) {
    for (int x = 0; x + kBlock <= width_; x += kBlock) {
      if (OnPlanet(x, y, 20.0) || OnPlanet(x + kBlock, y + kBlock, 20.0)) continue;
      ++blocks;
      const Rgb m = BlockMean(*frame, x, y);
      if (m.Sum() > 75) {
        ++lit;
        band.r += m.r;
        band.g += m.g;
        band.b += m.b;
      }
    }
  }
  ASSERT_GT(lit, 0) << "no milky way";
  const double lit_share = static_cast<double>(lit) / blocks;
  EXPECT_GT(lit_share, 0.03);
  EXPECT_LT(lit_share, 0.3);
  EXPECT_GE(band.r, band.g);
  EXPECT_GE(band.g, band.b);
  EXPECT_GT(band.g, 0.8 * band.r);
  EXPECT_GT(band.b, 0.6 * band.r);
}

TEST_F(StartViewLook, DesertDetailShowsWithoutFineStripes) {
  // The viewer draws the detail layer without mipmaps, so a fine pattern
  // in the tile (ripples, tightly spaced dune crests) shows as rows of thin
  // stripes across the disc and beats into moire toward the limb. What the
  // detail adds to the picture (the frame with the layer less the frame
  // without it) must show as broad dunes and plains, while little of it
  // varies within a few pixels.
  auto planet = StartView("Desert");
  const platform::PixmapPtr plain = Render();
  SetOption(12, 1);
  planet->FastUpdate();
  const platform::PixmapPtr without = Render();
  SetOption(12, 0);
  planet->FastUpdate();
  ASSERT_TRUE(plain && without);
  platform::SavePixmapPNG(*plain, ORBISCAPE_TEST_OUT_DIR "/start_view_desert.png", 1);

  double broad = 0, fine = 0;
  int broad_pixels = 0, fine_pixels = 0;
  for (int y = 0; y < height_; y += 2) {
    // The detail's contribution along the part of the row well inside the
    // outline.
    std::vector<double> row;
    for (int x = 0; x < width_; ++x) {
      if (OnPlanet(x, y, -0.15 * kRadius)) row.push_back(At(*plain, x, y).Sum() / 3.0 - At(*without, x, y).Sum() / 3.0);
    }
    if (row.size() < 64) continue;
    double mean = 0;
    for (double v : row) mean += v;
    mean /= static_cast<double>(row.size());
    for (double v : row) broad += std::fabs(v - mean);
    broad_pixels += static_cast<int>(row.size());
    // Each value less the mean of the 15 around it: what varies within a
    // few pixels.
    for (size_t i = 7; i + 7 < row.size(); ++i) {
      double around = 0;
      for (size_t k = i - 7; k <= i + 7; ++k) around += row[k];
      fine += std::fabs(row[i] - around / 15.0);
      ++fine_pixels;
    }
  }
  ASSERT_GT(fine_pixels, 10000);
  EXPECT_GT(broad / broad_pixels, 1.0) << "the detail layer does not show";
  EXPECT_LT(fine / fine_pixels, 0.7) << "the detail varies within a few pixels";
}

}  // namespace
