// Loading PNG, JPEG and BMP files and writing PNG files. Fixtures are made
// here at run time: PNG and JPEG with libpng and libjpeg, BMP byte by byte.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/pixmap.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

std::string OutPath(const std::string& name) {
  return std::string(ORBISCAPE_TEST_OUT_DIR) + "/pixmap_io_" + name;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Packed pixel bytes of a pixmap, row padding left out.
Bytes Packed(const Pixmap& p) {
  Bytes out;
  for (int y = 0; y < p.Height(); ++y)
    out.insert(out.end(), p.Row(y), p.Row(y) + p.Width() * p.BytesPerPixel());
  return out;
}

PixmapPtr Load(const Bytes& b) { return LoadPixmapFromMemory(b.data(), b.size()); }

// ------------------------------------------------------------ PNG fixtures

struct PngFixture {
  int width, height, color_type, bit_depth;
  Bytes rows;                    // packed rows as the file stores them
  Bytes palette = {};            // r, g, b per entry
  Bytes trns_alpha = {};         // palette alphas
  std::vector<int> trns_value = {};  // grey, or red, green, blue
  bool interlace = false;
};

void PngAppend(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}

bool EncodePngInto(png_structp png, png_infop info, const PngFixture& f, Bytes* out,
                   png_bytep* rows, png_colorp palette, png_color_16* trns) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, PngAppend, PngFlush);
  png_set_IHDR(png, info, f.width, f.height, f.bit_depth, f.color_type,
               f.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty()) png_set_PLTE(png, info, palette, static_cast<int>(f.palette.size() / 3));
  if (!f.trns_alpha.empty() || !f.trns_value.empty())
    png_set_tRNS(png, info, f.trns_alpha.empty() ? nullptr : f.trns_alpha.data(),
                 static_cast<int>(f.trns_alpha.size()), f.trns_alpha.empty() ? trns : nullptr);
  png_write_info(png, info);
  if (f.interlace) png_set_interlace_handling(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

Bytes EncodePng(const PngFixture& f) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const size_t row_bytes = f.rows.size() / f.height;
  std::vector<png_bytep> rows;
  for (int y = 0; y < f.height; ++y) rows.push_back(const_cast<png_bytep>(f.rows.data()) + y * row_bytes);
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < f.palette.size(); i += 3)
    palette.push_back(png_color{f.palette[i], f.palette[i + 1], f.palette[i + 2]});
  png_color_16 trns{};
  if (f.trns_value.size() == 1) trns.gray = static_cast<png_uint_16>(f.trns_value[0]);
  if (f.trns_value.size() == 3) {
    trns.red = static_cast<png_uint_16>(f.trns_value[0]);
    trns.green = static_cast<png_uint_16>(f.trns_value[1]);
    trns.blue = static_cast<png_uint_16>(f.trns_value[2]);
  }
  const bool ok = EncodePngInto(png, info, f, &out, rows.data(), palette.data(), &trns);
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(ok) << "libpng could not write the fixture";
  return out;
}

// Offset of the IEND chunk (its length field) in a PNG written above.
size_t IendOffset(const Bytes& png) {
  for (size_t i = 8; i + 4 <= png.size(); ++i)
    if (std::memcmp(&png[i], "IEND", 4) == 0) return i - 4;
  return 0;
}

// ----------------------------------------------------------- JPEG fixtures

