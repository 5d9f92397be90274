#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <tuple>

#include "platform/bank.h"
#include "platform/files.h"

using namespace platform;
namespace fs = std::filesystem;

TEST(Bank, AccessIsLittleEndianAndBoundsChecked) {
  Bank b(8);
  EXPECT_EQ(b.PeekByte(3), 0);  // a new bank is zeroed
  b.PokeInt(0, 0x11223344);
  EXPECT_EQ(b.PeekByte(0), 0x44);
  EXPECT_EQ(b.PeekByte(3), 0x11);
  b.PokeByte(4, 0x1FF);  // low 8 bits only
  EXPECT_EQ(b.PeekByte(4), 0xFF);
  b.PokeFloat(4, 1.5f);
  EXPECT_EQ(b.PeekFloat(4), 1.5f);
  EXPECT_EQ(b.PeekInt(4), 0x3FC00000);
  // Outside the bank: reads give 0, writes change nothing.
  b.PokeInt(6, -1);
  b.PokeByte(8, 7);
  EXPECT_EQ(b.PeekInt(6), 0);
  EXPECT_EQ(b.PeekByte(100), 0);
  EXPECT_EQ(b.PeekInt(SIZE_MAX - 1), 0);
  b.Resize(10);
  EXPECT_EQ(b.Size(), 10u);
  EXPECT_EQ(b.PeekByte(9), 0);
}

TEST(Bank, LoadsAndSavesWholeFiles) {
  const fs::path dir = fs::temp_directory_path() / "orbiscape_bank_test";
  fs::create_directories(dir);
  Bank b(70000);  // more than one read chunk
  for (size_t i = 0; i < b.Size(); ++i) b.PokeByte(i, static_cast<int>(i * 7));
  ASSERT_TRUE(b.Save((dir / "map.raw").string()));
  const BankPtr back = Bank::Load((dir / "map.raw").string());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Size(), b.Size());
  EXPECT_EQ(std::memcmp(back->Data(), b.Data(), b.Size()), 0);

  std::ofstream((dir / "empty.raw").string()).close();
  const BankPtr empty = Bank::Load((dir / "empty.raw").string());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0u);
  EXPECT_EQ(empty->PeekByte(0), 0);

  EXPECT_EQ(Bank::Load((dir / "missing.raw").string()), nullptr);
  EXPECT_EQ(Bank::Load(dir.string()), nullptr);  // a folder is not a file
  EXPECT_FALSE(b.Save((dir / "no" / "such" / "dir.raw").string()));
  fs::remove_all(dir);
}

