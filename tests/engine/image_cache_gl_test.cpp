// Texture files decoded once and kept: a texture made from the kept image
// equals, texel for texel and level for level, one made from a fresh
// decode; a file that changes is decoded anew.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine/image_cache.h"
#include "engine/texture.h"
#include "engine_gl_support.h"

namespace {

// Every level of frame 0, as read back from GL.
std::vector<std::vector<uint8_t>> Levels(const TTexture& t) {
  std::vector<std::vector<uint8_t>> levels;
  for (int level = 0; level <= t.no_mipmaps; ++level) {
    glBindTexture(GL_TEXTURE_2D, t.GLName(0));
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    levels.push_back(std::move(px));
  }
  return levels;
}

// A picture whose every pixel differs from its neighbours, with black
// pixels for the mask, of an odd size (resized to 512 x 256 on upload).
platform::PixmapPtr Picture(int format, int salt = 0) {
  auto p = platform::Pixmap::Create(300, 200, format);
  for (int y = 0; y < p->Height(); ++y) {
    for (int x = 0; x < p->Width(); ++x) {
      const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + salt);
      const uint32_t argb = (x + y) % 9 == 0 ? 0xFF000000u
                                             : ((v * 31u) & 255u) << 24 | (v & 255u) << 16 |
                                                   ((v * 3u) & 255u) << 8 | ((v * 5u) & 255u);
      p->WritePixel(x, y, argb);
    }
  }
  return p;
}

class ImageCacheGlTest : public EngineGlTest {
 protected:
  void SetUp() override {
    EngineGlTest::SetUp();
    if (IsSkipped()) return;
    TTexture::ClearTextureFilters();
    TImageCache::Shared().Clear();
  }
  void TearDown() override {
    TImageCache::Shared().Clear();
    EngineGlTest::TearDown();
  }

  // A texture of `file` the way the loader made textures before images were
  // kept: the file decoded on the spot, prepared and uploaded level by level.
  static TTexturePtr Uncached(const std::string& file, int flags) {
    auto t = std::make_shared<TTexture>();
    t->flags = flags;
    t->PrepareFrames(platform::LoadPixmap(file), 0, 0, 0, 1);
    return t;
  }
};

TEST_F(ImageCacheGlTest, KeptImagesGiveTheTexelsOfAFreshDecode) {
  struct Case {
    int format;
    int flags;
  };
  // Grey, RGB and RGBA files; colour only, alpha from grey, the black mask,
  // both, each with and without the mipmap chain.
  const Case cases[] = {
      {platform::kFormatI8, 1},    {platform::kFormatI8, 2},     {platform::kFormatI8, 2 | 8},
      {platform::kFormatI8, 4 | 8}, {platform::kFormatRGB888, 1}, {platform::kFormatRGB888, 2 | 8},
      {platform::kFormatRGB888, 2 | 4}, {platform::kFormatRGBA8888, 2 | 8},
      {platform::kFormatRGBA8888, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.format) + ", flags " + std::to_string(c.flags));
    const std::string file = "kept" + std::to_string(c.format) + ".png";
    SavePng(Picture(c.format), file);
    const TTexturePtr reference = Uncached(file, c.flags);
    const int64_t decodes = TImageCache::Shared().Decodes();
    const TTexturePtr first = TTexture::LoadTexture(file, c.flags);
    const TTexturePtr second = TTexture::LoadTexture(file, c.flags);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(TImageCache::Shared().Decodes(), decodes + 1) << "the second load decodes nothing";
    EXPECT_EQ(first->no_mipmaps, (c.flags & 8) ? 9 : 0);
    for (const TTexturePtr& t : {first, second}) {
      EXPECT_EQ(t->width, 512);
      EXPECT_EQ(t->height, 256);
      EXPECT_EQ(t->no_mipmaps, reference->no_mipmaps);
      EXPECT_TRUE(Levels(*t) == Levels(*reference));
      // Each texture has its own pixmap object and GL name.
      EXPECT_TRUE(t->pixmap->ReadPixel(17, 11) == reference->pixmap->ReadPixel(17, 11));
    }
    EXPECT_NE(first->pixmap, second->pixmap);
    EXPECT_NE(first->GLName(0), second->GLName(0));
  }
}