Bytes EncodeJpeg(int width, int height, int components, const Bytes& pixels, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full-resolution chroma, so that colours survive up to rounding.
  for (int i = 0; i < cinfo.num_components; ++i)
    cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[cinfo.next_scanline * width * components]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// ------------------------------------------------------------ BMP fixtures

void Put16(Bytes& b, uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

// A BMP with a 40-byte header; `palette` holds b, g, r, 0 per entry and
// `pixels` the rows as stored (each padded to 4 bytes), first row first.
Bytes MakeBmp(int width, int height, int bpp, const Bytes& palette, const Bytes& pixels,
              uint32_t compression = 0) {
  Bytes b;
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + static_cast<uint32_t>(pixels.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  Put32(b, static_cast<uint32_t>(pixels.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<uint32_t>(palette.size() / 4));
  Put32(b, 0);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// ------------------------------------------------------------------ tests

// A 7 x 5 image with varied colours and alphas in the given format.
PixmapPtr Pattern(int format) {
  PixmapPtr p = Pixmap::Create(7, 5, format);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      p->WritePixel(x, y, (static_cast<uint32_t>(x * 37 + y * 11) << 24) |
                              (static_cast<uint32_t>(x * 36) << 16) |
                              (static_cast<uint32_t>(y * 60 + 3) << 8) |
                              static_cast<uint32_t>((x * y * 13) & 0xFF));
  return p;
}

TEST(PixmapIoTest, SavedPngLoadsBackWithTheSamePixels) {
  // PNG colour type is byte 25 of the file: 0 grey, 2 RGB, 6 RGBA.
  struct Case { int format, loaded_format, color_type; };
  const Case cases[] = {{1, 1, 0}, {4, 4, 2}, {6, 6, 6},
                        {3, 4, 2}, {5, 6, 6}, {2, 6, 6}};  // BGR orders and alpha-only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PixmapPtr src = Pattern(c.format);
    const std::string path = OutPath("roundtrip" + std::to_string(c.format) + ".png");
    ASSERT_TRUE(SavePixmapPNG(*src, path, 6));
    const Bytes file = ReadFile(path);
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[25], c.color_type);
    PixmapPtr back = LoadPixmap(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Format(), c.loaded_format);
    EXPECT_EQ(back->Width(), 7);
    EXPECT_EQ(back->Height(), 5);
    if (c.format == c.loaded_format) {
      EXPECT_EQ(Packed(*back), Packed(*src));
    }
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(back->ReadPixel(x, y), src->ReadPixel(x, y)) << x << "," << y;
  }
}

TEST(PixmapIoTest, SavingAWindowWritesOnlyItsPixels) {
  PixmapPtr src = Pattern(kFormatRGB888);
  PixmapPtr w = src->Window(2, 1, 3, 3);
  const std::string path = OutPath("window.png");
  ASSERT_TRUE(SavePixmapPNG(*w, path, 1));
  PixmapPtr back = LoadPixmap(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(Packed(*back), Packed(*w));
}

TEST(PixmapIoTest, CompressionLevelSetsTheFileSize) {
  PixmapPtr src = Pixmap::Create(64, 64, kFormatRGB888);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) src->WritePixel(x, y, 0xFF000000u | (x * 4u << 16) | (y * 4u << 8));
  const std::string p0 = OutPath("level0.png"), p9 = OutPath("level9.png");
  ASSERT_TRUE(SavePixmapPNG(*src, p0, 0));
  ASSERT_TRUE(SavePixmapPNG(*src, p9, 9));
  const Bytes f0 = ReadFile(p0), f9 = ReadFile(p9);
  // Level 0 stores the 64 rows of 1 filter byte + 192 pixel bytes as they are.
  EXPECT_GT(f0.size(), 64u * 193u);
  EXPECT_LT(f9.size() * 4, f0.size());
  EXPECT_EQ(Packed(*LoadPixmap(p0)), Packed(*src));
  EXPECT_EQ(Packed(*LoadPixmap(p9)), Packed(*src));
  // Levels outside 0..9 are clamped.
  const std::string pl = OutPath("level-low.png"), ph = OutPath("level-high.png");
  ASSERT_TRUE(SavePixmapPNG(*src, pl, -3));
  ASSERT_TRUE(SavePixmapPNG(*src, ph, 12));
  EXPECT_EQ(ReadFile(pl), f0);
  EXPECT_EQ(ReadFile(ph), f9);
}

TEST(PixmapIoTest, SaveToAnUnwritablePathFails) {
  PixmapPtr src = Pattern(kFormatRGBA8888);
  EXPECT_FALSE(SavePixmapPNG(*src, OutPath("no-such-folder/x.png")));
  EXPECT_FALSE(SavePixmapPNG(*src, ORBISCAPE_TEST_OUT_DIR));
}

TEST(PixmapIoTest, PngVariantsLoadAsGreyRgbOrRgba) {
  // Interlaced 9 x 9 RGB: every Adam7 pass has pixels.
  Bytes adam7;
  for (int i = 0; i < 9 * 9; ++i) {
    adam7.push_back(static_cast<uint8_t>(i * 3));
    adam7.push_back(static_cast<uint8_t>(255 - i));
    adam7.push_back(static_cast<uint8_t>(i * 7));
  }
  struct Case {
    const char* name;
    PngFixture png;
    int format;
    Bytes pixels;
  };
  const Case cases[] = {
      // 2-bit indices 3, 0, 2 packed as 11 00 10 00.
      {"palette 2-bit",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0xC8}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}},
       4, {10, 20, 30, 255, 0, 0, 0, 0, 255}},
      // tRNS gives entries 0 and 1 alphas 255 and 128; entry 2 has none: opaque.
      {"palette with tRNS",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128}},
       6, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255}},
      {"grey 8-bit", {3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}}, 1, {0, 128, 255}},
      // 1-bit 1, 0, 1 packed as 101 00000; 1 widens to 255.
      {"grey 1-bit", {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}}, 1, {255, 0, 255}},
      // 16-bit samples keep their high bytes.
      {"grey 16-bit", {3, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}, 1,
       {0x12, 0xAB, 0xFF}},
      {"grey with tRNS", {3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}, {}, {}, {128}}, 6,
       {0, 0, 0, 255, 128, 128, 128, 0, 255, 255, 255, 255}},
      {"grey + alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 200, 0, 0}}, 6,
       {50, 50, 50, 200, 0, 0, 0, 0}},
      {"grey + alpha 16-bit", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x12, 0x34, 0xAB, 0xCD}}, 6,
       {0x12, 0x12, 0x12, 0xAB}},
      {"RGB", {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}}, 4, {1, 2, 3, 4, 5, 6}},
      {"RGB 16-bit", {1, 1, PNG_COLOR_TYPE_RGB, 16, {1, 2, 3, 4, 5, 6}}, 4, {1, 3, 5}},
      {"RGB with tRNS", {2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 10, 20, 31}, {}, {}, {10, 20, 30}},
       6, {10, 20, 30, 0, 10, 20, 31, 255}},
      {"RGBA", {1, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}}, 6,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"RGBA 16-bit", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {1, 2, 3, 4, 5, 6, 7, 8}}, 6,
       {1, 3, 5, 7}},
      {"interlaced", {9, 9, PNG_COLOR_TYPE_RGB, 8, adam7, {}, {}, {}, true}, 4, adam7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixmapPtr p = Load(EncodePng(c.png));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Format(), c.format);
    EXPECT_EQ(p->Width(), c.png.width);
    EXPECT_EQ(p->Height(), c.png.height);
    EXPECT_EQ(Packed(*p), c.pixels);
  }
}

