// Pixmap layout, per-pixel access, windows and the whole-image operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixmap.h"

namespace platform {
namespace {

std::vector<uint8_t> PixelBytes(const Pixmap& p, int x, int y) {
  const uint8_t* at = p.Row(y) + x * p.BytesPerPixel();
  return std::vector<uint8_t>(at, at + p.BytesPerPixel());
}

void SetPixelBytes(Pixmap& p, int x, int y, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(static_cast<int>(bytes.size()), p.BytesPerPixel());
  std::memcpy(p.Row(y) + x * p.BytesPerPixel(), bytes.data(), bytes.size());
}

TEST(PixmapTest, FormatsHaveTheirSizesAndAlpha) {
  struct Case { int format, bytes; bool alpha; };
  const Case cases[] = {{1, 1, false}, {2, 1, true},  {3, 3, false}, {4, 3, false},
                        {5, 4, true},  {6, 4, true},  {0, 0, false}, {7, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(BytesPerPixel(c.format), c.bytes);
    EXPECT_EQ(FormatHasAlpha(c.format), c.alpha);
  }
}

TEST(PixmapTest, CreateAlignsRowsToFourBytesAndZeroesPixels) {
  // Pitch = width x bytes per pixel rounded up to a multiple of 4.
  struct Case { int width, format, pitch; };
  const Case cases[] = {{1, 1, 4}, {4, 1, 4}, {5, 1, 8},   {1, 4, 4},  {3, 4, 12},
                        {5, 3, 16}, {5, 4, 16}, {3, 6, 12}, {7, 5, 28}, {2, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, format " << c.format);
    PixmapPtr p = Pixmap::Create(c.width, 3, c.format);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), c.width);
    EXPECT_EQ(p->Height(), 3);
    EXPECT_EQ(p->Format(), c.format);
    EXPECT_EQ(p->Pitch(), c.pitch);
    EXPECT_EQ(p->Row(2) - p->Row(0), 2 * c.pitch);
    for (int i = 0; i < 3 * c.pitch; ++i) ASSERT_EQ(p->Pixels()[i], 0) << i;
  }
}

TEST(PixmapTest, CreateRefusesBadSizesAndFormats) {
  EXPECT_FALSE(Pixmap::Create(0, 1, 6));
  EXPECT_FALSE(Pixmap::Create(1, 0, 6));
  EXPECT_FALSE(Pixmap::Create(-4, 4, 6));
  EXPECT_FALSE(Pixmap::Create(4, 4, 0));
  EXPECT_FALSE(Pixmap::Create(4, 4, 7));
  // 65536 x 65536 x 4 bytes is 2^34, past the 2^31 limit.
  EXPECT_FALSE(Pixmap::Create(65536, 65536, 6));
  EXPECT_FALSE(Pixmap::Create(2147483647, 1, 6));
}

TEST(PixmapTest, PixelsAreReadAndWrittenAsArgbInEveryFormat) {
  // ARGB 0x80102030: a = 0x80, r = 0x10, g = 0x20, b = 0x30.
  // Grey stores (0x10 + 0x20 + 0x30) / 3 = 96 / 3 = 0x20.
  struct Case { int format; std::vector<uint8_t> bytes; uint32_t read; };
  const Case cases[] = {
      {1, {0x20}, 0xFF202020u},
      {2, {0x80}, 0x80FFFFFFu},
      {3, {0x30, 0x20, 0x10}, 0xFF102030u},
      {4, {0x10, 0x20, 0x30}, 0xFF102030u},
      {5, {0x30, 0x20, 0x10, 0x80}, 0x80102030u},
      {6, {0x10, 0x20, 0x30, 0x80}, 0x80102030u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PixmapPtr p = Pixmap::Create(3, 2, c.format);
    p->WritePixel(2, 1, 0x80102030u);
    EXPECT_EQ(PixelBytes(*p, 2, 1), c.bytes);
    EXPECT_EQ(p->ReadPixel(2, 1), c.read);
    // Outside: reads 0, writes change nothing.
    for (int x : {-1, 3}) p->WritePixel(x, 0, 0xFFFFFFFFu);
    p->WritePixel(0, 2, 0xFFFFFFFFu);
    p->WritePixel(0, -1, 0xFFFFFFFFu);
    EXPECT_EQ(p->ReadPixel(3, 1), 0u);
    EXPECT_EQ(p->ReadPixel(-1, 0), 0u);
    EXPECT_EQ(p->ReadPixel(0, 2), 0u);
    int nonzero = 0;
    for (int i = 0; i < 2 * p->Pitch(); ++i) nonzero += p->Pixels()[i] != 0;
    EXPECT_EQ(nonzero, static_cast<int>(c.bytes.size()));
  }
}

TEST(PixmapTest, GreyStoresTheTruncatedMean) {
  PixmapPtr p = Pixmap::Create(1, 1, kFormatI8);
  p->WritePixel(0, 0, 0xFF010202u);  // (1 + 2 + 2) / 3 = 1.67 -> 1
  EXPECT_EQ(p->Pixels()[0], 1);
  p->WritePixel(0, 0, 0x00FFFFFFu);  // alpha plays no part
  EXPECT_EQ(p->Pixels()[0], 255);
}

TEST(PixmapTest, ClearPixelsFillsOnlyTheImageNotThePadding) {
  PixmapPtr p = Pixmap::Create(3, 2, kFormatBGR888);  // 9 bytes of a 12-byte row
  p->ClearPixels(0x11223344u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelBytes(*p, x, y), (std::vector<uint8_t>{0x44, 0x33, 0x22}));
    for (int i = 9; i < 12; ++i) EXPECT_EQ(p->Row(y)[i], 0);
  }
}

TEST(PixmapTest, WindowSharesPixelsAndPitchWithItsParent) {
  PixmapPtr parent = Pixmap::Create(5, 4, kFormatRGB888);
  PixmapPtr w = parent->Window(1, 1, 3, 2);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Width(), 3);
  EXPECT_EQ(w->Height(), 2);
  EXPECT_EQ(w->Pitch(), parent->Pitch());
  EXPECT_EQ(w->Format(), parent->Format());
  EXPECT_EQ(w->Pixels(), parent->Row(1) + 3);