TEST_F(ImageCacheGlTest, ImagesDecodedAheadOnWorkersGiveTheSameTexels) {
  SavePng(Picture(platform::kFormatI8), "ahead_grey.png");
  SavePng(Picture(platform::kFormatRGB888), "ahead_rgb.png");
  const int64_t decodes = TImageCache::Shared().Decodes();
  // A folder part that does not exist is dropped as the loader drops it;
  // a missing file is passed over.
  EXPECT_EQ(TImageCache::Shared().Prefetch({{"ahead_grey.png", 2 | 8}, {"no/such/folder/ahead_rgb.png", 1},
                                   {"missing.png", 1}}),
            2);
  EXPECT_EQ(TImageCache::Shared().Prefetch({{"ahead_grey.png", 2 | 8}}), 0) << "under way already";
  const TTexturePtr grey = TTexture::LoadTexture("ahead_grey.png", 2 | 8);
  const TTexturePtr rgb = TTexture::LoadTexture("ahead_rgb.png", 1);
  ASSERT_TRUE(grey && rgb);
  EXPECT_EQ(TImageCache::Shared().Decodes(), decodes + 2) << "the loads took the images decoded ahead";
  EXPECT_EQ(grey->no_mipmaps, 9);
  EXPECT_TRUE(Levels(*grey) == Levels(*Uncached("ahead_grey.png", 2 | 8)));
  EXPECT_TRUE(Levels(*rgb) == Levels(*Uncached("ahead_rgb.png", 1)));
  // Loaded with other flags than decoded ahead for: prepared from the kept
  // decode.
  const TTexturePtr masked = TTexture::LoadTexture("ahead_grey.png", 4);
  EXPECT_EQ(TImageCache::Shared().Decodes(), decodes + 2);
  EXPECT_TRUE(Levels(*masked) == Levels(*Uncached("ahead_grey.png", 4)));
}

TEST_F(ImageCacheGlTest, AChangedFileIsDecodedAnew) {
  const std::string file = "changing.png";
  SavePng(Picture(platform::kFormatRGB888, 0), file);
  const TTexturePtr before = TTexture::LoadTexture(file, 1);
  ASSERT_TRUE(before);
  int64_t decodes = TImageCache::Shared().Decodes();

  // Other pixels, same size of file and picture, written at once.
  SavePng(Picture(platform::kFormatRGB888, 1), file);
  const TTexturePtr rewritten = TTexture::LoadTexture(file, 1);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(TImageCache::Shared().Decodes(), ++decodes);
  EXPECT_TRUE(Levels(*rewritten) == Levels(*Uncached(file, 1)));
  EXPECT_FALSE(Levels(*rewritten) == Levels(*before));

  // A smaller picture.
  SavePng(Solid(64, 32, 0xFF204060), file);
  const TTexturePtr smaller = TTexture::LoadTexture(file, 1);
  ASSERT_TRUE(smaller);
  EXPECT_EQ(TImageCache::Shared().Decodes(), ++decodes);
  EXPECT_EQ(smaller->width, 64);
  EXPECT_EQ(Texel(Levels(*smaller)[0], 0), 0x204060FFu);

  // The same bytes with another modification time.
  timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_TRUE(TTexture::LoadTexture(file, 1));
  EXPECT_EQ(TImageCache::Shared().Decodes(), ++decodes);
  ASSERT_TRUE(TTexture::LoadTexture(file, 1));
  EXPECT_EQ(TImageCache::Shared().Decodes(), decodes) << "unchanged since: kept";

  // Gone: no texture; back with the first picture: that picture.
  ASSERT_EQ(std::remove(file.c_str()), 0);
  EXPECT_EQ(TTexture::LoadTexture(file, 1), nullptr);
  SavePng(Picture(platform::kFormatRGB888, 0), file);
  const TTexturePtr back = TTexture::LoadTexture(file, 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(TImageCache::Shared().Decodes(), ++decodes);
  EXPECT_TRUE(Levels(*back) == Levels(*before));
}

TEST_F(ImageCacheGlTest, OldImagesGoBeyondTheBudget) {
  TImageCache& cache = TImageCache::Shared();
  const int64_t budget = cache.Budget();
  // Three RGBA pictures of 300 x 200: each keeps its decoded pixels
  // (240,000 bytes) and the 512 x 256 level it is uploaded from (524,288
  // bytes). Room for two.
  cache.SetBudget(2 * (240000 + 524288) + 1000);
  for (int i = 0; i < 3; ++i) {
    SavePng(Picture(platform::kFormatRGBA8888, i), "budget" + std::to_string(i) + ".png");
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(TTexture::LoadTexture("budget" + std::to_string(i) + ".png", 0));
  EXPECT_LE(cache.Bytes(), cache.Budget());
  const int64_t decodes = TImageCache::Shared().Decodes();
  ASSERT_TRUE(TTexture::LoadTexture("budget2.png", 0));
  EXPECT_EQ(TImageCache::Shared().Decodes(), decodes) << "the newest stays";
  ASSERT_TRUE(TTexture::LoadTexture("budget0.png", 0));
  EXPECT_EQ(TImageCache::Shared().Decodes(), decodes + 1) << "the oldest went";
  cache.SetBudget(budget);
}

}  // namespace
