// The texture generators themselves: the same bytes on every run, files
// that hold exactly what was made, and the JPEG writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "texture_jobs.h"

namespace {

// Returns false on any difference in size or format before reading a row, then compares only the
// Width × BytesPerPixel bytes of each row, so row padding never counts; for example, a 64-wide RGB
// image compares 192 bytes per row.
bool SamePixels(const platform::Pixmap& a, const platform::Pixmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
  const size_t row = static_cast<size_t>(a.Width()) * a.BytesPerPixel();
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), row) != 0) return false;
  }
  return true;
}

// Making each job twice shows that its output does not change between runs. Comparing it with the
// build's file under textures/ then fails on either a changed generator or a stale file.
TEST(TextureGenerator, EveryRunMakesTheSameBytesAsTheBuildsFiles) {
  // The small families; the big ones are made the same way.
  for (auto family : {RingJobs, GlowJobs, MaskJobs}) {
    for (const TextureJob& job : family()) {
      SCOPED_TRACE(job.file);
      const platform::PixmapPtr first = job.make().ToPixmap();
      const platform::PixmapPtr second = job.make().ToPixmap();
      // The ASSERT stops this job before a null pixmap is dereferenced.
      ASSERT_TRUE(first && second);
      EXPECT_TRUE(SamePixels(*first, *second));
      const platform::PixmapPtr file = platform::LoadPixmap(ORBISCAPE_BIN_DIR "/textures/" + job.file);
      ASSERT_TRUE(file);
      EXPECT_TRUE(SamePixels(*first, *file));
    }
  }
}

TEST(TextureGenerator, JobsNameEachFileOnceInTheFoldersTheProgramsRead) {
  int count = 0;
  std::vector<std::string> seen;
  for (auto family : {MaskJobs, DetailJobs, CloudJobs, RingJobs, GlowJobs, SkyJobs}) {
    for (const TextureJob& job : family()) {
      SCOPED_TRACE(job.file);
      // The folder is the text before the first slash; a name with no slash yields the whole name,
      // which then fails the folder check.
      const std::string folder = job.file.substr(0, job.file.find('/'));
      EXPECT_TRUE(folder == "masks" || folder == "detail" || folder == "clouds" || folder == "rings" ||
                  folder == "other" || folder == "milkyway");
      // Counting the name among the earlier jobs catches one file made by two jobs.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), job.file), 0);
      seen.push_back(job.file);
      ++count;
    }
  }
  // 37 is also the number of entries in the texture data test's file list.
  EXPECT_EQ(count, 37);
}

TEST(JpegWriter, WritesAnRgbImageThatReadsBackClosely) {
  const std::string path = ORBISCAPE_TEST_OUT_DIR "/jpeg_writer_test.jpg";
  const platform::PixmapPtr image = platform::Pixmap::Create(64, 32, platform::kFormatRGB888);
  ASSERT_TRUE(image);
  for (int y = 0; y < 32; ++y) {
    // Red rises 4 levels per column up to 252, green 8 per row up to 248, and blue stays at 128,
    // with the top byte set; at x = 10, y = 3 this gives red 40 and green 24.
    for (int x = 0; x < 64; ++x) image->WritePixel(x, y, 0xff000000u | (x * 4u << 16) | (y * 8u << 8) | 128u);
  }
  ASSERT_TRUE(SaveJpeg(*image, path, 92));
  const platform::PixmapPtr back = platform::LoadPixmap(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 64);
  EXPECT_EQ(back->Height(), 32);
  EXPECT_EQ(back->Format(), platform::kFormatRGB888);
  int worst = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t a = image->ReadPixel(x, y), b = back->ReadPixel(x, y);
      for (int shift : {0, 8, 16}) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
      }
    }
  }
  // A smooth gradient survives quality 92 within a few levels.
  EXPECT_LE(worst, 8);
  std::remove(path.c_str());
}

TEST(JpegWriter, RefusesWhatItCannotWriteAndLeavesNoFile) {
  const std::string path = ORBISCAPE_TEST_OUT_DIR "/jpeg_writer_refused.jpg";
  const platform::PixmapPtr grey = platform::Pixmap::Create(8, 8, platform::kFormatI8);
  const platform::PixmapPtr rgb = platform::Pixmap::Create(8, 8, platform::kFormatRGB888);
  ASSERT_TRUE(grey && rgb);
  // Each refusal must return false: a grey image, quality 0, and a folder that does not exist.
  EXPECT_FALSE(SaveJpeg(*grey, path, 90));
  EXPECT_FALSE(SaveJpeg(*rgb, path, 0));
  EXPECT_FALSE(SaveJpeg(*rgb, ORBISCAPE_TEST_OUT_DIR "/no/such/folder/x.jpg", 90));
  // Neither of the first two refusals, which used path, may leave a file there.
  EXPECT_EQ(platform::FileType(path), platform::kFileNone);
}

}  // namespace
