#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "child_run.h"
#include "map_scale.h"
#include "platform/atomic_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A 2048 x 1024 map of four flat quadrants: 16 top-left, 32 top-right,
// 64 bottom-left, 128 bottom-right.
std::vector<uint8_t> QuadrantMap() {
  std::vector<uint8_t> map(2048 * 1024);
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 2048; ++x) map[x + y * 2048] = x < 1024 ? (y < 512 ? 16 : 64) : (y < 512 ? 32 : 128);
  }
  return map;
}

// The resampled quadrant map, worked out from the corner-aligned sampling:
// target column x samples source column x * (2048 - 1) / (w - 1), about
// 2.001 x at w = 1024 and 4.006 x at w = 512. The source's quadrant edge
// (between columns 1023 and 1024) falls between target columns w / 2 - 1
// (1022.5 and 1021.5) and w / 2 (1024.5 and 1025.5): no target column mixes
// two quadrants; rows alike (row 511|512 between rows h / 2 - 1 and h / 2).
// The last column: the ratio (w - 1) / 2047 rounds in single precision so
// that (w - 1) / ratio is exactly 2047.0, weight 0 on the missing neighbour.
// Equal corners blend exactly for powers of two: v (1 - t) + v t = v.
int ExpectedQuadrant(int x, int y, int width) {
  const int height = width / 2;
  return x < width / 2 ? (y < height / 2 ? 16 : 64) : (y < height / 2 ? 32 : 128);
}

int CountWrongCells(const std::vector<uint8_t>& map, int width) {
  int wrong = 0;
  for (int y = 0; y < width / 2; ++y) {
    for (int x = 0; x < width; ++x) wrong += map[x + y * width] != ExpectedQuadrant(x, y, width);
  }
  return wrong;
}

struct ScaleRun {
  int status;
  std::string out;
  std::string err;
};

ScaleRun Scale(const std::string& base) {
  std::ostringstream out, err;
  const int status = RunMapScale(base, out, err);
  return {status, out.str(), err.str()};
}

class MapScale : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.Path() / "2048");
    WriteBytes(folder_.Path() / "2048" / "quad.raw", QuadrantMap());
  }
  fs::path Target(int width) const { return folder_.Path() / std::to_string(width) / "quad.raw"; }

  TempFolder folder_;
  const std::string base_ = folder_.Base();
};

TEST_F(MapScale, QuadrantMapGivesExactQuadrantsAtBothLevels) {
  const ScaleRun run = Scale(base_);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Processing quad.raw\nCreated " + base_ + "1024/quad.raw\nCreated " + base_ + "512/quad.raw\n");
  EXPECT_EQ(run.err, "");

  const std::vector<uint8_t> half = ReadBytes(Target(1024));
  ASSERT_EQ(half.size(), 1024u * 512u);
  EXPECT_EQ(CountWrongCells(half, 1024), 0);
  const std::vector<uint8_t> quarter = ReadBytes(Target(512));
  ASSERT_EQ(quarter.size(), 512u * 256u);
  EXPECT_EQ(CountWrongCells(quarter, 512), 0);
}

TEST_F(MapScale, RerunOnlyPrintsProcessingAndWritesNothing) {
  ASSERT_EQ(Scale(base_).status, 0);
  // Markers in place of the targets show whether anything is rewritten.
  WriteBytes(Target(1024), {1, 2, 3});
  WriteBytes(Target(512), {4, 5});

  const ScaleRun rerun = Scale(base_);
  EXPECT_EQ(rerun.status, 0);
  EXPECT_EQ(rerun.out, "Processing quad.raw\n");
  EXPECT_EQ(ReadBytes(Target(1024)), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes(Target(512)), (std::vector<uint8_t>{4, 5}));
}

TEST_F(MapScale, MissingTargetIsMadeAlone) {
  ASSERT_EQ(Scale(base_).status, 0);
  const std::vector<uint8_t> quarter = ReadBytes(Target(512));
  WriteBytes(Target(1024), {1, 2, 3});
  fs::remove(Target(512));

  const ScaleRun rerun = Scale(base_);
  EXPECT_EQ(rerun.status, 0);
  EXPECT_EQ(rerun.out, "Processing quad.raw\nCreated " + base_ + "512/quad.raw\n");
  EXPECT_EQ(ReadBytes(Target(1024)), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes(Target(512)), quarter);
}

