// planetview itself, on an X server of its own (with-xvfb, so that no other
// test's window can cover it or move the pointer): it shows a planet, keeps
// running through Space and "2", ends with status 0 on Esc and on closing
// the window, and writes no file.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gl_required.h"
#include "own_server_program.h"
#include "platform/pixmap.h"
#include "program_window.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1024, kHeight = 600;


// Mean brightness of the window's middle (the planet) and of its top
// corners (stars above the milky way).
struct Look {
  double middle = 0, edges = 0;
  bool Planet() const { return middle > 150 && edges < middle / 3; }
};

int Sum(uint32_t rgb) { return static_cast<int>(((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255)); }

Look LookAt(const std::vector<uint32_t>& pixels) {
  std::vector<int> sums;
  for (uint32_t p : pixels) sums.push_back(Sum(p));
  Look look;
  if (sums.empty()) return look;
  int n = 0;
  for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y) {
    for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x, ++n)
      look.middle += sums[static_cast<size_t>(y) * kWidth + x];
  }
  look.middle /= n;
  n = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      look.edges += sums[static_cast<size_t>(y) * kWidth + x] + sums[static_cast<size_t>(y) * kWidth + kWidth - 1 - x];
      n += 2;
    }
  }
  look.edges /= n;
  return look;
}

// Every path below the folder (links not followed).
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.insert(e.path().string());
  return names;
}

class PlanetviewRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = OwnServerProgram::MissingTools(); !missing.empty()) {
      SKIP_OR_FAIL_WITHOUT_GL() << "needed to run planetview, missing: " << missing;
    }
    // The program in a folder of its own beside links to the data, so that
    // anything it wrote would show; its log goes beside that.
    root_ = fs::temp_directory_path() /
            ("orbiscape_planetview_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    folder_ = root_ / "bin";
    fs::create_directories(folder_);
    const fs::path bin = ORBISCAPE_BIN_DIR;
    for (const char* data : {"config", "maps", "textures"}) fs::create_directory_symlink(bin / data, folder_ / data);
    program_ = folder_ / "planetview";
    fs::copy_file(bin / "planetview", program_);
    before_ = Listing(folder_);
  }

  void TearDown() override {
    window_.Disconnect();
    run_.Stop();  // never leave the program or its server behind
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // Starts the program, from another folder, on a new X server; the
  // pointer rests in the middle of the screen (the window's middle: it
  // opens in the top-left corner without a window manager), or at
  // `pointer` when given, moved there before the program starts. Connects
  // to that server.
  void Start(const std::string& pointer = "") {
    std::string error;
    if (pointer.empty()) {
      error = run_.Start(program_, "-screen 0 1024x600x24", root_ / "log.txt");
    } else {
      // The same process goes on as planetview (exec), on the same server.
      error = run_.Start("/bin/sh", "-screen 0 1024x600x24", root_ / "log.txt",
                         {"-c", "xdotool mousemove " + pointer + " && exec \"$0\"", program_.string()});
    }
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(window_.Connect(run_.Display())) << run_.Display();
  }

  // The program's window: the one top-level window of its server that
  // carries a process id.
  Window WaitForWindow() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && run_.Running()) {
      if (const Window w = window_.Find()) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

  // The window's look once it shows a planet (or the last look seen).
  // When it shows none in time, the last look is saved as
  // test-output/viewer/<test>.png.
  Look WaitForPlanet(Window window, std::vector<uint32_t>* frame = nullptr) {
    Look look;
    std::vector<uint32_t> pixels;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && run_.Running()) {
      pixels = window_.Grab(window, kWidth, kHeight);
      look = LookAt(pixels);
      if (look.Planet()) {
        if (frame) *frame = std::move(pixels);
        return look;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    SaveFrame(pixels);
    return look;
  }

  // A frame as test-output/viewer/<test><suffix>.png (nothing when it is
  // not a whole frame).
  static void SaveFrame(const std::vector<uint32_t>& pixels, const std::string& suffix = "") {
    if (pixels.size() != static_cast<size_t>(kWidth) * kHeight) return;
    auto shot = platform::Pixmap::Create(kWidth, kHeight, platform::kFormatRGB888);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) shot->WritePixel(x, y, 0xFF000000u | pixels[static_cast<size_t>(y) * kWidth + x]);
    }
    fs::create_directories(ORBISCAPE_TEST_OUT_DIR "/viewer");
    platform::SavePixmapPNG(*shot,
                            std::string(ORBISCAPE_TEST_OUT_DIR "/viewer/") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix + ".png",
                            1);
  }

  // The first planet frame once it stands (two grabs alike in a row):
  // nothing moves the camera while the pointer rests.
  std::vector<uint32_t> SettledFrame(Window window) {
    std::vector<uint32_t> frame, next;
    if (!WaitForPlanet(window, &frame).Planet()) return {};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && run_.Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      next = window_.Grab(window, kWidth, kHeight);
      if (next == frame) return frame;
      frame = std::move(next);
    }
    return frame;
  }

  // Still running after a while.
  bool KeepsRunning(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    while (Clock::now() < until) {
      if (!run_.Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  void SendKey(Window window, const char* key) { EXPECT_TRUE(run_.SendKey(window, key)) << key; }

  ProgramWindow window_;
  OwnServerProgram run_;
  fs::path root_, folder_, program_;
  std::set<std::string> before_;
};

TEST_F(PlanetviewRun, ShowsAPlanetTakesKeysAndEndsOnEsc) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u) << "no window\n" << run_.Log();
  std::vector<uint32_t> first;
  const Look look = WaitForPlanet(window, &first);
  ASSERT_TRUE(look.Planet()) << "middle " << look.middle << ", edges " << look.edges;
  EXPECT_EQ(window_.Title(window), "planetview");

  // Space: the next planet, other land in the middle of the window.
  SendKey(window, "space");
  std::vector<uint32_t> next;
  bool changed = false;
  for (auto until = Clock::now() + std::chrono::seconds(30); !changed && Clock::now() < until && run_.Running();) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Look now = WaitForPlanet(window, &next);
    int differ = 0;
    for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y) {
      for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        differ += !next.empty() && std::abs(Sum(next[i]) - Sum(first[i])) > 30;
      }
    }
    changed = now.Planet() && differ > 500;
  }
  EXPECT_TRUE(changed) << "Space did not show a new planet\n" << run_.Log();
  EXPECT_TRUE(KeepsRunning(std::chrono::milliseconds(500)));

  SendKey(window, "2");
  EXPECT_TRUE(KeepsRunning(std::chrono::seconds(2)));
  EXPECT_TRUE(WaitForPlanet(window).Planet());

  window_.Disconnect();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "Escape"); }), 0) << run_.Log();
  EXPECT_EQ(Listing(folder_), before_) << "planetview wrote a file";
}