TEST(PixmapIoTest, JpegLoadsAsRgbOrGreyWithinCodingError) {
  // Smooth colour gradient at quality 100 without chroma subsampling: the
  // decoded values stay within a few steps of the source.
  Bytes rgb, grey;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      rgb.insert(rgb.end(), {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 128});
      grey.push_back(static_cast<uint8_t>(x * 8 + y * 8));
    }
  struct Case { int components, format; const Bytes* pixels; };
  for (const Case& c : {Case{3, kFormatRGB888, &rgb}, Case{1, kFormatI8, &grey}}) {
    SCOPED_TRACE(c.components);
    const std::string path = OutPath("jpeg" + std::to_string(c.components) + ".jpg");
    WriteFile(path, EncodeJpeg(16, 16, c.components, *c.pixels, 100));
    PixmapPtr p = LoadPixmap(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Format(), c.format);
    EXPECT_EQ(p->Width(), 16);
    EXPECT_EQ(p->Height(), 16);
    const Bytes got = Packed(*p);
    ASSERT_EQ(got.size(), c.pixels->size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], (*c.pixels)[i], 4) << i;
  }
}

TEST(PixmapIoTest, BmpLoadsPalettedAndTrueColourRows) {
  // Expected images are listed top row first.
  const Bytes grey_palette16 = [] {
    Bytes p;
    for (int i = 0; i < 16; ++i) p.insert(p.end(), {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i * 17), 0});
    return p;
  }();
  struct Case { const char* name; Bytes file; int width, height, format; Bytes pixels; };
  const Case cases[] = {
      // 24-bit bottom-up: rows stored bottom first as b, g, r, padded 9 -> 12.
      {"24-bit bottom-up",
       MakeBmp(3, 2, 24, {},
               {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}),
       3, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      // 8-bit top-down (negative height), 3 palette entries (b, g, r, 0).
      {"8-bit palette top-down",
       MakeBmp(3, -2, 8, {0, 0, 255, 0, 0, 128, 0, 0, 3, 2, 1, 0}, {2, 1, 0, 0, 0, 0, 1, 0}),
       3, 2, 4, {1, 2, 3, 0, 128, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 128, 0}},
      // 4-bit indices 1, 0, 15 packed as 0x10 0xF0; grey palette i * 17.
      {"4-bit palette", MakeBmp(3, 1, 4, grey_palette16, {0x10, 0xF0, 0, 0}), 3, 1, 4,
       {17, 17, 17, 0, 0, 0, 255, 255, 255}},
      // 32-bit with every fourth byte 0: opaque RGB.
      {"32-bit no alpha", MakeBmp(2, 1, 32, {}, {3, 2, 1, 0, 6, 5, 4, 0}), 2, 1, 4,
       {1, 2, 3, 4, 5, 6}},
      // 32-bit with alpha bytes in use: RGBA.
      {"32-bit alpha", MakeBmp(2, 1, 32, {}, {3, 2, 1, 0, 6, 5, 4, 200}), 2, 1, 6,
       {1, 2, 3, 0, 4, 5, 6, 200}},
      // 16-bit 5-5-5: 0x7C00 red 31 -> 255; 0x0200 green 16 -> (16 * 255 + 15) / 31 = 132.
      {"16-bit 555", MakeBmp(2, 1, 16, {}, {0x00, 0x7C, 0x00, 0x02}), 2, 1, 4,
       {255, 0, 0, 0, 132, 0}},
      // Bit fields (compression 3): the red, green and blue masks follow the
      // header. 5-6-5: 0x07E0 green 63 -> 255; 0x0801 red 1 -> (255 + 15) / 31 = 8,
      // blue 1 -> 8.
      {"16-bit bit fields 565",
       MakeBmp(2, 1, 16, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0xE0, 0x07, 0x01, 0x08},
               3),
       2, 1, 4, {0, 255, 0, 8, 0, 8}},
      // Red in the low byte, blue in the third: bytes 1, 2, 3, x read as (1, 2, 3).
      {"32-bit bit fields",
       MakeBmp(1, 1, 32, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}, {1, 2, 3, 99}, 3), 1, 1, 4,
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixmapPtr p = Load(c.file);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), c.width);
    EXPECT_EQ(p->Height(), c.height);
    EXPECT_EQ(p->Format(), c.format);
    EXPECT_EQ(Packed(*p), c.pixels);
  }
}

