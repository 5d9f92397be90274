// The image cache's GL-free side, on a cache of the test's own: a change
// that the file's stamp misses, and a prefetch that gets no thread.

#include <gtest/gtest.h>

#include <time.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/image_cache.h"
#include "engine/texture.h"
#include "engine_test_support.h"
#include "platform/files.h"
#include "platform/pixmap.h"

namespace fs = std::filesystem;

namespace {

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class ImageCacheTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    old_dir_ = platform::CurrentDir();
    const fs::path dir = fs::path(ORBISCAPE_TEST_OUT_DIR) / "engine_image_cache";
    fs::create_directories(dir);
    ASSERT_TRUE(platform::ChangeDir(dir.string()));
  }
  void TearDown() override {
    platform::ChangeDir(old_dir_);
    EngineTest::TearDown();
  }

  // A 4 x 4 RGB picture of one colour (ARGB), saved as `name`.
  static void Save(const std::string& name, uint32_t argb) {
    auto p = platform::Pixmap::Create(4, 4, platform::kFormatRGB888);
    p->ClearPixels(argb);
    ASSERT_TRUE(platform::SavePixmapPNG(*p, name, 1));
  }

  // The colour the cache gives for `name`; 0 for none.
  static uint32_t Colour(TImageCache& cache, const std::string& name) {
    const TPreparedImagePtr image = cache.Prepared(name, TTexture::FileAbs(name), 1);
    return image ? image->pixmap->ReadPixel(1, 1) : 0u;
  }

  std::string old_dir_;
};

TEST_F(ImageCacheTest, AChangeTheStampMissesIsFoundByTheBytesUntilTheFileHasBeenQuiet) {
  // A second write within the file system's time resolution leaves the
  // stamp as it was; here the stamp never changes at all.
  struct Case {
    const char* what;
    int64_t changed_ns;  // the file's modification and change time
    bool found;          // the rewrite is seen
  };
  const Case cases[] = {
      {"changed just now", NowNs() + int64_t{3600} * 1000000000, true},
      {"quiet for long", 0, false},  // its stamp is trusted, its bytes not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TImageCache cache;
    cache.SetStamper([&c](const std::string& path, std::string*) {
      platform::FileStamp stamp;
      if (platform::FileType(path) != platform::kFileRegular) return stamp;
      stamp.size = 100;
      stamp.modified_ns = stamp.changed_ns = c.changed_ns;
      stamp.inode = stamp.device = 1;
      return stamp;
    });
    Save("racy.png", 0xFF102030);
    EXPECT_EQ(Colour(cache, "racy.png"), 0xFF102030u);
    EXPECT_EQ(Colour(cache, "racy.png"), 0xFF102030u);
    EXPECT_EQ(cache.Decodes(), 1) << "the same bytes are not decoded again";

    Save("racy.png", 0xFF405060);
    EXPECT_EQ(Colour(cache, "racy.png"), c.found ? 0xFF405060u : 0xFF102030u);
    EXPECT_EQ(cache.Decodes(), c.found ? 2 : 1);
  }
}

TEST_F(ImageCacheTest, APrefetchThatGetsNoThreadLeavesTheDecodingToTheLoads) {
  Save("first.png", 0xFF112233);
  Save("second.png", 0xFF445566);
  TImageCache cache;
  int launches = 0;
  cache.SetLauncher([&launches](std::function<void()>) -> std::future<void> {
    ++launches;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  int started = -1;
  EXPECT_NO_THROW(started = cache.Prefetch({{"first.png", 1}, {"second.png", 1}}));
  EXPECT_GE(launches, 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(cache.Decodes(), 0);
  // The loads decode the files on their own thread.
  EXPECT_EQ(Colour(cache, "first.png"), 0xFF112233u);
  EXPECT_EQ(Colour(cache, "second.png"), 0xFF445566u);
  EXPECT_EQ(cache.Decodes(), 2);

  // With threads again, a later prefetch runs as usual.
  cache.SetLauncher(nullptr);
  Save("third.png", 0xFF778899);
  EXPECT_EQ(cache.Prefetch({{"third.png", 1}, {"first.png", 1}}), 1) << "the first is kept already";
  EXPECT_EQ(Colour(cache, "third.png"), 0xFF778899u);
  EXPECT_EQ(cache.Decodes(), 3);
}

}  // namespace