TEST_F(MapScale, EmptyFilesAndFoldersAreSkippedAndShortFilesWrap) {
  fs::remove(folder_.Path() / "2048" / "quad.raw");
  WriteBytes(folder_.Path() / "2048" / "empty.raw", {});
  fs::create_directories(folder_.Path() / "2048" / "sub");
  // A map of the wrong size is read cyclically: complete targets all the same.
  WriteBytes(folder_.Path() / "2048" / "short.raw", std::vector<uint8_t>(1000, 200));

  const ScaleRun run = Scale(base_);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Processing empty.raw\n"), std::string::npos);
  EXPECT_NE(run.out.find("Processing sub\n"), std::string::npos);
  EXPECT_EQ(run.out.find("Created " + base_ + "1024/empty.raw"), std::string::npos);
  EXPECT_EQ(run.out.find("Created " + base_ + "1024/sub"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_.Path() / "1024" / "empty.raw"));
  EXPECT_FALSE(fs::exists(folder_.Path() / "512" / "sub"));
  EXPECT_EQ(fs::file_size(folder_.Path() / "1024" / "short.raw"), 1024u * 512u);
  EXPECT_EQ(fs::file_size(folder_.Path() / "512" / "short.raw"), 512u * 256u);
}

TEST_F(MapScale, EmptyOrMissingSourceFolderOnlyMakesTheTargetFolders) {
  fs::remove(folder_.Path() / "2048" / "quad.raw");
  for (const bool sourceExists : {true, false}) {
    SCOPED_TRACE(sourceExists ? "empty 2048 folder" : "no 2048 folder");
    if (!sourceExists) fs::remove_all(folder_.Path() / "2048");
    fs::remove_all(folder_.Path() / "1024");
    fs::remove_all(folder_.Path() / "512");
    const ScaleRun run = Scale(base_);
    // An empty set is nothing to do; a missing one is the user's mistake.
    EXPECT_EQ(run.status, sourceExists ? 0 : 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, sourceExists ? "" : "ERROR: Cannot read folder " + base_ + "2048/\n");
    EXPECT_TRUE(fs::is_directory(folder_.Path() / "1024"));
    EXPECT_TRUE(fs::is_directory(folder_.Path() / "512"));
    EXPECT_TRUE(fs::is_empty(folder_.Path() / "1024"));
  }
}

TEST_F(MapScale, FailedWriteIsReportedAndNeverCalledCreated) {
  // A file where the 1024 folder belongs: the target path cannot be written.
  WriteBytes(folder_.Path() / "1024", {0});

  const ScaleRun run = Scale(base_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Processing quad.raw\nCreated " + base_ + "512/quad.raw\n");
  EXPECT_EQ(run.err, "ERROR: Cannot write " + base_ + "1024/quad.raw: Not a directory\n");
  EXPECT_EQ(fs::file_size(Target(512)), 512u * 256u);
}

// A disk that fills up: the 1024 map stops after its first 64 KiB
// block. No short map is left under its name, so the next run makes it.
TEST_F(MapScale, AWriteFailingPartWayLeavesNoShortMapAndTheNextRunMakesIt) {
  const std::string half = base_ + "1024/quad.raw";
  platform::SetWriteHook([&](const std::string& path, uint64_t offset, size_t size) -> size_t {
    return path == half && offset + size > 65536 ? 0 : size;
  });
  const ScaleRun full = Scale(base_);
  platform::SetWriteHook({});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "Processing quad.raw\nCreated " + base_ + "512/quad.raw\n");
  EXPECT_EQ(full.err, "ERROR: Cannot write " + half + ": No space left on device\n");
  EXPECT_FALSE(fs::exists(Target(1024)));
  EXPECT_TRUE(fs::is_empty(folder_.Path() / "1024")) << "no temporary file is left";

  const ScaleRun next = Scale(base_);
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.out, "Processing quad.raw\nCreated " + half + "\n");
  const std::vector<uint8_t> made = ReadBytes(Target(1024));
  ASSERT_EQ(made.size(), 1024u * 512u);
  EXPECT_EQ(CountWrongCells(made, 1024), 0);
}