TEST(Files, TypesSizesFoldersAndTheExecutableFolder) {
  const fs::path dir = fs::temp_directory_path() / "orbiscape_files_test";
  fs::remove_all(dir);
  EXPECT_EQ(FileType(dir.string()), kFileNone);
  ASSERT_TRUE(CreateDir((dir / "a" / "b").string()));
  EXPECT_EQ(FileType(dir.string()), kFileDirectory);
  std::ofstream((dir / "f.txt").string()) << "12345";
  EXPECT_EQ(FileType((dir / "f.txt").string()), kFileRegular);
  EXPECT_EQ(GetFileStamp((dir / "f.txt").string()).size, 5);
  EXPECT_EQ(GetFileStamp(dir.string()).size, -1);
  // A FIFO is there but is no file to read: opening it would wait for a writer.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(FileType((dir / "pipe").string()), kFileOther);
  EXPECT_EQ(GetFileStamp((dir / "pipe").string()).size, -1);
  fs::remove(dir / "pipe");
  auto names = ReadDir(dir.string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a", "f.txt"}));
  EXPECT_TRUE(ReadDir((dir / "nope").string()).empty());

  const std::string saved = CurrentDir();
  ASSERT_TRUE(ChangeDir(dir.string()));
  EXPECT_EQ(CurrentDir(), fs::canonical(dir).string());
  ASSERT_TRUE(ChangeToExecutableDir());
  EXPECT_EQ(CurrentDir(), ExecutableDir());
  EXPECT_EQ(FileType("platform_core_test"), kFileRegular);
  ChangeDir(saved);
  fs::remove_all(dir);
}

// Every whole-file reader opens only regular files: a FIFO in a file's place
// is refused at once (before, the open waited for a writer for ever), and
// the reason names what is wrong.
TEST(Files, ReadersRefuseAFifoAtOnceAndSayWhy) {
  const fs::path dir = fs::temp_directory_path() / "orbiscape_fifo_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::ofstream((dir / "file").string()) << "abc";
  struct Case {
    const char* name;
    const char* why;  // "" for a file that reads
  } cases[] = {
      {"pipe", "not a regular file"},
      {"missing", "No such file or directory"},
      {"", "Is a directory"},  // the folder itself
      {"file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    const bool reads = c.why[0] == '\0';
    std::string why;
    const BankPtr bank = Bank::Load(path, &why);
    EXPECT_EQ(bank != nullptr, reads);
    EXPECT_EQ(why, c.why);
    std::vector<uint8_t> bytes;
    why.clear();
    EXPECT_EQ(ReadFileBytes(path, &bytes, &why), reads);
    EXPECT_EQ(why, c.why);
    why.clear();
    const int fd = OpenRegularFile(path, &why, true);
    EXPECT_EQ(fd >= 0, reads);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(why, c.why);
    why.clear();
    EXPECT_EQ(GetFileStamp(path, &why).size, reads ? 3 : -1);
    EXPECT_EQ(why, c.why);
  }
  fs::remove_all(dir);
}

namespace {

// A sparse file (no disk space) of `size` bytes that starts with `head`.
void MakeSparse(const fs::path& path, const std::string& head, uint64_t size) {
  { std::ofstream(path, std::ios::binary) << head; }
  fs::resize_file(path, size);
}

}  // namespace

// A file far larger than any reader can use: refused from its size, with
// nothing read and no memory taken for it. Before, its whole size was
// reserved, and std::bad_alloc ended the program.
TEST(Files, AHugeFileIsRefusedUnreadAndSaysItsBound) {
  const fs::path dir = fs::temp_directory_path() / ("orbiscape_huge_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string huge = (dir / "huge.raw").string();
  MakeSparse(huge, "map", uint64_t{200} << 30);

  std::string why;
  EXPECT_EQ(Bank::Load(huge, &why), nullptr);
  EXPECT_EQ(why, "larger than 64 MiB");
  std::vector<uint8_t> bytes{1, 2, 3};
  why.clear();
  EXPECT_FALSE(ReadFileBytes(huge, &bytes, &why));
  EXPECT_EQ(why, "larger than 64 MiB");
  EXPECT_TRUE(bytes.empty());
  fs::remove_all(dir);
}

// Each reader gives its own bound; a file of exactly that size is read
// whole, one byte more is refused, and a head read stops where it is told.
TEST(Files, ReadersStopAtTheirBound) {
  const fs::path dir = fs::temp_directory_path() / ("orbiscape_bound_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "file").string();
  std::ofstream(file, std::ios::binary) << std::string(1000, 'x');
  struct Case {
    uint64_t max_size;
    std::string why;  // "" when the file is read
  } cases[] = {
      {1000, ""},
      {999, "larger than 999 bytes"},
      {1, "larger than 1 byte"},
      {0, "larger than 0 bytes"},
      {uint64_t{16} << 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_size);
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_EQ(ReadFileBytes(file, &bytes, &why, c.max_size), c.why.empty());
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(bytes.size(), c.why.empty() ? 1000u : 0u);
    why.clear();
    const BankPtr bank = Bank::Load(file, &why, c.max_size);
    EXPECT_EQ(bank != nullptr, c.why.empty());
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(ByteCountText(uint64_t{16} << 20), "16 MiB");
  EXPECT_EQ(ByteCountText(uint64_t{2304} << 20), "2304 MiB");
  EXPECT_EQ(ByteCountText(uint64_t{3} << 10), "3 KiB");

  // A head read: all of a shorter file, else just the count (one more than
  // a map's size tells a longer file), also of a huge one.
  MakeSparse((dir / "huge").string(), "abc", uint64_t{200} << 30);
  for (const auto& [name, count, got] : {std::tuple{"file", size_t{2000}, size_t{1000}},
                                         std::tuple{"file", size_t{10}, size_t{10}},
                                         std::tuple{"huge", size_t{9}, size_t{9}}}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileHead((dir / name).string(), count, &bytes));
    EXPECT_EQ(bytes.size(), got);
    const BankPtr bank = Bank::LoadHead((dir / name).string(), count);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->Size(), got);
  }
  std::string why;
  EXPECT_EQ(Bank::LoadHead((dir / "missing").string(), 5, &why), nullptr);
  EXPECT_EQ(why, "No such file or directory");
  fs::remove_all(dir);
}
