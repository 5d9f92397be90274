// Files written whole or not at all: every writer of the platform layer
// (byte banks, PNG images, text lines) with a disk that fills up part-way,
// through the write hook, and with targets that cannot be written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bank.h"
#include "platform/pixmap.h"
#include "platform/text_file.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The hook is process-wide: every test leaves it removed.
class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("orbiscape_atomic_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    SetWriteHook({});
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A disk that takes `limit` bytes of each file written, then is full.
  static void FillDiskAfter(uint64_t limit) {
    SetWriteHook([limit](const std::string&, uint64_t offset, size_t size) -> size_t {
      return offset >= limit ? 0 : static_cast<size_t>(std::min<uint64_t>(size, limit - offset));
    });
  }

  fs::path folder_;
};

// One writer of each kind, writing `size` bytes' worth into a file.
struct Writer {
  const char* name;
  std::function<bool(const std::string& path)> write;
};

std::vector<Writer> Writers() {
  // 300,000 bytes: several 64 KiB blocks, so that a failure can come after
  // whole blocks were written.
  auto bank = std::make_shared<Bank>(300000);
  for (size_t i = 0; i < bank->Size(); ++i) bank->PokeByte(i, static_cast<int>(i * 7 + i / 300));
  // Uncompressed RGB of 400 x 300: about 360,000 bytes of PNG.
  PixmapPtr image = Pixmap::Create(400, 300, kFormatRGB888);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) image->WritePixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 977 + y * 131));
  }
  return {
      {"bank", [bank](const std::string& path) { return bank->Save(path); }},
      {"bytes", [bank](const std::string& path) { return WriteFileAtomically(path, bank->Data(), bank->Size()); }},
      {"png", [image](const std::string& path) { return SavePixmapPNG(*image, path, 0); }},
      {"text",
       [](const std::string& path) {
         TextWriter writer(path);
         bool ok = writer.IsOpen();
         for (int i = 0; i < 20000 && ok; ++i) ok = writer.WriteLine("Palette" + std::to_string(i) + "=1,2,3");
         return writer.Close() && ok;
       }},
  };
}

TEST_F(AtomicWrite, AFullDiskPartWayLeavesTheOldFileOrNoneAndNoTemporaryFile) {
  const Bytes old = {'o', 'l', 'd', '\r', '\n'};
  // Full at once, inside the first block, on a block boundary, in a later block.
  for (const uint64_t limit : {uint64_t{0}, uint64_t{1000}, uint64_t{65536}, uint64_t{200000}}) {
    for (const bool hadOld : {true, false}) {
      for (const Writer& writer : Writers()) {
        SCOPED_TRACE(std::string(writer.name) + (hadOld ? ", old file" : ", no file") + ", disk full after " +
                     std::to_string(limit));
        const fs::path target = folder_ / "map.raw";
        fs::remove(target);
        if (hadOld) WriteAll(target, old);
        FillDiskAfter(limit);
        EXPECT_FALSE(writer.write(target.string()));
        SetWriteHook({});
        if (hadOld) {
          EXPECT_EQ(ReadAll(target), old);
          EXPECT_EQ(Entries(folder_), std::vector<std::string>{"map.raw"});
        } else {
          EXPECT_TRUE(Entries(folder_).empty());
        }
      }
    }
  }
}

TEST_F(AtomicWrite, TheTargetKeepsItsOldBytesUntilTheNewFileIsComplete) {
  const fs::path target = folder_ / "map.raw";
  WriteAll(target, {1, 2, 3});
  // 200,000 bytes go to the disk in blocks of 65,536: 0, 65536, 131072 and
  // 196608 (the last 3,392 bytes). Meanwhile the target is the old file.
  std::vector<std::pair<uint64_t, size_t>> blocks;
  SetWriteHook([&](const std::string& path, uint64_t offset, size_t size) {
    EXPECT_EQ(path, target.string());
    EXPECT_EQ(ReadAll(target), (Bytes{1, 2, 3}));
    blocks.emplace_back(offset, size);
    return size;
  });
  Bank bank(200000);
  bank.PokeByte(199999, 42);
  ASSERT_TRUE(bank.Save(target.string()));
  EXPECT_EQ(blocks, (std::vector<std::pair<uint64_t, size_t>>{{0, 65536}, {65536, 65536}, {131072, 65536},
                                                                {196608, 3392}}));
  const Bytes written = ReadAll(target);
  ASSERT_EQ(written.size(), 200000u);
  EXPECT_EQ(written[199999], 42);
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"map.raw"});
}

TEST_F(AtomicWrite, EveryWriterWritesItsWholeFileWithTheUsualRights) {
  const mode_t mask = ::umask(022);
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const fs::path target = folder_ / "file.out";
    WriteAll(target, {9});
    ASSERT_TRUE(writer.write(target.string()));
    EXPECT_GT(fs::file_size(target), 250000u);
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{"file.out"});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  ::umask(mask);
  // What was written reads back.
  auto bank = Bank::Load((folder_ / "file.out").string());
  ASSERT_NE(bank, nullptr);
  TextReader text((folder_ / "file.out").string());
  EXPECT_EQ(text.ReadLine(), "Palette0=1,2,3");
}

TEST_F(AtomicWrite, UnwritableTargetsFailAndChangeNothing) {
  fs::create_directories(folder_ / "full" / "inside");
  WriteAll(folder_ / "output", {7});  // a file where a folder is expected
  const std::vector<std::string> before = Entries(folder_);
  const struct {
    const char* name;
    std::string path;
  } targets[] = {
      {"missing folder", (folder_ / "no" / "map.raw").string()},
      {"folder is a file", (folder_ / "output" / "map.raw").string()},
      {"target is a folder", (folder_ / "full").string()},
      {"path names a folder", folder_.string() + "/"},
  };
  for (const auto& t : targets) {
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(std::string(t.name) + ", " + writer.name);
      EXPECT_FALSE(writer.write(t.path));
      EXPECT_EQ(Entries(folder_), before);
      EXPECT_EQ(Entries(folder_ / "full"), std::vector<std::string>{"inside"});
      EXPECT_EQ(ReadAll(folder_ / "output"), Bytes{7});
    }
  }
}

TEST_F(AtomicWrite, AnAbandonedFileLeavesNothingAndACommitHappensOnce) {
  const fs::path target = folder_ / "a.txt";
  {
    AtomicFile file(target.string());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("half", 4));
    EXPECT_EQ(Entries(folder_).size(), 1u);  // the temporary file
    EXPECT_FALSE(fs::exists(target));
  }  // neither committed nor aborted
  EXPECT_TRUE(Entries(folder_).empty());

  AtomicFile file(target.string());
  EXPECT_TRUE(file.Write("whole", 5));
  EXPECT_TRUE(file.Commit());
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.Write("more", 4));
  EXPECT_EQ(ReadAll(target), (Bytes{'w', 'h', 'o', 'l', 'e'}));

  AtomicFile dropped(target.string());
  EXPECT_TRUE(dropped.Write("x", 1));
  dropped.Abort();
  EXPECT_FALSE(dropped.Commit());
  EXPECT_EQ(ReadAll(target), (Bytes{'w', 'h', 'o', 'l', 'e'}));
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"a.txt"});
}

}  // namespace
