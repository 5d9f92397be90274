// The texture class's GL-free side: finding files, names, filters, the list
// search and the pixmap preparation. Loading failures never reach GL.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_run.h"
#include "engine/texture.h"
#include "engine_test_support.h"
#include "platform/debug_log.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/pixmap.h"

namespace fs = std::filesystem;

class TextureFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    old_dir_ = platform::CurrentDir();
    // A folder of each test's own: CTest runs the tests side by side, and
    // some make and remove folders such as textures/.
    dir_ = fs::path(ORBISCAPE_TEST_OUT_DIR) / "engine_texture_files" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(platform::ChangeDir(dir_.string()));
    std::ofstream(dir_ / "bare.png") << "not really an image";
    platform::SetDebugLogEnabled(true);
    platform::SetDebugLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    platform::SetDebugLogSink(nullptr);
    platform::SetDebugLogEnabled(false);
    platform::ChangeDir(old_dir_);
    EngineTest::TearDown();
  }
  std::string old_dir_;
  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(TextureFilesTest, FileFindFallsBackToTheBareName) {
  std::string name = "bare.png";
  EXPECT_EQ(TTexture::FileFind(name), 1);
  EXPECT_EQ(name, "bare.png");
  name = "some/folder\\deeper/bare.png";
  EXPECT_EQ(TTexture::FileFind(name), 1);
  EXPECT_EQ(name, "bare.png");
  name = (dir_ / "bare.png").string();  // an absolute path is used as it is
  EXPECT_EQ(TTexture::FileFind(name), 1);
  EXPECT_EQ(name, (dir_ / "bare.png").string());
  EXPECT_TRUE(log_.empty());
  name = "textures/missing.png";
  EXPECT_EQ(TTexture::FileFind(name), 0);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], "ERROR: Cannot find texture: missing.png");
}

TEST_F(TextureFilesTest, FileAbsTreatsLeadingSlashAsAbsolute) {
  const std::string cwd = platform::CurrentDir();
  EXPECT_EQ(TTexture::FileAbs("bare.png"), cwd + "/bare.png");
  EXPECT_EQ(TTexture::FileAbs("a\\b.png"), cwd + "/a/b.png");
  EXPECT_EQ(TTexture::FileAbs("/abs/x.png"), "/abs/x.png");
  EXPECT_EQ(TTexture::FileAbs("c:\\x\\y.png"), "c:/x/y.png");
}

TEST_F(TextureFilesTest, MissingOrUndecodableFilesGiveNoTexture) {
  auto mine = std::make_shared<TTexture>();
  mine->file = "kept";
  EXPECT_EQ(TTexture::LoadTexture("folder/missing.png", 1), nullptr);
  EXPECT_EQ(TTexture::LoadAnimTexture("missing.png", 1, 0, 0, 0, 1, mine), nullptr);
  EXPECT_EQ(TTexture::LoadCubeMapTexture("missing.png", 128), nullptr);
  EXPECT_EQ(TTexture::LoadTexture("missing.png", 128), nullptr);  // cube flag
  EXPECT_EQ(TTexture::LoadTexture("bare.png", 1), nullptr);       // found, not an image
  EXPECT_EQ(mine->file, "kept");
  EXPECT_TRUE(TTexture::texture_list.IsEmpty());
  EXPECT_EQ(log_.front(), "ERROR: Cannot find texture: missing.png");
}

TEST_F(TextureFilesTest, MissingAndUndecodableFilesAreSaidOnceOnStandardError) {
  std::ofstream(dir_ / "said_broken.png") << "\x89PNG truncated";
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(TTexture::LoadTexture("textures/clouds/said_missing.png", 2), nullptr);
    EXPECT_EQ(TTexture::LoadTexture("said_broken.png", 2), nullptr);
    EXPECT_EQ(TTexture::LoadTexture("said_missing.png", 1), nullptr);  // the same bare name
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "ERROR: Cannot find texture: said_missing.png\n"
            "ERROR: Cannot read said_broken.png: not a PNG, JPEG or BMP image\n");
  // The debug log still gets every failure.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "ERROR: Cannot find texture: said_missing.png"), 4);
}