TEST(PixmapIoTest, TypeComesFromTheBytesNotTheName) {
  const std::string path = OutPath("really-a-bmp.png");
  WriteFile(path, MakeBmp(1, 1, 24, {}, {30, 20, 10, 0}));
  PixmapPtr p = LoadPixmap(path);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ReadPixel(0, 0), 0xFF0A141Eu);
}

TEST(PixmapIoTest, TruncatedFilesGiveNull) {
  PixmapPtr src = Pattern(kFormatRGBA8888);
  const std::string path = OutPath("truncate.png");
  ASSERT_TRUE(SavePixmapPNG(*src, path, 9));
  const Bytes png = ReadFile(path);
  const size_t iend = IendOffset(png);
  ASSERT_GT(iend, 0u);
  // Every cut before the end of the image data (the IDAT chunk's CRC is the
  // 4 bytes before IEND) fails.
  for (size_t n = 0; n < iend - 4; ++n) EXPECT_FALSE(LoadPixmapFromMemory(png.data(), n)) << n;
  // The chunks after the image data are not needed.
  PixmapPtr without_end = LoadPixmapFromMemory(png.data(), iend);
  ASSERT_TRUE(without_end);
  EXPECT_EQ(Packed(*without_end), Packed(*src));

  Bytes pixels;
  for (int i = 0; i < 16 * 16 * 3; ++i) pixels.push_back(static_cast<uint8_t>(i * 7));
  const Bytes jpeg = EncodeJpeg(16, 16, 3, pixels, 90);
  ASSERT_TRUE(Load(jpeg));
  for (size_t n = 0; n < jpeg.size(); ++n) EXPECT_FALSE(LoadPixmapFromMemory(jpeg.data(), n)) << n;

  const Bytes bmp = MakeBmp(3, 2, 24, {}, Bytes(24, 9));
  ASSERT_TRUE(Load(bmp));
  for (size_t n = 0; n < bmp.size(); ++n) EXPECT_FALSE(LoadPixmapFromMemory(bmp.data(), n)) << n;
}

