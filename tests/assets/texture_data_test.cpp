// The textures as the build wrote them, checked against how the programs
// map them: sizes, pixel formats, seams, and where the shadow, the sun side
// and the glow's outline fall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/numeric.h"
#include "platform/pixmap.h"

namespace {

const std::string kTextures = ORBISCAPE_BIN_DIR "/textures/";

platform::PixmapPtr Load(const std::string& file) { return platform::LoadPixmap(kTextures + file); }

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Grey(const platform::Pixmap& p, int x, int y) { return static_cast<int>(p.ReadPixel(x, y) & 255u); }

// Mean absolute difference of two columns over a range of rows.
double ColumnDifference(const platform::Pixmap& a, int xa, const platform::Pixmap& b, int xb, int y0, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) sum += std::abs(Grey(a, xa, y) - Grey(b, xb, y));
  return sum / (y1 - y0);
}

struct Expected {
  const char* file;
  int format;  // 1 grey, 4 RGB
};

// Every texture of the data set. Grey ones carry no alpha channel, so that
// the loaders' "alpha from grey" (flag 2) applies.
const Expected kFiles[] = {
    {"masks/mask1.png", 4},      {"masks/mask2.png", 4},      {"masks/mask3.png", 4},    {"masks/mask4.png", 4},
    {"masks/mask5.png", 4},      {"detail/terra.png", 1},     {"detail/craters.png", 1}, {"detail/ice.png", 1},
    {"detail/sand.png", 1},      {"detail/lava.png", 1},      {"detail/streaks.png", 1}, {"detail/panels.png", 1},
    {"detail/grooves.png", 1},   {"detail/eroded.png", 1},    {"detail/fractures.png", 1}, {"detail/pitted.png", 1}, {"detail/veil.png", 1},
    {"clouds/clouds1.png", 1},   {"clouds/clouds2.png", 1},   {"clouds/clouds3.png", 1}, {"clouds/haze1.png", 1},
    {"clouds/bands1.png", 1},    {"clouds/bands2.png", 1},    {"clouds/bands3.png", 1},  {"clouds/storms1.png", 1},
    {"clouds/deathstar.png", 1}, {"rings/ring1.png", 1},      {"rings/ring2.png", 1},    {"rings/ring3.png", 1},
    {"rings/ring4.png", 1},      {"other/ringshadow.png", 1}, {"other/glow.png", 1},     {"other/atmo.png", 1},
    {"other/sun.png", 4},        {"milkyway/star.png", 1},    {"milkyway/stars.png", 1}, {"milkyway/milkyway.jpg", 4},
};

TEST(TextureData, EveryTextureLoadsWithPowerOfTwoSizesAndItsFormat) {
  for (const Expected& e : kFiles) {
    SCOPED_TRACE(e.file);
    const platform::PixmapPtr p = Load(e.file);
    ASSERT_TRUE(p);
    EXPECT_TRUE(PowerOfTwo(p->Width()));
    EXPECT_TRUE(PowerOfTwo(p->Height()));
    EXPECT_EQ(p->Format(), e.format);
  }
}

TEST(TextureData, MapsOfTheSphereJoinAtTheDateLine) {
  // Cloud layers and masks wrap around in u: the seam between the last and
  // the first column differs no more than neighbouring columns do.
  for (const char* file :
       {"clouds/clouds1.png", "clouds/clouds2.png", "clouds/clouds3.png", "clouds/haze1.png", "clouds/bands1.png",
        "clouds/bands2.png", "clouds/bands3.png", "clouds/storms1.png", "clouds/deathstar.png", "masks/mask3.png"}) {
    SCOPED_TRACE(file);
    const platform::PixmapPtr p = Load(file);
    ASSERT_TRUE(p);
    const int w = p->Width(), h = p->Height();
    const double seam = ColumnDifference(*p, w - 1, *p, 0, 0, h);
    double neighbours = 0;
    for (int x = 0; x + 1 < w; x += 97) neighbours += ColumnDifference(*p, x, *p, x + 1, 0, h);
    neighbours /= (w + 95) / 97;
    EXPECT_LE(seam, 2.0 * neighbours + 1.0);
  }
}