// A file that is there but cannot be decoded is named with its folder and
// the decoder's reason, once however often it is loaded.
TEST_F(TextureFilesTest, ADamagedFileSaysWhyOnce) {
  fs::create_directories(dir_ / "textures/masks");
  // A PNG cut after its header.
  const platform::PixmapPtr image = platform::Pixmap::Create(8, 8, platform::kFormatRGB888);
  ASSERT_TRUE(platform::SavePixmapPNG(*image, (dir_ / "whole.png").string()));
  std::ifstream in(dir_ / "whole.png", std::ios::binary);
  std::string head(40, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::ofstream(dir_ / "textures/masks/mask3.png", std::ios::binary) << head;

  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(TTexture::LoadTexture("textures/masks/mask3.png", 1), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Cannot read textures/masks/mask3.png: not a complete PNG image\n");
  EXPECT_TRUE(TTexture::texture_list.IsEmpty());
}

// Only a name with nothing at it is a texture not found. Anything else in
// its place that does not open as a regular file - which an open could
// wait on for ever, or which reads as nothing - is named with its folder
// and the reason, the given path before its bare name: the bare name is
// tried as for any file that does not open. Each is said once, however
// often it is loaded, and no texture is made.
TEST_F(TextureFilesTest, ANameWithNothingAtItIsMissingAndAnythingElseInItsPlaceSaysWhy) {
  const auto file = [](const fs::path& p) { std::ofstream(p) << "an image"; };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;  // at the given path
    const char* name;                           // as given to the loader
    bool as_user;                               // loaded by an ordinary user
    std::string said;
  } cases[] = {
      {"nothing", [](const fs::path&) {}, "textures/other/t_none.png", false,
       "ERROR: Cannot find texture: t_none.png"},
      {"a link to no file", [](const fs::path& p) { fs::create_symlink("nowhere.png", p); },
       "textures/other/t_dangling.png", false, "ERROR: Cannot find texture: t_dangling.png"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "textures/other/t_folder.png", false,
       "ERROR: Cannot read textures/other/t_folder.png: Is a directory"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "textures/other/t_fifo.png",
       false, "ERROR: Cannot read textures/other/t_fifo.png: not a regular file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       "textures/other/t_device.png", false, "ERROR: Cannot read textures/other/t_device.png: not a regular file"},
      {"a file in a folder's place on the way", [&](const fs::path& p) { file(p.parent_path()); },
       "textures/t_plain/t_notdir.png", false, "ERROR: Cannot read textures/t_plain/t_notdir.png: Not a directory"},
      {"a file the user may not read",
       [&](const fs::path& p) {
         file(p);
         fs::permissions(p, fs::perms::none);
       },
       "textures/other/t_private.png", true, "ERROR: Cannot read textures/other/t_private.png: Permission denied"},
      // The given path's reason comes first; with nothing there, the bare
      // name's.
      {"a FIFO, and a folder under the bare name",
       [](const fs::path& p) {
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         fs::create_directory(p.filename());
       },
       "textures/other/t_both.png", false, "ERROR: Cannot read textures/other/t_both.png: not a regular file"},
      {"nothing, and a folder under the bare name", [](const fs::path& p) { fs::create_directory(p.filename()); },
       "textures/other/t_bare.png", false, "ERROR: Cannot read t_bare.png: Is a directory"},
  };
  // What an earlier run left.
  for (const char* left : {"textures", "t_both.png", "t_bare.png"}) fs::remove_all(dir_ / left);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir_ / "textures/other");
    ASSERT_NO_FATAL_FAILURE(c.make(dir_ / c.name));
    // Twice, and what is said where the user looks, from the process that
    // loads.
    const auto load = [&] {
      std::string said;
      platform::SetErrorSink([&](const std::string& line) { said += line + "\n"; });
      for (int i = 0; i < 2; ++i) {
        if (TTexture::LoadTexture(c.name, 2) != nullptr || !TTexture::texture_list.IsEmpty()) said += "a texture\n";
      }
      platform::SetErrorSink(nullptr);
      return said;
    };
    std::string said;
    ::testing::internal::CaptureStderr();
    if (c.as_user) {
      const ChildRun child = RunInChild([&] {
        if (!BecomeOrdinaryUser()) ::_exit(3);
        return load();
      });
      EXPECT_TRUE(child.Reported()) << "the child could not load as an ordinary user: " << child.ending;
      said = child.report;
    } else {
      said = load();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), said);
    EXPECT_EQ(said, c.said + "\n");
  }
  // The debug log names the bare name of every file not found, as ever.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "ERROR: Cannot find texture: t_fifo.png"), 2);
}

