// Export and screenshots that cannot be written: the failure is said on
// the status bar and on standard error, no file is left half-written under
// its name, and the program goes on.

#include "app/export.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_test_support.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/random.h"

namespace fs = std::filesystem;

namespace {

// The seven files an export writes, in the same order as kExportMaps. The first test pairs
// kMapFiles[i] with kExportMaps[i].status.
const char* const kMapFiles[] = {"Noisemap.png", "Heightmap.png", "Embossmap.png", "Climatemap.png",
                                 "Mergemap.png", "Nightmap.png",  "Ringmap.png"};

// Returns the whole file as bytes. A missing file reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The program's folder for one test: an empty current directory, with the
// planet's seven maps small enough to write at once.
class ExportFailures : public AppLogicTest {
 protected:
  void SetUp() override {
    AppLogicTest::SetUp();
    // The test name and the process id make the folder unique to each test and run. Anything left
    // there from an earlier run is removed first.
    folder_ = fs::path(ORBISCAPE_TEST_OUT_DIR) /
              ("app_export_failures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The old directory is kept so that TearDown can go back to it before the folder is deleted.
    old_dir_ = platform::CurrentDir();
    ASSERT_TRUE(platform::ChangeDir(folder_.string()));

    TPlanet& p = *CurrentPlanet;
    p.PlanetName = "Lave";
    p.LOD = 64;  // maps of 64 x 32: PNGs of some 6 KB
    for (auto* map : {&p.NoiseMap, &p.HeightMap, &p.EmbossMap, &p.ClimateMap}) {
      *map = std::make_shared<platform::Bank>(64 * 32);
      // The pattern i * 13 gives each map varied bytes rather than a constant.
      for (size_t i = 0; i < (*map)->Size(); ++i) (*map)->PokeByte(i, static_cast<int>(i * 13));
    }
    for (auto* image : {&p.ColorMap, &p.NightMap}) {
      *image = platform::Pixmap::Create(64, 32, platform::kFormatRGB888);
      (*image)->ClearPixels(0xFF336699u);
    }
    p.Ringmap = platform::Pixmap::Create(16, 1, platform::kFormatRGBA8888);
  }

  void TearDown() override {
    // Removes any write hook a test installed, so simulated disk errors cannot reach later tests.
    platform::SetWriteHook({});
    platform::ChangeDir(old_dir_);
    std::error_code ignored;
    // The error-code overload keeps a failed removal from throwing during teardown.
    fs::remove_all(folder_, ignored);
    AppLogicTest::TearDown();
  }

  // Built from the fixture's name Lave, seed 7, LOD 64 and preset Temperate.
  static std::string Prefix() { return "output/Lave_[7]_64_Temperate_"; }

  // Names in output/, sorted.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a missing output folder gives an empty list rather than an exception.
    for (const auto& entry : fs::directory_iterator(folder_ / "output", ec)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  std::string old_dir_;
};

TEST_F(ExportFailures, AnOutputThatIsAFileGetsOneErrorPerMapAndTheFirstStaysOnTheStatusBar) {
  // A plain file named output takes the folder's place, so each of the seven writes fails with
  // "Not a directory".
  std::ofstream("output") << "not a folder";
  ::testing::internal::CaptureStderr();
  ExportMaps();
  const std::string err = ::testing::internal::GetCapturedStderr();

  std::string lines;
  std::vector<std::string> statuses;
  for (int i = 0; i < 7; ++i) {
    const std::string error = "ERROR: Cannot write " + Prefix() + kMapFiles[i] + ": Not a directory";
    lines += error + "\n";
    statuses.push_back(kExportMaps[i].status);
    statuses.push_back(error);
  }
  // After the seven pairs of progress and error, the first error is shown once more as the last
  // status.
  statuses.push_back("ERROR: Cannot write " + Prefix() + "Noisemap.png: Not a directory");
  EXPECT_EQ(err, lines);
  EXPECT_EQ(shell_.statuses, statuses);
  EXPECT_EQ(ReadAll("output"), "not a folder");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "only the file \"output\" is there";
}

TEST_F(ExportFailures, AFullDiskKeepsTheOldMapUnderItsNameAndTheOtherMapsAreWritten) {
  fs::create_directories("output");
  // An earlier height map under the final name, which the failed write must leave as it is.
  std::ofstream(Prefix() + "Heightmap.png") << "the earlier export";
  // The disk fills up 1,000 bytes into the height map.
  platform::SetWriteHook([](const std::string& path, uint64_t offset, size_t size) -> size_t {
    if (path.find("Heightmap") == std::string::npos) return size;
    // Writes to a path containing Heightmap stop at byte 1000. For example, a 600-byte write at
    // offset 700 is cut to 300 bytes, and the next write, at 1000, gets 0.
    return offset >= 1000 ? 0 : std::min<size_t>(size, static_cast<size_t>(1000 - offset));
  });
  ::testing::internal::CaptureStderr();
  ExportMaps();
  const std::string err = ::testing::internal::GetCapturedStderr();
  platform::SetWriteHook({});

  const std::string error = "ERROR: Cannot write " + Prefix() + "Heightmap.png: No space left on device";
  EXPECT_EQ(err, error + "\n");
  EXPECT_EQ(shell_.statuses.back(), error);
  // Index 0 is the noise map's progress and 1 the height map's, so the error comes right after
  // them.
  EXPECT_EQ(shell_.statuses[2], error) << "said when it happens";
  EXPECT_EQ(ReadAll(Prefix() + "Heightmap.png"), "the earlier export");
  std::vector<std::string> expected;
  for (const char* file : kMapFiles) expected.push_back("Lave_[7]_64_Temperate_" + std::string(file));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Outputs(), expected) << "no temporary file is left";
  for (const char* file : kMapFiles) {
    if (std::string(file) == "Heightmap.png") continue;
    // The other six maps still load as images, so one failure does not stop the export.
    EXPECT_NE(platform::LoadPixmap(Prefix() + file), nullptr) << file;
  }
}

TEST_F(ExportFailures, AWrittenExportSaysItIsDoneAndWhereTheMapsWentAndNothingOnStandardError) {
  ::testing::internal::CaptureStderr();
  ExportMaps();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  std::vector<std::string> statuses;
  for (const TExportMap& m : kExportMaps) statuses.emplace_back(m.status);
  statuses.emplace_back("Saved 7 maps to output/");
  EXPECT_EQ(shell_.statuses, statuses) << "each map's progress, then the end";
  EXPECT_EQ(Outputs().size(), 7u);
}

TEST_F(ExportFailures, AScreenshotWithoutAFrameNamesTheFileItCouldNotWrite) {
  // The fake shell makes no offscreen frame. The file's random number is
  // drawn all the same, so the sequence goes on as after a shot.
  platform::SetRndState(platform::kRndInitialState);
  // Takes the first two numbers a fresh generator yields, then restores the state. TakeScreenshot
  // should then draw r for its file name, and the draw after it should be next.
  const int32_t r = platform::Rand(1, 9999);
  const int32_t next = platform::Rand(1, 9999);
  platform::SetRndState(platform::kRndInitialState);
  ScreenshotWidth = 1024;
  ScreenshotHeight = 768;
  ::testing::internal::CaptureStderr();
  TakeScreenshot();
  const std::string err = ::testing::internal::GetCapturedStderr();

  const std::string error = "ERROR: Cannot write " + Prefix() + "Screenshot_1024x768_" + std::to_string(r) +
                            ".png: no frame to render the picture into";
  EXPECT_EQ(err, error + "\n");
  ASSERT_FALSE(shell_.statuses.empty());
  EXPECT_EQ(shell_.statuses.back(), error);
  // The generator moved on by exactly one draw, as it would after a successful shot.
  EXPECT_EQ(platform::Rand(1, 9999), next);
  EXPECT_TRUE(Outputs().empty());
  // The view is back at the canvas pane's size.
  EXPECT_EQ(TGlobal::width, shell_.canvas_pane_client_width);
  EXPECT_EQ(TGlobal::height, shell_.canvas_pane_client_height);
}

}  // namespace
