// plategen itself under the test's X display (Xvfb in CI): generation to the
// end, the file, and the three ways it ends: a key after the preview, the
// window closed at the preview, Esc during the generation; and a map that
// cannot be written.

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "generator/byte_map.h"
#include "generator/noise.h"
#include "gl_required.h"
#include "plate_map.h"
#include "platform/random.h"
#include "program_window.h"
#include "temp_folder.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uintmax_t kMapBytes = 2048u * 1024u;

class PlategenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !window_.Connected()) SKIP_OR_FAIL_WITHOUT_GL() << "no X display to run plategen on";
    program_ = InstallProgram(ORBISCAPE_BIN_DIR "/tools/plategen", folder_.Path() / "tools");
  }
  void TearDown() override {
    if (pid_ > 0) {  // never leave the program behind
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void Start() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder_.Path() / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string path = program_.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // The exit status once the program has ended, -1 while it runs, -2 when
  // it did not end normally.
  int Poll() {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }

  Window WaitForWindow() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && Poll() == -1) {
      if (const Window w = window_.Find(pid_)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

  bool WaitForMapFile() {
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    std::error_code ec;
    while (Clock::now() < deadline && pid_ > 0) {
      if (fs::file_size(MapFile(), ec) == kMapBytes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Repeats `act` until the program ends: a key sent before the program
  // starts its wait would not count, so it is sent again.
  int EndWith(const std::function<void()>& act) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      act();
      for (int i = 0; i < 20; ++i) {
        const int status = Poll();
        if (status != -1) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return -3;  // still running
  }

  void SendKey(Window window, const char* key) {
    RunCommand("xdotool key --window " + std::to_string(window) + " " + key + " > /dev/null 2>&1");
  }

  fs::path MapFile() const { return folder_.Path() / "tools" / "plate5.raw"; }
  std::string Output() const { return ReadText(folder_.Path() / "output.txt"); }

  TempFolder folder_;
  ProgramWindow window_;
  fs::path program_;
  pid_t pid_ = 0;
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
  for (auto until = Clock::now() + std::chrono::seconds(20); !sawProgress && Clock::now() < until;) {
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
  while (wrong != 0 && Clock::now() < deadline) {
    const std::vector<uint32_t> shown = window_.Grab(window, 1024, 512);
    if (shown.size() == 1024u * 512u) {
      wrong = 0;
      for (size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != half->Data()[i] * 0x010101u;
    }
    if (wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(wrong, 0) << "pixels of the preview that differ from the half-size map";

  EXPECT_EQ(EndWith([&] { SendKey(window, "space"); }), 0) << Output();
}

TEST_F(PlategenRun, ClosingTheWindowEndsTheFinalWait) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitForMapFile()) << Output();
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(EndWith([&] { window_.RequestClose(window); }), 0) << Output();
  EXPECT_EQ(fs::file_size(MapFile()), kMapBytes);
}

// A folder where the map belongs: the write fails, the error is printed,
// the folder stays as it was, and the final key ends it with status 1.
TEST_F(PlategenRun, AMapThatCannotBeWrittenIsReportedAndEndsWithStatusOne) {
  fs::create_directories(MapFile() / "keep");
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  const auto deadline = Clock::now() + std::chrono::minutes(5);
  while (Clock::now() < deadline && pid_ > 0 && Poll() == -1 && Output().find("ERROR") == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(Output().find("ERROR: Cannot write plate5.raw\n"), std::string::npos) << Output();
  EXPECT_EQ(EndWith([&] { SendKey(window, "space"); }), 1) << Output();
  EXPECT_TRUE(fs::is_directory(MapFile() / "keep"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path() / "tools"), fs::directory_iterator()), 2)
      << "the program and the folder only: no temporary file is left";
}

TEST_F(PlategenRun, EscDuringGenerationEndsWithoutAFile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(EndWith([&] { SendKey(window, "Escape"); }), 0) << Output();
  EXPECT_FALSE(fs::exists(MapFile()));
}

}  // namespace