  w->WritePixel(0, 0, 0xFF0A0B0Cu);
  EXPECT_EQ(parent->ReadPixel(1, 1), 0xFF0A0B0Cu);
  parent->WritePixel(3, 2, 0xFF010203u);
  EXPECT_EQ(w->ReadPixel(2, 1), 0xFF010203u);
  // The window stops at its own edges although the parent goes on.
  parent->WritePixel(4, 1, 0xFFFFFFFFu);
  EXPECT_EQ(w->ReadPixel(3, 0), 0u);
  w->WritePixel(3, 0, 0xFF777777u);
  EXPECT_EQ(parent->ReadPixel(4, 1), 0xFFFFFFFFu);

  // Clearing a window touches its rectangle only.
  w->ClearPixels(0xFF555555u);
  int changed = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) changed += parent->ReadPixel(x, y) == 0xFF555555u;
  EXPECT_EQ(changed, 6);
  EXPECT_EQ(parent->ReadPixel(0, 1), 0xFF000000u);

  // A window of a window is placed relative to the inner one.
  PixmapPtr inner = w->Window(1, 1, 5, 5);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Width(), 2);
  EXPECT_EQ(inner->Height(), 1);
  inner->WritePixel(0, 0, 0xFF123456u);
  EXPECT_EQ(parent->ReadPixel(2, 2), 0xFF123456u);

  // The window keeps the pixels alive after the parent is gone.
  parent.reset();
  EXPECT_EQ(w->ReadPixel(1, 1), 0xFF123456u);
}