// The first view is the start view wherever the pointer rests when the
// program starts; only movement after the window opens turns the camera.
TEST_F(PlanetviewRun, TheFirstViewIsTheStartViewWhereverThePointerRests) {
  const auto unlike = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differ += std::abs(Sum(a[i]) - Sum(b[i])) > 30;
    return differ;
  };
  constexpr int kFew = kWidth * kHeight / 200;
  std::vector<uint32_t> start_view;
  for (const char* pointer : {"512 300", "100 100", "900 550"}) {
    SCOPED_TRACE(std::string("pointer at ") + pointer);
    ASSERT_NO_FATAL_FAILURE(Start(pointer));
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << "no window\n" << run_.Log();
    const std::vector<uint32_t> frame = SettledFrame(window);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight) << "no planet\n" << run_.Log();
    if (start_view.empty()) {
      start_view = frame;  // the pointer in the window's middle: the start view
    } else {
      const int differ = unlike(frame, start_view);
      EXPECT_LT(differ, kFew) << "pixels unlike the start view";
      if (differ >= kFew) {
        std::string name = pointer;
        std::replace(name.begin(), name.end(), ' ', '_');
        SaveFrame(frame, "_" + name);
        SaveFrame(start_view, "_start_view");
      }
      // Movement from here on turns the camera.
      ASSERT_TRUE(run_.Xdotool("mousemove_relative 40 0"));
      bool turned = false;
      for (auto until = Clock::now() + std::chrono::seconds(20); !turned && Clock::now() < until && run_.Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        turned = unlike(window_.Grab(window, kWidth, kHeight), frame) >= kFew;
      }
      EXPECT_TRUE(turned) << "moving the pointer did not turn the camera";
    }
    window_.Disconnect();
    EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "Escape"); }), 0) << run_.Log();
    run_.Stop();
  }
}