// A file larger than a 2048 x 1024 map is no map of this level: it is
// refused by its size, without being read, and the maps beside it are made.
TEST_F(MapScale, AFileLargerThanAMapIsRefusedAndTheOthersAreMade) {
  const fs::path big = folder_.Path() / "2048" / "big.raw";
  for (const uint64_t size : {uint64_t{2048} * 1024 + 1, uint64_t{1} << 32}) {
    SCOPED_TRACE(size);
    fs::remove_all(folder_.Path() / "1024");
    fs::remove_all(folder_.Path() / "512");
    { std::ofstream(big, std::ios::binary) << "x"; }
    fs::resize_file(big, size);  // sparse: no disk space for the 4 GB one
    const ScaleRun run = Scale(base_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ERROR: Cannot read " + base_ + "2048/big.raw: larger than a 2048 x 1024 map\n");
    EXPECT_NE(run.out.find("Processing big.raw\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Created " + base_ + "1024/big.raw"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_.Path() / "1024" / "big.raw"));
    EXPECT_FALSE(fs::exists(folder_.Path() / "512" / "big.raw"));
    EXPECT_EQ(CountWrongCells(ReadBytes(Target(1024)), 1024), 0);
    EXPECT_EQ(CountWrongCells(ReadBytes(Target(512)), 512), 0);
  }
}

// A FIFO would block the reading of its contents until a writer came: it is
// skipped like a folder, and the maps after it are still made.
TEST_F(MapScale, AFifoInTheMapFolderIsSkippedWithoutWaiting) {
  const fs::path fifo = folder_.Path() / "2048" / "zz.raw";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto run = std::async(std::launch::async, [&] { return Scale(base_); });
  if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "mapscale waits on the FIFO";
    // Lets the waiting open go on, so that the test can end.
    std::ofstream(fifo, std::ios::binary) << "x";
  }
  const ScaleRun done = run.get();
  EXPECT_EQ(done.status, 0);
  EXPECT_NE(done.out.find("Processing zz.raw\n"), std::string::npos);
  EXPECT_EQ(done.out.find("Created " + base_ + "1024/zz.raw"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_.Path() / "1024" / "zz.raw"));
  EXPECT_EQ(fs::file_size(Target(1024)), 1024u * 512u);
  EXPECT_EQ(fs::file_size(Target(512)), 512u * 256u);
}

// mapscale as an ordinary user (the child drops root's rights: root reads
// any file) in a tools folder beside maps/, as the program runs: its exit
// status, output and error output.
ScaleRun ScaleAsUser(const fs::path& tools) {
  const ChildRun child = RunInChild([&] {
    if (::chdir(tools.c_str()) != 0) ::_exit(5);
    if (!BecomeOrdinaryUser()) ::_exit(3);
    const ScaleRun run = Scale("./../maps/");
    return std::to_string(run.status) + '\x1f' + run.out + '\x1f' + run.err;
  });
  if (!child.Reported()) return {-1, "", "the child could not run as an ordinary user: " + child.ending};
  const std::string& report = child.report;
  const size_t a = report.find('\x1f'), b = report.find('\x1f', a + 1);
  if (b == std::string::npos) return {-1, "", "no report"};
  return {std::stoi(report.substr(0, a)), report.substr(a + 1, b - a - 1), report.substr(b + 1)};
}

