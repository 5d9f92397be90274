// Files that never replace another (AtomicFile::Existing::kKeep and
// CommitNew, SaveNewPixmapPNG): whatever has a name stays as it is, the new
// file takes the first free name, and a name taken by another writer between
// the start of a write and its commit is not overwritten.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/pixmap.h"
#include "temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class NewFile : public ::testing::Test {
 protected:
  // "shot.png", then "shot-2.png", "shot-3.png", ...
  std::string Name(int n) const {
    return (folder_ / (n == 0 ? std::string("shot.png") : "shot-" + std::to_string(n + 1) + ".png")).string();
  }

  TempFolder temp_;
  const fs::path folder_ = temp_.Path();
};

TEST_F(NewFile, TakesTheFirstFreeNameAndLeavesWhateverHasANameAsItIs) {
  const mode_t mask = ::umask(022);
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;  // what has the first name; nothing when empty
    int taken;                                  // the copy the new file gets
  } cases[] = {
      {"nothing there", {}, 0},
      {"a read-only private file",
       [](const fs::path& p) {
         std::ofstream(p) << "earlier shot";
         fs::permissions(p, fs::perms::owner_read);
       },
       1},
      {"a link to a file", [this](const fs::path& p) { fs::create_symlink(folder_ / "elsewhere.png", p); }, 1},
      {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere.png", p); }, 1},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "elsewhere.png") << "not ours";
    if (c.make) c.make(Name(0));
    std::ofstream(Name(2)) << "third";  // a later copy that is taken as well
    const std::vector<std::string> before = Entries(folder_);
    const fs::file_type kind = fs::symlink_status(Name(0)).type();
    const std::string bytes = ReadText(Name(0));

    AtomicFile file(Name(0), AtomicFile::Existing::kKeep);
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.CommitNew([this](int n) { return Name(n); }, 10)) << file.Error();
    EXPECT_EQ(file.Path(), Name(c.taken));
    EXPECT_EQ(ReadText(Name(c.taken)), "new");
    EXPECT_EQ(fs::status(Name(c.taken)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
        << "a new file's rights, not those of the file with the name";
    EXPECT_EQ(ReadText(folder_ / "elsewhere.png"), "not ours");
    EXPECT_EQ(ReadText(Name(2)), "third");
    if (c.taken == 1) {
      EXPECT_EQ(fs::symlink_status(Name(0)).type(), kind);
      EXPECT_EQ(ReadText(Name(0)), bytes);
    }
    std::vector<std::string> after = before;
    after.push_back(fs::path(Name(c.taken)).filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Entries(folder_), after) << "no temporary file is left";
  }
  ::umask(mask);
}

TEST_F(NewFile, ANameTakenWhileTheFileIsWrittenIsNotOverwritten) {
  // Free when the write starts; another writer makes it before the commit.
  AtomicFile file(Name(0), AtomicFile::Existing::kKeep);
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  ASSERT_TRUE(file.Write("mine", 4));
  std::ofstream(Name(0)) << "theirs";
  ASSERT_TRUE(file.CommitNew([this](int n) { return Name(n); }, 3)) << file.Error();
  EXPECT_EQ(ReadText(Name(0)), "theirs");
  EXPECT_EQ(ReadText(Name(1)), "mine");
  EXPECT_EQ(file.Path(), Name(1));

  // The plain commit of such a file has one name only: taken, it fails.
  AtomicFile single(Name(0), AtomicFile::Existing::kKeep);
  ASSERT_TRUE(single.IsOpen());
  ASSERT_TRUE(single.Write("again", 5));
  EXPECT_FALSE(single.Commit());
  EXPECT_EQ(single.Error(), "File exists");
  EXPECT_EQ(ReadText(Name(0)), "theirs");
  EXPECT_EQ(Entries(folder_), (std::vector<std::string>{"shot-2.png", "shot.png"}));
}

TEST_F(NewFile, EveryNameTakenFailsWithFileExistsAndLeavesNothing) {
  for (int n = 0; n < 3; ++n) std::ofstream(Name(n)) << n;
  const std::vector<std::string> before = Entries(folder_);
  AtomicFile file(Name(0), AtomicFile::Existing::kKeep);
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_FALSE(file.CommitNew([this](int n) { return Name(n); }, 3));
  EXPECT_EQ(file.Error(), "File exists");
  EXPECT_EQ(Entries(folder_), before);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(ReadText(Name(n)), std::to_string(n));

  // A file opened to replace has no such commit: it stays open for its own.
  AtomicFile replacing(Name(0));
  ASSERT_TRUE(replacing.IsOpen());
  EXPECT_FALSE(replacing.CommitNew([this](int n) { return Name(n); }, 3));
  EXPECT_TRUE(replacing.IsOpen());
  replacing.Abort();
  EXPECT_EQ(Entries(folder_), before);
}

TEST_F(NewFile, APictureSavedAsANewFileTakesTheNextFreeName) {
  PixmapPtr image = Pixmap::Create(8, 4, kFormatRGB888);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) image->WritePixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 40 + y * 9000));
  }
  std::ofstream(Name(0)) << "earlier shot";
  std::string saved, error;
  ASSERT_TRUE(SaveNewPixmapPNG(*image, [this](int n) { return Name(n); }, 5, &saved, 0, &error)) << error;
  EXPECT_EQ(saved, Name(1));
  EXPECT_EQ(ReadText(Name(0)), "earlier shot");
  const PixmapPtr back = LoadPixmap(saved);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ReadPixel(7, 3) & 0xFFFFFFu, image->ReadPixel(7, 3) & 0xFFFFFFu);

  // No folder to write into: the system's reason, no name given.
  saved.clear();
  EXPECT_FALSE(SaveNewPixmapPNG(*image, [this](int) { return (folder_ / "no" / "shot.png").string(); }, 5, &saved, 0,
                                &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(saved, "");
}

}  // namespace