TEST(PixmapTest, WindowIsClippedToThePixmap) {
  PixmapPtr p = Pixmap::Create(4, 3, kFormatI8);
  struct Case { int x, y, w, h; bool exists; int cx, cy, cw, ch; };
  const Case cases[] = {
      {-1, -1, 3, 3, true, 0, 0, 2, 2},
      {3, 2, 5, 5, true, 3, 2, 1, 1},
      {-10, 1, 100, 1, true, 0, 1, 4, 1},
      {2, 0, 2147483647, 2147483647, true, 2, 0, 2, 3},
      {4, 0, 1, 1, false, 0, 0, 0, 0},
      {0, 3, 1, 1, false, 0, 0, 0, 0},
      {-2, 0, 2, 1, false, 0, 0, 0, 0},
      {0, 0, 0, 1, false, 0, 0, 0, 0},
      {1, 1, -1, 1, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    PixmapPtr w = p->Window(c.x, c.y, c.w, c.h);
    ASSERT_EQ(static_cast<bool>(w), c.exists);
    if (!w) continue;
    EXPECT_EQ(w->Width(), c.cw);
    EXPECT_EQ(w->Height(), c.ch);
    EXPECT_EQ(w->Pixels(), p->Row(c.cy) + c.cx);
  }
}

TEST(PixmapTest, CopyOfAWindowIsRepackedAndIndependent) {
  PixmapPtr parent = Pixmap::Create(6, 3, kFormatRGBA8888);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) parent->WritePixel(x, y, (0x01000000u * (y * 6 + x + 1)) | 0x123456u);
  PixmapPtr copy = parent->Window(2, 1, 3, 2)->Copy();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Width(), 3);
  EXPECT_EQ(copy->Pitch(), 12);
  EXPECT_EQ(copy->Format(), kFormatRGBA8888);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(copy->ReadPixel(x, y), parent->ReadPixel(x + 2, y + 1));
  copy->WritePixel(0, 0, 0u);
  EXPECT_NE(parent->ReadPixel(2, 1), 0u);
}