// A program that ends while a wait watches for its window: the wait says
// so with the program's status and log, instead of only running out.
TEST_F(PlanetviewRun, AWaitCutShortByTheProgramsEndShowsItsLog) {
  // It ends once the test is connected (its server ends with it).
  const fs::path go = root_ / "go";
  const std::string error = run_.Start(
      "/bin/sh", "-screen 0 1024x600x24", root_ / "log.txt",
      {"-c", "until [ -e \"$0\" ]; do sleep 0.05; done; echo 'planetview: no OpenGL context today' >&2; exit 1",
       go.string()});
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_TRUE(window_.Connect(run_.Display())) << run_.Display();
  std::ofstream{go};
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    EXPECT_EQ(WaitForWindow(), 0u);
    EXPECT_FALSE(KeepsRunning(std::chrono::milliseconds(100)));  // said once only
  }
  ASSERT_EQ(failures.size(), 1);
  const std::string said = failures.GetTestPartResult(0).message();
  EXPECT_NE(said.find("(status 1)"), std::string::npos) << said;
  EXPECT_NE(said.find("planetview: no OpenGL context today"), std::string::npos) << said;
}

TEST_F(PlanetviewRun, ClosingTheWindowEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitForPlanet(window).Planet());
  window_.RequestClose(window);
  window_.Disconnect();
  EXPECT_EQ(run_.EndWith([] {}), 0) << run_.Log();
  EXPECT_EQ(Listing(folder_), before_);
}

TEST_F(PlanetviewRun, AFifoInPlaceOfATextureIsSaidOnceWithItsFolder) {
  // The textures as shipped but for a FIFO in the glow image's place, which
  // before kept the program waiting at start for ever.
  const fs::path bin = ORBISCAPE_BIN_DIR;
  fs::remove(folder_ / "textures");
  fs::create_directories(folder_ / "textures/other");
  for (const auto& entry : fs::directory_iterator(bin / "textures")) {
    if (entry.path().filename() != "other") fs::create_directory_symlink(entry.path(), folder_ / "textures" / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(bin / "textures/other")) {
    if (entry.path().filename() != "glow.png") fs::create_symlink(entry.path(), folder_ / "textures/other" / entry.path().filename());
  }
  ASSERT_EQ(::mkfifo((folder_ / "textures/other/glow.png").c_str(), 0600), 0);
  before_ = Listing(folder_);

  ASSERT_NO_FATAL_FAILURE(Start());
  const Window window = WaitForWindow();
  ASSERT_NE(window, 0u) << run_.Log();
  ASSERT_TRUE(WaitForPlanet(window).Planet()) << run_.Log();
  SendKey(window, "space");  // loads the glow again: said once
  EXPECT_TRUE(WaitForPlanet(window).Planet());
  window_.Disconnect();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window, "Escape"); }), 0) << run_.Log();
  const std::string log = run_.Log();
  const std::string line = "ERROR: Cannot read textures/other/glow.png: not a regular file\n";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said twice\n" << log;
}

// Without a display the program ends at once, and the user reads its own
// name on the message, not the engine's.
TEST(PlanetviewStart, WithoutADisplayItSaysWhyUnderItsOwnName) {
  const fs::path log = fs::temp_directory_path() / ("orbiscape_planetview_nodisplay_" + std::to_string(::getpid()));
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(ORBISCAPE_BIN_DIR) +
                              "/planetview' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(log);
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_EQ(said.rfind("planetview: cannot open a 1024 x 600 graphics window: ", 0), 0u) << said;
  EXPECT_EQ(said.find("Brevix"), std::string::npos) << said;
}

// The name signing the message is that of the program's file, also when
// the file is deleted while it runs (an upgrade, a rebuild), when the
// system calls it "<path> (deleted)"; a file truly named so keeps its name.
TEST(PlanetviewStart, SignsWithItsFileNameAlsoWhenTheFileIsDeletedWhileItRuns) {
  struct Case {
    const char* file;
    bool deleted;
  };
  for (const Case& c : {Case{"planetview", true}, Case{"planetview (deleted)", false},
                        Case{"planetview (deleted)", true}}) {
    SCOPED_TRACE(std::string(c.file) + (c.deleted ? ", deleted while it runs" : ""));
    TempFolder folder;
    const fs::path program = folder.Path() / c.file;
    fs::copy_file(ORBISCAPE_BIN_DIR "/planetview", program);
    RunOptions options;
    options.from_deleted_file = c.deleted;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    const LimitedRun run = RunProgram(program, options);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string name = std::string(c.file) + ": ";
    bool saidWhy = false;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("ERROR: ", 0) == 0) continue;  // a data file it misses beside it
      EXPECT_EQ(line.rfind(name, 0), 0u) << line;
      saidWhy = saidWhy || line.rfind(name + "cannot open a 1024 x 600 graphics window: ", 0) == 0;
    }
    EXPECT_TRUE(saidWhy) << run.err;
    EXPECT_EQ(fs::exists(program), !c.deleted);
  }
}

}  // namespace