TEST(PixmapIoTest, GarbageAndMissingFilesGiveNull) {
  Bytes png = EncodePng({2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}});
  const size_t idat_byte = IendOffset(png) - 6;  // inside IDAT's data: CRC mismatch
  png[idat_byte] ^= 0x55;
  Bytes noise;
  for (int i = 0; i < 300; ++i) noise.push_back(static_cast<uint8_t>((i * 73 + 11) % 251));
  auto with_magic = [&](Bytes magic) {
    magic.insert(magic.end(), noise.begin(), noise.end());
    return magic;
  };
  struct Case { const char* name; Bytes bytes; };
  const Case cases[] = {
      {"noise", noise},
      {"short PNG magic", {0x89, 'P', 'N', 'G'}},
      {"PNG magic + noise", with_magic({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})},
      {"PNG with a damaged IDAT", png},
      {"JPEG magic + noise", with_magic({0xFF, 0xD8, 0xFF})},
      {"BM + noise", with_magic({'B', 'M'})},
      {"RLE BMP", MakeBmp(2, 1, 8, Bytes(8, 0), {2, 0, 0, 1}, 1)},
      {"2-bit BMP", MakeBmp(2, 1, 2, Bytes(16, 0), {0, 0, 0, 0})},
  };
  for (const Case& c : cases) EXPECT_FALSE(Load(c.bytes)) << c.name;

  EXPECT_FALSE(LoadPixmapFromMemory(nullptr, 10));
  const std::string empty = OutPath("empty.png");
  WriteFile(empty, {});
  EXPECT_FALSE(LoadPixmap(empty));
  EXPECT_FALSE(LoadPixmap(OutPath("missing.png")));
  EXPECT_FALSE(LoadPixmap(ORBISCAPE_TEST_OUT_DIR));  // a folder
}

TEST(PixmapIoTest, ImagesOver16384PixelsASideAreRefused) {
  const Bytes row(16385, 7);
  EXPECT_FALSE(Load(EncodePng({16385, 1, PNG_COLOR_TYPE_GRAY, 8, row})));
  EXPECT_FALSE(Load(EncodePng({1, 16385, PNG_COLOR_TYPE_GRAY, 8, row})));
  PixmapPtr edge = Load(EncodePng({16384, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(16384, 7)}));
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->Width(), 16384);

  EXPECT_FALSE(Load(EncodeJpeg(16385, 8, 1, Bytes(16385 * 8, 50), 50)));
  EXPECT_TRUE(Load(EncodeJpeg(16384, 8, 1, Bytes(16384 * 8, 50), 50)));

  // Only the header matters: the size is refused before the pixels are read.
  EXPECT_FALSE(Load(MakeBmp(16385, 1, 24, {}, Bytes(16385 * 3 + 1, 0))));
  EXPECT_FALSE(Load(MakeBmp(1, -16385, 8, Bytes(4, 0), Bytes(16385 * 4, 0))));
  EXPECT_TRUE(Load(MakeBmp(16384, 1, 8, Bytes(4, 0), Bytes(16384, 0))));
}