// A given path that does not open, whose bare name does, loads the bare
// name without a word, as a missing one does.
TEST_F(TextureFilesTest, APathInTheWayFallsBackToTheBareNameQuietly) {
  fs::create_directories(dir_ / "textures/other");
  fs::remove(dir_ / "textures/other/bare.png");
  ASSERT_EQ(::mkfifo((dir_ / "textures/other/bare.png").c_str(), 0600), 0);
  ::testing::internal::CaptureStderr();
  std::string name = "textures/other/bare.png";
  EXPECT_EQ(TTexture::FileFind(name), 1);
  EXPECT_EQ(name, "bare.png");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(log_.empty());
}

TEST_F(TextureFilesTest, FiltersMatchCaseSensitiveFragments) {
  TTexture::TextureFilter("", 1);
  TTexture::TextureFilter(".png", 8);
  struct Case {
    const char* file;
    int flags;
  } cases[] = {{"a.png", 9}, {"textures/milkyway/milkyway.jpg", 1}, {"B.PNG", 1}};
  for (const Case& c : cases) {
    TTexture t;
    t.file = c.file;
    t.flags = 2;
    t.FilterFlags();
    EXPECT_EQ(t.flags, c.flags | 2) << c.file;
  }
  TTexture::ClearTextureFilters();
  EXPECT_TRUE(TTexture::filter_list.IsEmpty());
}

TEST_F(TextureFilesTest, TexInListComparesNameFlagsAndSettings) {
  auto a = std::make_shared<TTexture>();
  a->file = "x.png";
  a->flags = 9;
  TTexture::texture_list.AddLast(a);
  TTexture probe;
  probe.file = "x.png";
  probe.flags = 9;
  probe.coords = 1;  // not compared
  EXPECT_EQ(probe.TexInList(), a);
  probe.ScaleTexture(2, 2);
  EXPECT_EQ(probe.TexInList(), nullptr);
  probe.u_scale = probe.v_scale = 1;
  probe.flags = 1;
  EXPECT_EQ(probe.TexInList(), nullptr);
  a->FreeTexture();
  EXPECT_TRUE(TTexture::texture_list.IsEmpty());
  EXPECT_TRUE(a->gltex.empty());
  EXPECT_EQ(a->GLName(0), 0u);
}

TEST(TextureMaths, SettingsAndSizes) {
  struct Case {
    int n, pow2;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {200, 256}, {300, 512}, {1024, 1024}};
  for (const Case& c : cases) EXPECT_EQ(TTexture::Pow2Size(c.n), c.pow2) << c.n;

  TTexture t;
  t.ScaleTexture(2, 4);
  EXPECT_FLOAT_EQ(t.u_scale, 0.5f);
  EXPECT_FLOAT_EQ(t.v_scale, 0.25f);
  t.PositionTexture(0.5f, 0);
  EXPECT_FLOAT_EQ(t.u_pos, -0.5f);
  t.width = 256;
  t.height = 64;
  t.no_mipmaps = 8;
  EXPECT_EQ(t.MipmapWidth(2), 85);  // 256 div 3, not a shift
  EXPECT_EQ(t.MipmapHeight(1), 32);
  EXPECT_EQ(t.MipmapWidth(9), 0);
  EXPECT_EQ(t.MipmapWidth(-1), 0);
}

TEST(TextureMaths, AlphaFromGreyAndPowerOfTwoSizes) {
  auto rgb = platform::Pixmap::Create(3, 1, platform::kFormatRGB888);
  rgb->WritePixel(0, 0, 0xFF1E3C5B);  // (30 + 60 + 91) / 3 = 60.33 -> 60
  rgb->WritePixel(1, 0, 0xFFFFFFFF);  // 255
  rgb->WritePixel(2, 0, 0xFF000001);  // 1 / 3 -> 0
  auto a = TTexture::ApplyAlpha(rgb);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Format(), platform::kFormatRGBA8888);
  EXPECT_EQ(a->ReadPixel(0, 0), 0x3C1E3C5Bu);
  EXPECT_EQ(a->ReadPixel(1, 0) >> 24, 255u);
  EXPECT_EQ(a->ReadPixel(2, 0) >> 24, 0u);

  auto odd = platform::Pixmap::Create(300, 200, platform::kFormatRGBA8888);
  auto adjusted = TTexture::AdjustPixmap(odd);
  EXPECT_EQ(adjusted->Width(), 512);
  EXPECT_EQ(adjusted->Height(), 256);
  auto even = platform::Pixmap::Create(64, 32, platform::kFormatRGBA8888);
  EXPECT_EQ(TTexture::AdjustPixmap(even), even);  // no copy when already fine
  EXPECT_EQ(TTexture::AdjustPixmap(nullptr), nullptr);
}