TEST(TextureData, DetailTilesRepeatSeamlesslyAroundMidGrey) {
  for (const char* file : {"detail/terra.png", "detail/craters.png", "detail/ice.png", "detail/sand.png",
                           "detail/lava.png", "detail/streaks.png", "detail/panels.png", "detail/grooves.png",
                           "detail/eroded.png", "detail/fractures.png", "detail/pitted.png", "detail/veil.png"}) {
    SCOPED_TRACE(file);
    const platform::PixmapPtr p = Load(file);
    ASSERT_TRUE(p);
    const int w = p->Width(), h = p->Height();
    double sum = 0, seam_x = 0, seam_y = 0, inner_x = 0, inner_y = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) sum += Grey(*p, x, y);
      seam_x += std::abs(Grey(*p, w - 1, y) - Grey(*p, 0, y));
      inner_x += std::abs(Grey(*p, w / 2 - 1, y) - Grey(*p, w / 2, y));
    }
    for (int x = 0; x < w; ++x) {
      seam_y += std::abs(Grey(*p, x, h - 1) - Grey(*p, x, 0));
      inner_y += std::abs(Grey(*p, x, h / 2 - 1) - Grey(*p, x, h / 2));
    }
    // Texture blend 5 doubles: 128 leaves the colour as it is.
    EXPECT_NEAR(sum / (static_cast<double>(w) * h), 128.0, 1.0);
    EXPECT_LE(seam_x, 2.0 * inner_x + h);
    EXPECT_LE(seam_y, 2.0 * inner_y + w);
  }
}

TEST(TextureData, MasksLightTheSideThatFacesTheSun) {
  // u = 0.5 faces the sun (-z) on the unturned sphere, u = 0 and 1 face away.
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const platform::PixmapPtr p = Load("masks/mask" + std::to_string(n) + ".png");
    ASSERT_TRUE(p);
    const int w = p->Width(), equator = p->Height() / 2;
    const int noon = Grey(*p, w / 2, equator), dusk = Grey(*p, w / 4, equator), night = Grey(*p, 0, equator);
    EXPECT_GE(noon, 250);
    EXPECT_GT(noon, dusk);
    EXPECT_GT(dusk, night);
    // Symmetric about the sun's meridian.
    EXPECT_NEAR(Grey(*p, w / 4, equator), Grey(*p, w - 1 - w / 4, equator), 2);
    // Only the last mask, for bodies that glow themselves, keeps its night
    // side visible.
    if (n < 5) {
      EXPECT_EQ(night, 0);
    } else {
      EXPECT_GT(night, 90);
    }
  }
}

TEST(TextureData, RingShadowFallsBehindThePlanetFromTheSun) {
  // The ring's second texture set holds the vertex's x and z, scaled by 1/6
  // and moved by half the image: texel (x / 6 + 0.5, z / 6 + 0.5). The sun
  // shines from -z on the unit sphere.
  const platform::PixmapPtr p = Load("other/ringshadow.png");
  ASSERT_TRUE(p);
  auto at = [&](double x, double z) {
    const int px = platform::TruncToInt((x / 6.0 + 0.5) * p->Width());
    const int py = platform::TruncToInt((z / 6.0 + 0.5) * p->Height());
    return Grey(*p, px, py);
  };
  EXPECT_LT(at(0.0, 2.0), 64);    // behind the planet
  EXPECT_LT(at(-0.9, 1.5), 64);   // still within the planet's width
  EXPECT_EQ(at(0.0, -2.0), 255);  // in front: sunlit
  EXPECT_EQ(at(1.2, 2.0), 255);   // beside the shadow
  EXPECT_EQ(at(-1.2, 2.0), 255);
  EXPECT_EQ(at(2.5, 0.0), 255);
}