// A file that is there but gives no image says why: the decoder's reason,
// or the system's for a file that cannot be read.
TEST(PixmapIoTest, FailuresSayWhy) {
  PixmapPtr src = Pattern(kFormatRGBA8888);
  const std::string saved = OutPath("why.png");
  ASSERT_TRUE(SavePixmapPNG(*src, saved, 9));
  const Bytes png = ReadFile(saved);
  Bytes huge = png;  // IHDR claims 100000 x 100000 (its CRC is never reached)
  for (int at : {16, 20}) {
    huge[at] = 0;
    huge[at + 1] = 0x01;
    huge[at + 2] = 0x86;
    huge[at + 3] = 0xA0;
  }
  Bytes damaged = EncodePng({2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}});
  damaged[IendOffset(damaged) - 6] ^= 0x55;  // IDAT's CRC no longer matches
  Bytes pixels(16 * 16 * 3, 77);
  const Bytes jpeg = EncodeJpeg(16, 16, 3, pixels, 90);
  const Bytes bmp = MakeBmp(3, 2, 24, {}, Bytes(24, 9));
  const std::string too_large = "image of 100000 x 100000 pixels, larger than 16384 x 16384";
  struct Case {
    const char* name;
    Bytes bytes;
    std::string why;  // "*" for any non-empty text
  };
  const Case cases[] = {
      {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2), "not a complete PNG image"},
      {"PNG header only", Bytes(png.begin(), png.begin() + 33), "not a complete PNG image"},
      {"PNG of 100000 x 100000", huge, too_large},
      {"PNG with a damaged IDAT", damaged, "*"},
      {"truncated JPEG", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), "not a complete JPEG image"},
      {"JPEG of 16385 x 8", EncodeJpeg(16385, 8, 1, Bytes(16385 * 8, 50), 50),
       "image of 16385 x 8 pixels, larger than 16384 x 16384"},
      {"truncated BMP", Bytes(bmp.begin(), bmp.end() - 1), "not a complete BMP image"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG, JPEG or BMP image"},
      {"empty", {}, "empty file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(LoadPixmapFromMemory(c.bytes.data(), c.bytes.size(), &why));
    if (c.why == "*") {
      EXPECT_FALSE(why.empty());
    } else {
      EXPECT_EQ(why, c.why);
    }
  }

  const std::string fifo = OutPath("fifo.png");
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> files[] = {
      {OutPath("missing.png"), "No such file or directory"},
      {ORBISCAPE_TEST_OUT_DIR, "Is a directory"},
      {fifo, "not a regular file"},  // refused at once, not waited on
  };
  for (const auto& [path, reason] : files) {
    std::string why;
    EXPECT_FALSE(LoadPixmap(path, &why)) << path;
    EXPECT_EQ(why, reason) << path;
  }
  std::remove(fifo.c_str());
}


// A huge file in an image's place is refused from its size, before any of
// it is read, with the bound of the format its first bytes name; a file
// that names no format is refused by those bytes alone. Before, its whole
// size was reserved and std::bad_alloc ended the program. Sparse files:
// no disk space.
TEST(PixmapIoTest, AHugeImageFileIsRefusedFromItsSizeWithItsFormatsBound) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("orbiscape_huge_image_" + std::to_string(::getpid()))).string();
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string png_sig = "\x89PNG\r\n\x1a\n", jpeg_sig = "\xFF\xD8\xFF\xE0";
  const uint64_t huge = uint64_t{200} << 30, mib = uint64_t{1} << 20;
  const auto larger = [](const char* bound, const char* format) {
    return std::string("larger than ") + bound + ", more than a " + format +
           " image of 16384 x 16384 pixels needs";
  };
  struct Case {
    const char* name;
    std::string head;
    uint64_t size;
    std::string why;
  } cases[] = {
      {"PNG of 200 GiB", png_sig, huge, larger("2304 MiB", "PNG")},
      {"PNG one byte over", png_sig, 2304 * mib + 1, larger("2304 MiB", "PNG")},
      {"JPEG of 200 GiB", jpeg_sig, huge, larger("2304 MiB", "JPEG")},
      {"BMP one byte over", "BM", 1025 * mib + 1, larger("1025 MiB", "BMP")},
      {"no image", "", huge, "not a PNG, JPEG or BMP image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/image";
    WriteFile(path, Bytes(c.head.begin(), c.head.end()));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    std::string why;
    EXPECT_FALSE(LoadPixmap(path, &why));
    EXPECT_EQ(why, c.why);
    std::remove(path.c_str());
  }
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace platform
