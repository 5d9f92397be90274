// Textures and brushes from pixmaps: what reaches the GL texture, the
// texture list, the name and its random draw.

#include <string>

#include "generator/pixmap_texture.h"
#include "platform/text.h"
#include "scene_gl_support.h"

namespace {

class PixmapTextureTest : public SceneGlTest {
 protected:
  // Level 0 of the texture's first frame as RGBA bytes.
  static std::vector<uint8_t> Texels(const TTexture& t) {
    std::vector<uint8_t> px(static_cast<size_t>(t.width) * t.height * 4);
    glBindTexture(GL_TEXTURE_2D, t.GLName(0));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

  static platform::PixmapPtr Filled(int w, int h, int format, uint32_t argb) {
    auto p = platform::Pixmap::Create(w, h, format);
    p->ClearPixels(argb);
    return p;
  }
};

TEST_F(PixmapTextureTest, SolidTexturesHoldTheirColourAndAlpha) {
  struct Case {
    int r, g, b, a;
  } cases[] = {{32, 64, 128, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " " << c.a);
    const TTexturePtr t = CreateSolidTexture(32, 0, c.r, c.g, c.b, c.a);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 32);
    const std::vector<uint8_t> px = Texels(*t);
    int wrong = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
      wrong += px[i] != c.r || px[i + 1] != c.g || px[i + 2] != c.b || px[i + 3] != c.a;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(CreateSolidTexture(0, 0, 1, 2, 3, 4), nullptr);
}

TEST_F(PixmapTextureTest, EveryTextureIsNewNamedAfterOneRandomDouble) {
  const platform::PixmapPtr p = Filled(8, 8, platform::kFormatRGB888, 0xFF102030u);
  int32_t state = platform::RndState();
  const TTexturePtr a = LoadTextureFromPixmap(p, 1);
  const double da = platform::RndDoubleFrom(state);
  const TTexturePtr b = LoadTextureFromPixmap(p, 1);
  const double db = platform::RndDoubleFrom(state);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_NE(a->file, b->file);
  // "pixmap", the milliseconds, then the double in its seventeen-digit text.
  const std::string ta = platform::DoubleToText(da), tb = platform::DoubleToText(db);
  EXPECT_EQ(a->file.rfind("pixmap", 0), 0u);
  EXPECT_EQ(a->file.substr(a->file.size() - ta.size()), ta);
  EXPECT_EQ(b->file.substr(b->file.size() - tb.size()), tb);
  EXPECT_EQ(a->file_abs, a->file);
  EXPECT_EQ(platform::RndState(), state);
  int listed = 0;
  for (const TTexturePtr& t : TTexture::texture_list) listed += (t == a) + (t == b);
  EXPECT_EQ(listed, 2);

  // A cube map cannot come from a pixmap, and a missing pixmap gives
  // nothing: each still takes its draw.
  std::string log;
  platform::SetDebugLogEnabled(true);
  platform::SetDebugLogSink([&](const std::string& line) { log += line + "\n"; });
  EXPECT_EQ(LoadTextureFromPixmap(p, 128), nullptr);
  platform::RndDoubleFrom(state);
  EXPECT_EQ(LoadTextureFromPixmap(nullptr, 1), nullptr);
  platform::RndDoubleFrom(state);
  EXPECT_EQ(platform::RndState(), state);
  EXPECT_NE(log.find("ERROR: Cannot find texture: pixmap"), std::string::npos) << log;
}

TEST_F(PixmapTextureTest, PixelsAreCopiedPreparedAndSizedLikeAFile) {
  // RGB with flag 2: alpha (10 + 20 + 31) / 3 = 20.
  const platform::PixmapPtr rgb = Filled(4, 4, platform::kFormatRGB888, 0xFF0A141Fu);
  const TTexturePtr grey = LoadTextureFromPixmap(rgb, 2);
  std::vector<uint8_t> px = Texels(*grey);
  EXPECT_EQ(px[3], 20);
  EXPECT_EQ(px[2], 31);
  // RGBA keeps its own alpha with flag 2, and the texture keeps its own copy.
  const platform::PixmapPtr rgba = Filled(4, 4, platform::kFormatRGBA8888, 0x400A141Fu);
  const TTexturePtr own = LoadTextureFromPixmap(rgba, 2);
  px = Texels(*own);
  EXPECT_EQ(px[3], 0x40);
  EXPECT_NE(own->pixmap, rgba);
  rgba->ClearPixels(0);
  EXPECT_EQ(own->pixmap->ReadPixel(0, 0), 0x400A141Fu);
  EXPECT_EQ(rgb->ReadPixel(0, 0), 0xFF0A141Fu);  // the caller's pixmap is untouched

  struct Size {
    int w, h, tw, th;
  } sizes[] = {{512, 32, 512, 32}, {2048, 1024, 2048, 1024}, {100, 100, 128, 128}};
  for (const Size& s : sizes) {
    const TTexturePtr t = LoadTextureFromPixmap(Filled(s.w, s.h, platform::kFormatRGB888, 0xFF000000u), 1);
    EXPECT_EQ(t->width, s.tw);
    EXPECT_EQ(t->height, s.th);
    EXPECT_EQ(t->no_mipmaps, 0);
  }

  // The name filters apply: the graphics set-up's ("", 9) adds mipmaps.
  TextureFilter("", 9);
  const TTexturePtr mipmapped = LoadTextureFromPixmap(Filled(16, 8, platform::kFormatRGB888, 0xFF000000u), 2);
  EXPECT_EQ(mipmapped->flags, 11);
  EXPECT_EQ(mipmapped->no_mipmaps, 4);  // 16 x 8 down to 1 x 1
}

TEST_F(PixmapTextureTest, AStripOfFramesGivesOneTexturePerFrame) {
  // 8 x 4: two 4 x 4 frames, red then blue; the walk starts at frame 1 and
  // wraps round to frame 0.
  auto strip = platform::Pixmap::Create(8, 4, platform::kFormatRGB888);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) strip->WritePixel(x, y, x < 4 ? 0xFFFF0000u : 0xFF0000FFu);
  }
  const TTexturePtr t = PixTTexture::LoadAnimTexturePixMap(strip, 1, 4, 4, 1, 2);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->no_frames, 2);
  EXPECT_EQ(t->width, 4);
  glBindTexture(GL_TEXTURE_2D, t->GLName(0));
  uint8_t first[64];
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, first);
  EXPECT_EQ(first[2], 255);  // frame 1: blue
  glBindTexture(GL_TEXTURE_2D, t->GLName(1));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, first);
  EXPECT_EQ(first[0], 255);  // then frame 0: red
  // A texture given to fill keeps its object.
  const TTexturePtr given = std::make_shared<TTexture>();
  EXPECT_EQ(PixTTexture::LoadTexturePixMap(strip, 1, given), given);
  EXPECT_EQ(given->width, 8);
}

TEST_F(PixmapTextureTest, BrushesCarryThePixmapTextureOnLayerZero) {
  const TBrushPtr brush = LoadBrushFromPixmap(Filled(4, 4, platform::kFormatRGB888, 0xFFFFFFFFu), 1, 2.0f, 3.0f);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->no_texs, 1);
  ASSERT_NE(brush->tex[0], nullptr);
  EXPECT_EQ(brush->tex[0]->u_scale, 1.0f);  // the scales are not applied
  const TBrushPtr empty = LoadBrushFromPixmap(nullptr, 1, 1.0f, 1.0f);
  EXPECT_EQ(empty->no_texs, 1);
  EXPECT_EQ(empty->tex[0], nullptr);
}

}  // namespace