TEST(TextureData, RingShadowHasSoftEdgesThatWidenBehindThePlanet) {
  // The sun is a disc, not a point: the shadow's sides are a penumbra, no
  // texel steps sharply from shade to light, and the penumbra is wider far
  // behind the planet than close to it. The far end fades out as softly.
  const platform::PixmapPtr p = Load("other/ringshadow.png");
  ASSERT_TRUE(p);
  const int w = p->Width(), h = p->Height();
  const double texels_per_unit = w / 6.0;
  auto row_of = [&](double z) { return platform::TruncToInt((z / 6.0 + 0.5) * h); };
  auto column_of = [&](double x) { return platform::TruncToInt((x / 6.0 + 0.5) * w); };
  // Width in world units of the side's 10 % .. 90 % transition at a
  // distance z behind the planet, and its steepest step between texels.
  auto side = [&](double z, int* steepest) {
    const int y = row_of(z);
    const int dark = Grey(*p, column_of(0.0), y), light = Grey(*p, w - 1, y);
    EXPECT_LT(dark, 64);
    EXPECT_EQ(light, 255);
    int first = -1, last = -1;
    *steepest = 0;
    for (int x = column_of(0.0); x < w - 1; ++x) {
      const int g = Grey(*p, x, y);
      *steepest = std::max(*steepest, std::abs(Grey(*p, x + 1, y) - g));
      if (first < 0 && g > dark + 0.1 * (light - dark)) first = x;
      if (last < 0 && g >= dark + 0.9 * (light - dark)) last = x;
    }
    return (last - first) / texels_per_unit;
  };
  int steep_near = 0, steep_far = 0;
  const double near_width = side(1.2, &steep_near);
  const double far_width = side(2.4, &steep_far);
  EXPECT_GE(near_width, 0.06);
  EXPECT_GT(far_width, 1.5 * near_width);
  EXPECT_LE(steep_near, 24);
  EXPECT_LE(steep_far, 12);
  // Along the middle of the shadow toward its far end.
  int steepest = 0;
  const int x = column_of(0.0);
  for (int y = row_of(1.0); y + 1 < h; ++y) steepest = std::max(steepest, std::abs(Grey(*p, x, y + 1) - Grey(*p, x, y)));
  EXPECT_LE(steepest, 12);
}

TEST(TextureData, GlowIsBrightAtThePlanetsOutlineAndBlackAtTheSquaresEdge) {
  // The halo billboard is scaled so that the outline lies at radius
  // 0.5 / 1.04 of the texture.
  const platform::PixmapPtr p = Load("other/glow.png");
  ASSERT_TRUE(p);
  const int s = p->Width();
  auto at_radius = [&](double r) { return Grey(*p, platform::TruncToInt((0.5 + r) * s), s / 2); };
  EXPECT_GT(at_radius(0.5 / 1.04), 180);
  EXPECT_GT(at_radius(0.5 / 1.04), at_radius(0.49));
  EXPECT_GT(at_radius(0.49), at_radius(0.497));
  for (int i = 0; i < s; ++i) {
    EXPECT_EQ(Grey(*p, i, 0), 0);
    EXPECT_EQ(Grey(*p, 0, i), 0);
    EXPECT_EQ(Grey(*p, i, s - 1), 0);
    EXPECT_EQ(Grey(*p, s - 1, i), 0);
  }
}

TEST(TextureData, RoundLightsFadeToBlackBeforeTheEdge) {
  for (const char* file : {"other/sun.png", "other/atmo.png", "milkyway/star.png"}) {
    SCOPED_TRACE(file);
    const platform::PixmapPtr p = Load(file);
    ASSERT_TRUE(p);
    const int w = p->Width(), h = p->Height();
    for (int i = 0; i < w; ++i) {
      EXPECT_EQ(p->ReadPixel(i, 0) & 0xffffffu, 0u);
      EXPECT_EQ(p->ReadPixel(i, h - 1) & 0xffffffu, 0u);
    }
  }
  // The sun and the star are brightest in the middle; the sphere-mapped
  // atmosphere toward its rim (the limb of the disc).
  const platform::PixmapPtr sun = Load("other/sun.png");
  const platform::PixmapPtr atmo = Load("other/atmo.png");
  ASSERT_TRUE(sun && atmo);
  EXPECT_EQ(sun->ReadPixel(sun->Width() / 2, sun->Height() / 2) & 0xffffffu, 0xffffffu);
  const int a = atmo->Width();
  EXPECT_GT(Grey(*atmo, a / 2 + platform::TruncToInt(0.48 * a), a / 2), 3 * Grey(*atmo, a / 2, a / 2));
}

