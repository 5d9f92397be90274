// plategen itself on an X server of its own (with-xvfb: other tests'
// windows take the keyboard focus on a shared server): generation to the
// end, the file, and the three ways it ends: a key after the preview, the
// window closed at the preview, Esc during the generation; and a map that
// cannot be written, also for a file-size limit.

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "generator/byte_map.h"
#include "generator/noise.h"
#include "gl_required.h"
#include "own_server_program.h"
#include "plate_map.h"
#include "platform/random.h"
#include "program_window.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uintmax_t kMapBytes = 2048u * 1024u;

class PlategenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = OwnServerProgram::MissingTools(); !missing.empty()) {
      SKIP_OR_FAIL_WITHOUT_GL() << "needed to run plategen, missing: " << missing;
    }
    program_ = InstallProgram(ORBISCAPE_BIN_DIR "/tools/plategen", folder_.Path() / "tools");
  }
  void TearDown() override {
    window_.Disconnect();
    run_.Stop();  // never leave the program or its server behind
  }

  // Starts the program on a new X server and connects to that server.
  void Start() {
    const std::string error = run_.Start(program_, "-screen 0 1280x1024x24", folder_.Path() / "output.txt");
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(window_.Connect(run_.Display())) << run_.Display();
  }

  Window WaitForWindow() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && run_.Running()) {
      if (const Window w = window_.Find(run_.Pid())) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

  bool WaitForMapFile() {
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    std::error_code ec;
    while (Clock::now() < deadline && run_.Running()) {
      if (fs::file_size(MapFile(), ec) == kMapBytes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits until the program has said an error (or ended).
  void WaitForError() {
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (Clock::now() < deadline && run_.Running() && Output().find("ERROR") == std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  fs::path MapFile() const { return folder_.Path() / "tools" / "plate5.raw"; }
  std::string Output() const { return run_.Log(); }

  TempFolder folder_;
  ProgramWindow window_;
  OwnServerProgram run_;
  fs::path program_;
};

TEST_F(PlategenRun, WritesThePlateMapShowsItsPreviewThenEndsOnAKey) {
  // The map is the generation function's with the program's values, and
  // the preview is its half-size resampling in grey.
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(1.0f);
  const platform::BankPtr expected = CreatePlateMap(2048, 1024, 1.0f, 2.5f, 1024, 5, 5, 0, 0);
  const platform::BankPtr half = ResizeBank(expected, 2048, 1024, 0.5f);

  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  // While it generates: the progress line in the top 16 rows, white on
  // black, and nothing else.
  bool sawProgress = false;
  for (auto until = Clock::now() + std::chrono::seconds(20); !sawProgress && Clock::now() < until && run_.Running();) {
    const std::vector<uint32_t> frame = window_.Grab(window, 1024, 512);
    if (fs::exists(MapFile())) break;
    const auto textRows = frame.begin() + std::min<ptrdiff_t>(16 * 1024, static_cast<ptrdiff_t>(frame.size()));
    if (std::count(frame.begin(), textRows, 0xFFFFFFu) > 200) {
      sawProgress = true;
      EXPECT_EQ(std::count_if(textRows, frame.end(), [](uint32_t p) { return p != 0; }), 0);
    }
  }
  EXPECT_TRUE(sawProgress) << "no progress line seen while the map was generated";

  ASSERT_TRUE(WaitForMapFile()) << Output();
  const std::vector<uint8_t> written = ReadBytes(MapFile());
  ASSERT_EQ(written.size(), kMapBytes);
  EXPECT_EQ(std::memcmp(written.data(), expected->Data(), kMapBytes), 0);

  // The preview fills the window once the file is written.
  int64_t wrong = -1;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (wrong != 0 && Clock::now() < deadline && run_.Running()) {
    const std::vector<uint32_t> shown = window_.Grab(window, 1024, 512);
    if (shown.size() == 1024u * 512u) {
      wrong = 0;
      for (size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != half->Data()[i] * 0x010101u;
    }
    if (wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(wrong, 0) << "pixels of the preview that differ from the half-size map";

  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "space"); }), 0) << Output();
}

TEST_F(PlategenRun, ClosingTheWindowEndsTheFinalWait) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitForMapFile()) << Output();
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(run_.EndWith([&] { window_.RequestClose(window); }), 0) << Output();
  EXPECT_EQ(fs::file_size(MapFile()), kMapBytes);
}

// A folder where the map belongs: the write fails, the error is printed,
// the folder stays as it was, and the final key ends it with status 1.
TEST_F(PlategenRun, AMapThatCannotBeWrittenIsReportedAndEndsWithStatusOne) {
  fs::create_directories(MapFile() / "keep");
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  WaitForError();
  EXPECT_NE(Output().find("ERROR: Cannot write plate5.raw: Is a directory\n"), std::string::npos) << Output();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "space"); }), 1) << Output();
  EXPECT_TRUE(fs::is_directory(MapFile() / "keep"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path() / "tools"), fs::directory_iterator()), 2)
      << "the program and the folder only: no temporary file is left";
}

// Under a file-size limit (ulimit -f) smaller than the map: the write's
// failure is reported like a full disk's, no temporary file is left, and
// the program goes on to its preview and ends with status 1 - the limit's
// signal does not end it part-way.
TEST_F(PlategenRun, AFileSizeLimitGivesFileTooLargeAndStatusOne) {
  run_.LimitFileSize(1000);  // 500 or 1000 KiB, as the shell counts
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  WaitForError();
  EXPECT_NE(Output().find("ERROR: Cannot write plate5.raw: File too large\n"), std::string::npos) << Output();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "space"); }), 1) << Output();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path() / "tools"), fs::directory_iterator()), 1)
      << "the program only: no map and no temporary file";
}

TEST_F(PlategenRun, EscDuringGenerationEndsWithoutAFile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "Escape"); }), 0) << Output();
  EXPECT_FALSE(fs::exists(MapFile()));
}

// Without a display it says why in one line under its own name, also when
// its file is deleted while it runs (an upgrade, a rebuild), and writes
// nothing.
TEST(PlategenStart, WithoutADisplayItSaysWhyUnderItsOwnName) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted while it runs" : "from its file");
    TempFolder folder;
    const fs::path program = InstallProgram(ORBISCAPE_BIN_DIR "/tools/plategen", folder.Path());
    RunOptions options;
    options.from_deleted_file = deleted;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    const LimitedRun run = RunProgram(program, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("plategen: cannot open a 1024 x 512 graphics window: cannot start GLFW: ", 0), 0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(Entries(folder.Path()).size(), deleted ? 0u : 1u) << "no map and no temporary file";
  }
}

}  // namespace