TEST(PixmapTest, ConvertKeepsEachPixelOfAVariedPictureInPlace) {
  // Neighbours that all differ, rows padded (5 x 3 bytes), a window of a
  // wider picture: every target pixel is its own source pixel.
  for (int from : {platform::kFormatRGB888, platform::kFormatI8, platform::kFormatBGR888}) {
    const auto wide = platform::Pixmap::Create(7, 3, from);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) wide->WritePixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 0x231507 + y * 0x0B3D61));
    }
    for (const auto& source : {wide, wide->Window(1, 0, 5, 3)}) {
      const auto rgba = source->Convert(platform::kFormatRGBA8888);
      ASSERT_TRUE(rgba);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < source->Width(); ++x) {
          EXPECT_EQ(rgba->ReadPixel(x, y), source->ReadPixel(x, y)) << from << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST(PixmapTest, ConvertMapsEveryPixelBetweenFormats) {
  // Each case fills a 3 x 2 source (rows padded for the 1- and 3-byte
  // formats) with one pixel and expects that pixel in every target pixel.
  // Through ARGB: grey reads as opaque (v, v, v), alpha-only as white with
  // its alpha; formats without alpha read as opaque.
  struct Case { int from; std::vector<uint8_t> src; int to; std::vector<uint8_t> dst; };
  const Case cases[] = {
      {6, {0x10, 0x20, 0x30, 0x80}, 1, {0x20}},  // (16 + 32 + 48) / 3 = 32
      {6, {0x10, 0x20, 0x30, 0x80}, 2, {0x80}},
      {6, {0x10, 0x20, 0x30, 0x80}, 3, {0x30, 0x20, 0x10}},
      {6, {0x10, 0x20, 0x30, 0x80}, 4, {0x10, 0x20, 0x30}},
      {6, {0x10, 0x20, 0x30, 0x80}, 5, {0x30, 0x20, 0x10, 0x80}},
      {6, {0x01, 0x02, 0x02, 0xFF}, 1, {0x01}},  // 5 / 3 truncates to 1
      {4, {0x10, 0x20, 0x30}, 6, {0x10, 0x20, 0x30, 0xFF}},
      {4, {0x10, 0x20, 0x30}, 5, {0x30, 0x20, 0x10, 0xFF}},
      {4, {0x10, 0x20, 0x30}, 2, {0xFF}},
      {3, {0x30, 0x20, 0x10}, 4, {0x10, 0x20, 0x30}},
      {5, {0x30, 0x20, 0x10, 0x80}, 6, {0x10, 0x20, 0x30, 0x80}},
      {1, {0x40}, 6, {0x40, 0x40, 0x40, 0xFF}},
      {1, {0x40}, 3, {0x40, 0x40, 0x40}},
      {1, {0x40}, 2, {0xFF}},
      {2, {0x80}, 6, {0xFF, 0xFF, 0xFF, 0x80}},
      {2, {0x80}, 4, {0xFF, 0xFF, 0xFF}},
      {2, {0x80}, 1, {0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    PixmapPtr src = Pixmap::Create(3, 2, c.from);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) SetPixelBytes(*src, x, y, c.src);
    PixmapPtr dst = src->Convert(c.to);
    ASSERT_TRUE(dst);
    EXPECT_EQ(dst->Format(), c.to);
    EXPECT_EQ(dst->Width(), 3);
    EXPECT_EQ(dst->Height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelBytes(*dst, x, y), c.dst) << x << "," << y;
  }
}

TEST(PixmapTest, ConvertToTheSameFormatCopiesAndToAnUnknownOneFails) {
  PixmapPtr src = Pixmap::Create(2, 2, kFormatRGB888);
  src->WritePixel(1, 1, 0xFF010203u);
  PixmapPtr same = src->Convert(kFormatRGB888);
  ASSERT_TRUE(same);
  EXPECT_NE(same->Pixels(), src->Pixels());
  EXPECT_EQ(same->ReadPixel(1, 1), 0xFF010203u);
  EXPECT_FALSE(src->Convert(0));
  EXPECT_FALSE(src->Convert(9));
}

TEST(PixmapTest, ResizeToTheSameSizeReproducesTheSource) {
  for (int format = 1; format <= 6; ++format) {
    SCOPED_TRACE(format);
    PixmapPtr src = Pixmap::Create(5, 3, format);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        src->WritePixel(x, y, 0x01030507u * static_cast<uint32_t>(x * 13 + y * 71 + 1));
    PixmapPtr r = src->Resize(5, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Format(), format);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(std::memcmp(r->Row(y), src->Row(y), 5 * src->BytesPerPixel()), 0) << y;
  }
}

TEST(PixmapTest, ResizeInterpolatesBetweenSampleCentres) {
  // Output sample d maps to source position (d + 0.5) * src / dst - 0.5,
  // clamped to [0, src - 1]; results round to nearest.
  struct Case {
    int sw, sh;
    std::vector<uint8_t> src;  // grey, row by row
    int dw, dh;
    std::vector<uint8_t> dst;
  };
  const Case cases[] = {
      // 2 -> 4: positions -0.25 (clamped to 0), 0.25, 0.75, 1.25 (clamped to 1)
      // give 0, 0.75*0 + 0.25*200 = 50, 0.25*0 + 0.75*200 = 150, 200.
      {2, 1, {0, 200}, 4, 1, {0, 50, 150, 200}},
      // 2 -> 1: position 0.5, the mean.
      {2, 1, {0, 200}, 1, 1, {100}},
      // 2 x 2 -> 1 x 1: position (0.5, 0.5): (10 + 20 + 30 + 41) / 4 = 25.25 -> 25.
      {2, 2, {10, 20, 30, 41}, 1, 1, {25}},
      // (10 + 20 + 30 + 42) / 4 = 25.5 -> 26.
      {2, 2, {10, 20, 30, 42}, 1, 1, {26}},
      // 4 -> 2: positions 0.5 and 2.5, means of pairs; rows stay put.
      {4, 2, {0, 10, 100, 200, 50, 50, 0, 0}, 2, 2, {5, 150, 50, 0}},
      // 1 x 1 -> 3 x 2: every sample clamps onto the one pixel.
      {1, 1, {77}, 3, 2, {77, 77, 77, 77, 77, 77}},
      // 1 x 2 -> 1 x 3 vertically: positions -1/6 -> 0, 0.5, 7/6 -> 1.
      {1, 2, {0, 90}, 1, 3, {0, 45, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    PixmapPtr src = Pixmap::Create(c.sw, c.sh, kFormatI8);
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x) src->Row(y)[x] = c.src[y * c.sw + x];
    PixmapPtr r = src->Resize(c.dw, c.dh);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Width(), c.dw);
    ASSERT_EQ(r->Height(), c.dh);
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) EXPECT_EQ(r->Row(y)[x], c.dst[y * c.dw + x]) << x << "," << y;
  }
}

TEST(PixmapTest, ResizeWorksPerChannelAndOnWindowsOnly) {
  // Halving a 2 x 2 RGBA averages each channel on its own:
  // red (0 + 100 + 200 + 100) / 4 = 100, green (8 + 8 + 8 + 8) / 4 = 8,
  // blue (255 * 2) / 4 = 127.5 -> 128, alpha (255 + 0 + 255 + 0) / 4 = 127.5 -> 128.
  PixmapPtr parent = Pixmap::Create(4, 4, kFormatRGBA8888);
  parent->ClearPixels(0xFFFFFFFFu);  // border that must not leak in
  PixmapPtr w = parent->Window(1, 1, 2, 2);
  w->WritePixel(0, 0, 0xFF0008FFu);
  w->WritePixel(1, 0, 0x00640800u);
  w->WritePixel(0, 1, 0xFFC808FFu);
  w->WritePixel(1, 1, 0x00640800u);
  PixmapPtr r = w->Resize(1, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(PixelBytes(*r, 0, 0), (std::vector<uint8_t>{100, 8, 128, 128}));
  EXPECT_FALSE(w->Resize(0, 1));
  EXPECT_FALSE(w->Resize(1, -1));
}

TEST(PixmapTest, MaskColorKeysPixelsAndFillsThemWithTheirNeighboursMean) {
  // Key black. Fixture (K = key):
  //   K A B      A = (30, 60, 90)  B = (10, 10, 10)
  //   C K D      C = (90, 0, 3)    D = (3, 3, 3)
  //   K K E      E = (255, 255, 255)
  // (0,0): A, C        -> (120/2, 60/2, 93/2)   = (60, 30, 46)
  // (1,1): A B C D E   -> (388/5, 328/5, 361/5) = (77, 65, 72)
  // (0,2): C           -> (90, 0, 3)
  // (1,2): C D E       -> (348/3, 258/3, 261/3) = (116, 86, 87)
  // Means are truncated; keyed pixels get alpha 0, the rest alpha 255.
  const uint32_t K = 0, A = 0x1E3C5A, B = 0x0A0A0A, C = 0x5A0003, D = 0x030303, E = 0xFFFFFF;
  const uint32_t src[3][3] = {{K, A, B}, {C, K, D}, {K, K, E}};
  const uint32_t want[3][3] = {{0x003C1E2E, 0xFF000000 | A, 0xFF000000 | B},
                               {0xFF000000 | C, 0x004D4148, 0xFF000000 | D},
                               {0x005A0003, 0x00745657, 0xFF000000 | E}};
  for (int format : {kFormatRGB888, kFormatBGRA8888, kFormatRGBA8888}) {
    SCOPED_TRACE(format);
    PixmapPtr p = Pixmap::Create(3, 3, format);
    // Source alpha plays no part, neither in the key test nor in the result.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) p->WritePixel(x, y, 0x07000000u | src[y][x]);
    PixmapPtr m = p->MaskColor(0xFF000000u);  // the key's alpha is ignored
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Format(), kFormatRGBA8888);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(m->ReadPixel(x, y), want[y][x]) << x << "," << y;
  }
}

TEST(PixmapTest, MaskColorWithoutUnkeyedNeighboursGivesTransparentBlack) {
  PixmapPtr p = Pixmap::Create(2, 2, kFormatRGB888);
  p->ClearPixels(0xFF00FF00u);
  PixmapPtr m = p->MaskColor(0x00FF00u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(m->ReadPixel(x, y), 0u);
  // Grey pixels compare as (v, v, v).
  PixmapPtr g = Pixmap::Create(2, 1, kFormatI8);
  g->Row(0)[0] = 0x40;
  g->Row(0)[1] = 0x41;
  PixmapPtr gm = g->MaskColor(0x404040u);
  EXPECT_EQ(gm->ReadPixel(0, 0), 0x00414141u);
  EXPECT_EQ(gm->ReadPixel(1, 0), 0xFF414141u);
}

}  // namespace
}  // namespace platform