TEST(TextureData, RingImagesHoldOneProfileInEveryRow) {
  // The ring mesh reads its image along the diagonal from (0, 0) at the
  // inner edge to (1, 1) at the outer one.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const platform::PixmapPtr p = Load("rings/ring" + std::to_string(n) + ".png");
    ASSERT_TRUE(p);
    ASSERT_GE(p->Width(), 512);
    int bright = 0;
    for (int x = 0; x < p->Width(); ++x) {
      for (int y = 1; y < p->Height(); ++y) ASSERT_EQ(Grey(*p, x, y), Grey(*p, x, 0));
      bright = std::max(bright, Grey(*p, x, 0));
    }
    EXPECT_GT(bright, 128);
  }
}

TEST(TextureData, MilkyWayHalvesJoinWhereTheBandWrapsAround) {
  // The band reads angles 0..180 from the upper half and 180..360 from the
  // lower one, each from u = 1 to u = 0, its middle a quarter down each
  // half: at 180 degrees the upper half's first column meets the lower
  // half's last, at 0 / 360 degrees the lower half's first meets the upper
  // half's last.
  const platform::PixmapPtr p = Load("milkyway/milkyway.jpg");
  ASSERT_TRUE(p);
  const int w = p->Width(), h = p->Height(), half = h / 2;
  ASSERT_EQ(w, 2 * h);
  auto difference = [&](int xa, int ya, int xb, int yb) {
    double sum = 0;
    for (int d = -half / 4; d < half / 4; ++d) {
      const uint32_t a = p->ReadPixel(xa, ya + d), b = p->ReadPixel(xb, yb + d);
      for (int shift : {0, 8, 16})
        sum += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
    }
    return sum;
  };
  const int middle_up = half / 2, middle_down = half + half / 2;
  const double at180 = difference(0, middle_up, w - 1, middle_down);
  const double at0 = difference(w - 1, middle_up, 0, middle_down);
  // Columns a quarter turn apart, for scale.
  const double apart = difference(0, middle_up, w / 2, middle_up);
  EXPECT_LT(at180, 0.5 * apart);
  EXPECT_LT(at0, 0.5 * apart);

  // What shows of a texel: the band doubles the texture and modulates it
  // by (1, 0.75, 0.5) at half alpha along its middle, both fading linearly
  // to nothing at the top and bottom (s = 1 - |height|), so a texel shows
  // as about t (1, 0.75, 0.5) s^2.
  auto shown = [&](int x, int y) {
    const uint32_t c = p->ReadPixel(x, y);
    const double height = 1.0 - 2.0 * ((y % half) + 0.5) / half;
    const double s = 1.0 - std::fabs(height);
    return (((c >> 16) & 255) + 0.75 * ((c >> 8) & 255) + 0.5 * (c & 255)) / 3.0 * s * s;
  };
  // The galactic plane runs inside the band, tilted but away from its
  // faded top and bottom: in every column the brightest stretch lies in the
  // middle half of the band's height, and along the band it shows brightly.
  for (int top : {0, half}) {
    double brightest_sum = 0;
    int columns = 0;
    for (int x = 0; x < w; x += 16, ++columns) {
      // Eight rows at a time, so that a single star does not count.
      double best = -1;
      int best_row = 0;
      for (int y = top; y + 8 <= top + half; y += 4) {
        double sum = 0;
        for (int k = 0; k < 8; ++k) sum += shown(x, y + k);
        if (sum > best) {
          best = sum;
          best_row = y + 4 - top;
        }
      }
      EXPECT_GT(best_row, half / 4) << "column " << x;
      EXPECT_LT(best_row, 3 * half / 4) << "column " << x;
      brightest_sum += best / 8;
    }
    EXPECT_GT(brightest_sum / columns, 30.0) << brightest_sum / columns;
  }
  // The top and bottom rows of each half are black.
  auto light = [&](int x, int y) {
    const uint32_t c = p->ReadPixel(x, y);
    return static_cast<double>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3.0;
  };
  auto row_light = [&](int y) {
    double sum = 0;
    for (int x = 0; x < w; ++x) sum += light(x, y);
    return sum / w;
  };
  EXPECT_LT(row_light(2), 4.0);
  EXPECT_LT(row_light(half + 2), 4.0);
  EXPECT_LT(row_light(half - 3), 4.0);
  EXPECT_LT(row_light(h - 3), 4.0);
}

}  // namespace