// A map that cannot be opened or read is said with the system's reason,
// the maps beside it are still made and the status is 1 (before, it was
// skipped without a word, status 0); a folder stays skipped quietly, even
// one that may not be opened.
TEST(MapScaleUser, AMapThatCannotBeReadIsSaidAndTheOthersAreMade) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string why;  // "" for an entry skipped quietly
  } cases[] = {
      {"a map the user may not read",
       [](const fs::path& p) {
         WriteBytes(p, QuadrantMap());
         fs::permissions(p, fs::perms::none);
       },
       "Permission denied"},
      {"a link to no file", [](const fs::path& p) { fs::create_symlink("nowhere.raw", p); },
       "No such file or directory"},
      {"a folder the user may not open",
       [](const fs::path& p) {
         fs::create_directory(p);
         fs::permissions(p, fs::perms::none);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path maps = folder.Path() / "maps";
    fs::create_directories(maps / "2048");
    fs::create_directories(folder.Path() / "tools");
    WriteBytes(maps / "2048" / "quad.raw", QuadrantMap());
    c.make(maps / "2048" / "bad.raw");
    // Open to the ordinary user: the targets' folders are made and written.
    fs::permissions(maps, fs::perms::all);

    const ScaleRun run = ScaleAsUser(folder.Path() / "tools");
    EXPECT_EQ(run.status, c.why.empty() ? 0 : 1) << run.err;
    EXPECT_EQ(run.err, c.why.empty() ? "" : "ERROR: Cannot read ./../maps/2048/bad.raw: " + c.why + "\n");
    EXPECT_NE(run.out.find("Processing bad.raw\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Created ./../maps/1024/quad.raw\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Created ./../maps/512/quad.raw\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Created ./../maps/1024/bad.raw"), std::string::npos) << run.out;
    EXPECT_EQ(CountWrongCells(ReadBytes(maps / "1024" / "quad.raw"), 1024), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(maps / "1024" / "bad.raw")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(maps / "512" / "bad.raw")));
    // So that an ordinary user's run of the test can remove it.
    std::error_code ignored;
    fs::permissions(maps / "2048" / "bad.raw", fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

// The built program from a tools folder beside maps/, run from elsewhere:
// it finds ./../maps/ from its own folder.
TEST(MapScaleProgram, WorksOnTheMapsFolderBesideItsOwnFolder) {
  TempFolder folder;
  const fs::path program = InstallProgram(ORBISCAPE_BIN_DIR "/tools/mapscale", folder.Path() / "tools");
  fs::create_directories(folder.Path() / "maps" / "2048");
  WriteBytes(folder.Path() / "maps" / "2048" / "quad.raw", QuadrantMap());
  const std::string redirect = " < /dev/null > '" + folder.Base() + "out.txt' 2> '" + folder.Base() + "err.txt'";

  ASSERT_EQ(RunCommand("cd / && '" + program.string() + "'" + redirect), 0);
  EXPECT_EQ(ReadText(folder.Path() / "out.txt"),
            "Processing quad.raw\nCreated ./../maps/1024/quad.raw\nCreated ./../maps/512/quad.raw\n");
  EXPECT_EQ(CountWrongCells(ReadBytes(folder.Path() / "maps" / "1024" / "quad.raw"), 1024), 0);

  // A target that cannot be written: an error line and a failure status.
  fs::remove_all(folder.Path() / "maps" / "512");
  WriteBytes(folder.Path() / "maps" / "512", {0});
  EXPECT_EQ(RunCommand("cd / && '" + program.string() + "'" + redirect), 1);
  EXPECT_EQ(ReadText(folder.Path() / "out.txt"), "Processing quad.raw\n");
  EXPECT_EQ(ReadText(folder.Path() / "err.txt"), "ERROR: Cannot write ./../maps/512/quad.raw: Not a directory\n");

  // A limit on the size of files a process may write (the shell's ulimit
  // -f): the 512 map of 128 KiB fits, the 1024 map of 512 KiB does not. The
  // program takes the write's failure as an error like a full disk, says
  // why in the system's words and goes on, instead of being ended by the
  // limit's signal part-way with a temporary file left.
  fs::remove_all(folder.Path() / "maps" / "512");
  fs::remove_all(folder.Path() / "maps" / "1024");
  fs::create_directories(folder.Path() / "maps" / "1024");
  const LimitedRun limited = RunWithFileSizeLimit(program, 300 * 1024);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "ERROR: Cannot write ./../maps/1024/quad.raw: File too large\n");
  EXPECT_EQ(limited.out, "Processing quad.raw\nCreated ./../maps/512/quad.raw\n");
  EXPECT_TRUE(fs::is_empty(folder.Path() / "maps" / "1024")) << "no short map and no temporary file";
  std::error_code missing;
  EXPECT_EQ(fs::file_size(folder.Path() / "maps" / "512" / "quad.raw", missing), 512u * 256u);

  // Without its 2048 folder: one error line and a failure status.
  fs::remove_all(folder.Path() / "maps" / "2048");
  EXPECT_EQ(RunCommand("cd / && '" + program.string() + "'" + redirect), 1);
  EXPECT_EQ(ReadText(folder.Path() / "out.txt"), "");
  EXPECT_EQ(ReadText(folder.Path() / "err.txt"), "ERROR: Cannot read folder ./../maps/2048/\n");
}

}  // namespace
