// Orbiscape itself on an X server of its own (with-xvfb: other tests'
// windows take the keyboard focus on a shared server), driven like a user
// with keys and the close button: it opens its window, shows a planet,
// makes a new one on SPACE, exports its maps, takes a screenshot from the
// Screenshot menu's hot key, and ends with status 0.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gl_required.h"
// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with it.
#include "program_window.h"
// The rest in the usual order.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "own_server_program.h"
#include "temp_folder.h"
#include "platform/pixmap.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The X servers' screen: as large as a desktop.
constexpr const char* kScreen = "-screen 0 1280x1024x24";

// How a file of the start planet that cannot be written into output/ is
// said, up to the rest of its name.
const std::string kWriteError = "ERROR: Cannot write output/Lave_[7]_1024_Temperate_";

// Ocean blue: how the start planet ("Temperate") shows against the
// brownish milky way and the black sky.
bool Ocean(uint32_t rgb) {
  const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  return b > 100 && b > r + 40 && b > g;
}

double OceanShare(const std::vector<uint32_t>& pixels) {
  if (pixels.empty()) return 0.0;
  size_t count = 0;
  for (uint32_t p : pixels) count += Ocean(p) ? 1 : 0;
  return static_cast<double>(count) / static_cast<double>(pixels.size());
}

double ChangedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
  return static_cast<double>(changed) / static_cast<double>(a.size());
}

class OrbiscapeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = OwnServerProgram::MissingTools(); !missing.empty()) {
      SKIP_OR_FAIL_WITHOUT_GL() << "needed to run Orbiscape, missing: " << missing;
    }
    MakeFolder(fs::temp_directory_path());
  }

  // The program in a folder of its own in `parent`, beside links to the
  // build's data, so that its output folder is the test's own.
  void MakeFolder(const fs::path& parent) {
    folder_ = parent / ("orbiscape_run_" +
                        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                        std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    program_ = folder_ / "Orbiscape";
    fs::copy_file(ORBISCAPE_BIN_DIR "/Orbiscape", program_);
    LinkData();
  }

  // The program's folder made anew where an ordinary user reaches it, and
  // the program set to run as that user. The test's temporary folder and
  // the checkout itself may be closed to other users (a clone in a folder
  // of mode 700): the folder goes to /var/tmp, with copies of the data.
  void RunAsOrdinaryUser() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    copy_data_ = true;
    MakeFolder("/var/tmp");
    run_.RunAsOrdinaryUser();
  }

  // The build's data folders, made anew: what a case damaged is gone.
  // Links to them, or copies for a program run as an ordinary user.
  void LinkData() {
    for (const char* data : {"config", "maps", "textures", "icons"}) {
      fs::remove_all(folder_ / data);
      if (copy_data_) {
        fs::copy(fs::path(ORBISCAPE_BIN_DIR) / data, folder_ / data, fs::copy_options::recursive);
      } else {
        fs::create_directory_symlink(fs::path(ORBISCAPE_BIN_DIR) / data, folder_ / data);
      }
    }
  }

  // The same bytes in every run, with control characters and no image's
  // or text's start.
  static std::string Noise(size_t size) {
    std::mt19937 random(20261217);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 255);
    return bytes;
  }

  // The place of the data file `path` (such as "config/presets.ini"), the
  // folders on its way made the test's own and the file itself gone.
  fs::path TakeDataFile(const std::string& path) {
    fs::path folder;
    for (const fs::path& part : fs::path(path).parent_path()) {
      folder /= part;
      if (fs::is_symlink(folder_ / folder)) OwnFolder(folder.string(), {});
    }
    fs::remove(folder_ / path);
    return folder_ / path;
  }

  // The data file cut after its first `size` bytes.
  void Truncate(const std::string& path, size_t size) {
    std::ifstream in(fs::path(ORBISCAPE_BIN_DIR) / path, std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(TakeDataFile(path), std::ios::binary) << head;
  }

  // Takes the icons away from the program.
  void RemoveIcons() { fs::remove(folder_ / "icons"); }

  // A folder of links to the build's folder `data`, the names in `except`
  // left out.
  fs::path OwnFolder(const std::string& data, const std::set<std::string>& except) {
    const fs::path own = folder_ / data, shipped = fs::path(ORBISCAPE_BIN_DIR) / data;
    fs::remove(own);
    fs::create_directories(own);
    for (const auto& entry : fs::directory_iterator(shipped)) {
      const std::string name = entry.path().filename().string();
      if (except.count(name) == 0) fs::create_symlink(entry.path(), own / name);
    }
    return own;
  }

  // The toolbar's icon image cut short, the menu's gone, the climate map of
  // level 1024 cut to 1000 bytes, a FIFO in the glow image's place, and a
  // PNG of 200 GB (sparse: no disk space) in place of the first clouds.
  void DamageDataFiles() {
    const fs::path icons = OwnFolder("icons", {"toolbar.png", "menu.png"});
    std::ifstream in(fs::path(ORBISCAPE_BIN_DIR) / "icons/toolbar.png", std::ios::binary);
    std::string head(100, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(icons / "toolbar.png", std::ios::binary) << head;
    OwnFolder("maps", {"1024"});
    const fs::path maps = OwnFolder("maps/1024", {"climate1.raw"});
    fs::copy_file(fs::path(ORBISCAPE_BIN_DIR) / "maps/1024/climate1.raw", maps / "climate1.raw");
    fs::resize_file(maps / "climate1.raw", 1000);
    OwnFolder("textures", {"other", "clouds"});
    const fs::path other = OwnFolder("textures/other", {"glow.png"});
    ASSERT_EQ(::mkfifo((other / "glow.png").c_str(), 0600), 0);
    const fs::path clouds = OwnFolder("textures/clouds", {"clouds1.png"});
    { std::ofstream(clouds / "clouds1.png", std::ios::binary) << "\x89PNG\r\n\x1a\n"; }
    fs::resize_file(clouds / "clouds1.png", uint64_t{200} << 30);
  }

  // The program's textures without the milky way's and the star field's
  // images, and with every cloud image cut short after its first 100 bytes.
  void BreakSkyAndCloudImages() {
    const fs::path textures = folder_ / "textures", shipped = fs::path(ORBISCAPE_BIN_DIR) / "textures";
    fs::remove(textures);
    fs::create_directories(textures / "milkyway");
    fs::create_directories(textures / "clouds");
    for (const auto& entry : fs::directory_iterator(shipped)) {
      const std::string name = entry.path().filename().string();
      if (name != "milkyway" && name != "clouds") fs::create_directory_symlink(entry.path(), textures / name);
    }
    fs::create_symlink(shipped / "milkyway" / "star.png", textures / "milkyway" / "star.png");
    for (const auto& entry : fs::directory_iterator(shipped / "clouds")) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(100, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      std::ofstream(textures / "clouds" / entry.path().filename(), std::ios::binary) << head;
    }
  }

  void TearDown() override {
    x_.Disconnect();
    run_.Stop();  // never leave the program or its server behind
    std::error_code ignored;
    // A folder a case closed is opened again to be removed.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  // Starts the program on a new X server as large as a desktop (it
  // maximises its window), with the server's `options` besides, and
  // connects to that server.
  void Start(const std::string& options = "") {
    const std::string error = run_.Start(program_, kScreen + (" " + options), folder_ / "log.txt");
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(x_.Connect(run_.Display())) << run_.Display();
  }

  // Repeats `check` until it holds, the program ends or the time is up.
  bool WaitFor(const std::function<bool()>& check, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline && run_.Running()) {
      if (check()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The main window and its canvas once they are there.
  void WaitForWindow() {
    ASSERT_TRUE(
        WaitFor([&] { return (window_ = x_.Find(run_.Pid(), "Orbiscape 1.0")) != 0; }, std::chrono::seconds(120)))
        << "no window titled \"Orbiscape 1.0\"\n"
        << Log();
    ASSERT_TRUE(WaitFor([&] { return (canvas_ = x_.Canvas(window_, &width_, &height_)) != 0 && width_ > 200; },
                        std::chrono::seconds(60)));
  }

  std::vector<uint32_t> Canvas() { return x_.Grab(canvas_, width_, height_); }

  // Waits for a planet in the canvas: the start planet's oceans cover about
  // a tenth of it, the sky and the milky way have no such blue.
  void WaitForPlanet() {
    ASSERT_TRUE(WaitFor([&] { return OceanShare(Canvas()) > 0.03; }, std::chrono::seconds(120)))
        << "no planet in the canvas; ocean share " << OceanShare(Canvas()) << "\n"
        << Log();
  }

  // Share of the pixels in the rectangle (of the canvas) that `is` holds for.
  double Share(const std::vector<uint32_t>& pixels, int x0, int y0, int w, int h, bool (*is)(uint32_t)) {
    if (pixels.size() != static_cast<size_t>(width_) * height_ || w <= 0 || h <= 0) return 0.0;
    int count = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) count += is(pixels[static_cast<size_t>(y) * width_ + x]) ? 1 : 0;
    }
    return static_cast<double>(count) / (static_cast<double>(w) * h);
  }

  // The minimap's maps in the top-right corner: lit nearly all over, where
  // the sky behind them is black with a few stars.
  bool MinimapShown(const std::vector<uint32_t>& pixels) {
    return Share(pixels, width_ - 320, 0, 320, 160,
                 [](uint32_t p) { return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 120; }) > 0.5;
  }
  bool MinimapShown() { return MinimapShown(Canvas()); }

  // Pure white pixels where the overlay's eleven lines are.
  int WhiteText() {
    const std::vector<uint32_t> pixels = Canvas();
    int count = 0;
    for (int y = 5; y < 170 && y < height_; ++y) {
      for (int x = 5; x < 300 && x < width_; ++x) {
        count += pixels.size() == static_cast<size_t>(width_) * height_ &&
                 pixels[static_cast<size_t>(y) * width_ + x] == 0xFFFFFFu;
      }
    }
    return count;
  }

  // The image of the one file of output/ that matches, once it can be read
  // whole; null when none comes in time.
  platform::PixmapPtr WaitForImage(const std::string& part, const std::string& suffix) {
    platform::PixmapPtr image;
    WaitFor(
        [&] {
          const auto files = Outputs(part, suffix);
          image = files.size() == 1 ? platform::LoadPixmap(files[0].string()) : nullptr;
          return image != nullptr;
        },
        std::chrono::seconds(120));
    return image;
  }

  // Waits until two grabs half a second apart agree; returns the picture,
  // empty when the view does not come to rest.
  std::vector<uint32_t> WaitForStill() {
    std::vector<uint32_t> last = Canvas(), now;
    const bool still = WaitFor(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(400));
          now = Canvas();
          const bool same = ChangedShare(last, now) == 0.0;
          last = now;
          return same;
        },
        std::chrono::seconds(60));
    return still ? last : std::vector<uint32_t>();
  }

  // One run of the program from its start to Esc: the planet shows, the
  // status bar reads `status`, and Esc ends it with 0. `log` gets all it
  // said; the program and its server are gone after.
  void RunShowingOnTheStatusBar(const std::string& status, std::string* log) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitForWindow());
    ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
    ASSERT_NO_FATAL_FAILURE(ExpectStatusBar(status));
    EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
    *log = Log();
    x_.Disconnect();
    run_.Stop();
  }

  // Still running and drawing the planet after failed writes. A screenshot
  // gives the canvas its pane's client size again, which can differ by a
  // pixel from the first layout's: the canvas is looked up anew each time.
  void ExpectPlanetAfterFailures() {
    EXPECT_TRUE(WaitFor(
        [&] {
          canvas_ = x_.Canvas(window_, &width_, &height_);
          return canvas_ != 0 && OceanShare(Canvas()) > 0.03;
        },
        std::chrono::seconds(120)))
        << "no planet in the canvas after the failures\n"
        << Log();
  }

  void Key(const char* key) { ASSERT_TRUE(run_.SendKey(window_, key)) << "xdotool key " << key; }

  // Presses E and waits until the export has said, for each of the seven
  // maps, that it cannot be written for `reason`.
  void ExpectExportFails(const std::string& reason) {
    ASSERT_NO_FATAL_FAILURE(Key("e"));
    EXPECT_TRUE(WaitFor([&] { return Log().find(kWriteError + "Ringmap.png: " + reason + "\n") != std::string::npos; },
                        std::chrono::seconds(120)))
        << Log();
    for (const char* map : {"Noisemap", "Heightmap", "Embossmap", "Climatemap", "Mergemap", "Nightmap"}) {
      EXPECT_NE(Log().find(kWriteError + map + ".png: " + reason + "\n"), std::string::npos) << map << "\n" << Log();
    }
  }

  // Keys typed as on the keyboard (xdotool through the server's test
  // extension): they go where the server sends them, to an open menu while
  // it holds the keyboard, where Key's go to the window itself.
  void Type(const char* keys) { ASSERT_TRUE(run_.Xdotool(std::string("key ") + keys)) << "xdotool key " << keys; }

  // The height of the window's open menu; 0 when none is open.
  int MenuHeight() {
    int height = 0;
    return x_.OpenMenu(window_, &height) != 0 ? height : 0;
  }

  // Opens the File menu as a user does, with a click on its title at the
  // left end of the menu bar: nothing in it is highlighted. With `presets`,
  // Right then moves on to the Presets menu, much taller with its 24 items.
  void OpenMenu(bool presets) {
    ASSERT_TRUE(run_.Xdotool("mousemove --window " + std::to_string(window_) + " 20 12 click 1"));
    int file = 0;
    ASSERT_TRUE(WaitFor([&] { return (file = MenuHeight()) > 0; }, std::chrono::seconds(60))) << "no File menu\n"
                                                                                                 << Log();
    if (!presets) return;
    ASSERT_NO_FATAL_FAILURE(Type("Right"));
    ASSERT_TRUE(WaitFor([&] { return MenuHeight() > 4 * file; }, std::chrono::seconds(60))) << "no Presets menu";
  }

  void WaitForMenuClosed(const char* why) {
    ASSERT_TRUE(WaitFor([&] { return MenuHeight() == 0; }, std::chrono::seconds(60))) << why << "\n" << Log();
  }

  // Files of output/ whose names end in `suffix` and contain `part`.
  std::vector<fs::path> Outputs(const std::string& part, const std::string& suffix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_ / "output", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.find(part) != std::string::npos && name.size() >= suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  std::string Log() { return run_.Log(); }

  // `line`, its end included, is in `log` exactly once.
  static void ExpectSaidOnce(const std::string& log, const std::string& line) {
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << line << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << line << " said twice\n" << log;
  }

  // Rows of a main window from `top` down to its bottom edge, across its
  // width: the status bar, seen in a window of `width` x `height`.
  struct Strip {
    int top = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool SameGeometry(const Strip& other) const {
      return top == other.top && width == other.width && height == other.height;
    }
    std::string Geometry() const {
      if (width <= 0 || height <= 0) return "no window";
      return "rows " + std::to_string(top) + " to " + std::to_string(height - 1) + " of a " + std::to_string(width) +
             " x " + std::to_string(height) + " window";
    }
  };

  // The program's status bar: the main window's rows below the canvas;
  // no pixels when the canvas or the window cannot be read.
  Strip StatusBar() {
    Strip strip;
    int x = 0, y = 0, w = 0, h = 0;
    canvas_ = x_.Canvas(window_, &w, &h);
    if (canvas_ == 0 || !x_.Place(canvas_, &x, &y, &w, &h)) return strip;
    strip.top = y + h;
    if (!x_.Place(window_, &x, &y, &strip.width, &strip.height) || strip.top >= strip.height) return strip;
    strip.pixels = x_.Grab(window_, strip.width, strip.height - strip.top, 0, strip.top);
    return strip;
  }

  // Pixels of text: dark on the status bar's light ground.
  static int Dark(const std::vector<uint32_t>& pixels) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
      return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 300;
    }));
  }

  // The same rows of the sample window (a main window made as the
  // program's, on a server like its own) showing `text`, once they stand
  // still; no pixels when they cannot be read (`last_seen` then gets the
  // last rows seen, for the message).
  Strip SampleStatusBar(const std::string& text, const Strip& like, Strip* last_seen) {
    OwnServerProgram sample;
    const std::string error = sample.Start(ORBISCAPE_STATUS_BAR_SAMPLE, kScreen, folder_ / "sample.txt", {text});
    EXPECT_TRUE(error.empty()) << error;
    ProgramWindow x;
    Strip strip{like.top, like.width, like.height, {}};
    std::vector<uint32_t> last;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (error.empty() && x.Connect(sample.Display()) && Clock::now() < deadline && sample.Poll() == -1) {
      const Window window = x.Find(sample.Pid(), "Status bar sample");
      int wx = 0, wy = 0, ww = 0, wh = 0;
      if (window != 0 && x.Place(window, &wx, &wy, &ww, &wh)) {
        last_seen->top = like.top;
        last_seen->width = ww;
        last_seen->height = wh;
        if (ww == like.width && wh == like.height) {
          strip.pixels = x.Grab(window, like.width, like.height - like.top, 0, like.top);
          last_seen->pixels = strip.pixels;
          if (Dark(strip.pixels) > 0 && strip.pixels == last) break;
          last = strip.pixels;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    x.Disconnect();
    sample.Stop();
    if (Dark(strip.pixels) == 0 || strip.pixels != last) strip.pixels.clear();
    return strip;
  }

  // Where a failed status-bar check leaves its strip `what`:
  // test-output/app_run/<test>-<check>-<what>.png.
  fs::path StripFile(const std::string& what) const {
    return fs::path(ORBISCAPE_TEST_OUT_DIR) / "app_run" /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(status_checks_) + "-" + what + ".png");
  }

  // The strip as StripFile(what); returns the file's path, or why there is
  // none.
  std::string SaveStrip(const Strip& strip, const std::string& what) {
    const int rows = strip.height - strip.top;
    if (strip.pixels.empty() || rows <= 0 || strip.pixels.size() != static_cast<size_t>(strip.width) * rows) {
      return "(no picture: nothing could be read)";
    }
    const platform::PixmapPtr image = platform::Pixmap::Create(strip.width, rows, platform::kFormatRGB888);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < strip.width; ++x) {
        image->WritePixel(x, y, 0xFF000000u | strip.pixels[static_cast<size_t>(y) * strip.width + x]);
      }
    }
    const std::string path = StripFile(what).string();
    std::error_code ec;
    fs::create_directories(StripFile(what).parent_path(), ec);
    std::string error;
    return platform::SavePixmapPNG(*image, path, 1, &error) ? path : "(not saved to " + path + ": " + error + ")";
  }

  // The names and sizes of the files in output/, one a line.
  std::string OutputListing() {
    std::string listing;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_ / "output", ec)) {
      std::error_code size_ec;
      const uintmax_t size = fs::file_size(entry.path(), size_ec);
      listing += "  " + entry.path().filename().string() + " (" + (size_ec ? "no size" : std::to_string(size)) +
                 " bytes)\n";
    }
    if (ec) return "  (cannot be listed: " + ec.message() + ")\n";
    return listing.empty() ? "  (none)\n" : listing;
  }

  // What a failed status-bar check saw: both strips (saved as PNG files),
  // the geometries the program's bar had during the wait, the program's
  // output and the files of output/.
  std::string StatusBarReport(const Strip& shown, const Strip& expected, const std::string& geometries) {
    return "  shown: " + shown.Geometry() + (Dark(shown.pixels) == 0 ? ", blank" : "") + ": " +
           SaveStrip(shown, "shown") + "\n  expected: " + expected.Geometry() + ": " +
           SaveStrip(expected, "expected") + "\n  the program's bar during the wait: " + geometries +
           "\nthe files of output/:\n" + OutputListing() + "the program's output:\n" + Log();
  }

  // Waits until the program's status bar reads `text`: pixel for pixel
  // what the sample window shows with it in a window of the same geometry.
  // The program may still be laying out its window when the wait begins (a
  // screenshot's file is written before the canvas gets its pane's size
  // back, a pixel off the first layout's): each geometry its bar takes gets
  // a sample of its own, and the program has 20 s to show the text besides
  // the time the samples take.
  void ExpectStatusBar(const std::string& text) {
    ++status_checks_;
    std::error_code ec;
    for (const char* what : {"shown", "expected"}) fs::remove(StripFile(what), ec);  // an earlier run's
    constexpr size_t kMostGeometries = 4;
    std::vector<Strip> samples;
    Strip shown, expected;
    std::string geometries, last_read;
    bool seen_bar = false;
    auto waited = Clock::duration::zero();
    while (waited < std::chrono::seconds(20) && run_.Running()) {
      const auto start = Clock::now();
      shown = StatusBar();
      const std::string read = shown.pixels.empty() ? "none" : shown.Geometry();
      if (read != last_read) geometries += (geometries.empty() ? "" : ", then ") + read;
      last_read = read;
      if (!shown.pixels.empty()) {
        seen_bar = true;
        const auto sample = std::find_if(samples.begin(), samples.end(),
                                         [&](const Strip& strip) { return strip.SameGeometry(shown); });
        if (sample != samples.end()) {
          expected = *sample;
          if (shown.pixels == expected.pixels) return;
        } else if (samples.size() < kMostGeometries) {
          Strip seen;
          expected = SampleStatusBar(text, shown, &seen);
          ASSERT_FALSE(expected.pixels.empty()) << "the sample status bar with \"" << text << "\" cannot be read\n"
                                                << StatusBarReport(shown, seen, geometries);
          samples.push_back(expected);
          continue;  // the program may have gone on meanwhile
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      waited += Clock::now() - start;
    }
    ASSERT_TRUE(seen_bar) << "no status bar below the canvas\n" << StatusBarReport(shown, expected, geometries);
    ADD_FAILURE() << "the status bar does not read \"" << text << "\""
                  << (Dark(shown.pixels) == 0 ? ": it is blank" : "") << "\n"
                  << StatusBarReport(shown, expected, geometries);
  }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  ProgramWindow x_;
  OwnServerProgram run_;
  fs::path folder_, program_;
  bool copy_data_ = false;
  Window window_ = 0, canvas_ = 0;
  int width_ = 0, height_ = 0;
  int status_checks_ = 0;  // status-bar checks so far in the test, for file names
};

TEST_F(OrbiscapeRun, ShowsItsWindowWithAPlanetAndTheOverlayAndEndsOnEsc) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  EXPECT_EQ(x_.Title(window_), "Orbiscape 1.0");
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());

  // The overlay's white text in the top-left corner; I switches it off.
  EXPECT_GT(WhiteText(), 1000);
  ASSERT_NO_FATAL_FAILURE(Key("i"));
  EXPECT_TRUE(WaitFor([&] { return WhiteText() < 100; }, std::chrono::seconds(60))) << "the overlay stays";

  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

TEST_F(OrbiscapeRun, SpaceMakesANewPlanetThatExportAndScreenshotSaveThenTheCloseButtonEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  // Overlay and rotation off: the view stands still until the planet
  // changes.
  ASSERT_NO_FATAL_FAILURE(Key("i"));
  ASSERT_TRUE(WaitFor([&] { return WhiteText() < 100; }, std::chrono::seconds(60)));
  ASSERT_NO_FATAL_FAILURE(Key("t"));
  const std::vector<uint32_t> seven = WaitForStill();
  ASSERT_FALSE(seven.empty()) << "the view does not stand still without rotation and overlay";
  ASSERT_NO_FATAL_FAILURE(Key("space"));
  EXPECT_TRUE(WaitFor([&] { return ChangedShare(seven, Canvas()) > 0.05; }, std::chrono::seconds(120)))
      << "SPACE did not change the planet\n"
      << Log();
  const std::vector<uint32_t> eight = WaitForStill();
  ASSERT_FALSE(eight.empty());
  EXPECT_GT(OceanShare(eight), 0.02) << "the new planet is shown";

  // E: the seven maps of seed 8 at level 1024, named after the planet.
  ASSERT_NO_FATAL_FAILURE(Key("e"));
  const std::string state = "_[8]_1024_Temperate_";
  const char* maps[] = {"Noisemap", "Heightmap", "Embossmap", "Climatemap", "Mergemap", "Nightmap", "Ringmap"};
  // The ring map is written last: once it reads whole, all are there.
  ASSERT_NE(WaitForImage(state, "Ringmap.png"), nullptr) << Log();
  for (const char* map : maps) {
    const auto files = Outputs(state, std::string(map) + ".png");
    ASSERT_EQ(files.size(), 1u) << map;
    const platform::PixmapPtr image = platform::LoadPixmap(files[0].string());
    ASSERT_NE(image, nullptr) << files[0];
    if (std::string(map) == "Ringmap") continue;
    EXPECT_EQ(image->Width(), 1024) << map;
    EXPECT_EQ(image->Height(), 512) << map;
  }
  // The byte maps are grey.
  const platform::PixmapPtr height = platform::LoadPixmap(Outputs(state, "Heightmap.png")[0].string());
  for (int x = 0; x < 1024; x += 97) {
    const uint32_t p = height->ReadPixel(x, 256);
    EXPECT_EQ((p >> 16) & 255, p & 255);
    EXPECT_EQ((p >> 8) & 255, p & 255);
  }

  // "4" is the Screenshot menu's 1024 x 768: a picture of the planet
  // without minimap or overlay.
  ASSERT_NO_FATAL_FAILURE(Key("4"));
  const platform::PixmapPtr shot = WaitForImage(state + "Screenshot_1024x768_", ".png");
  ASSERT_NE(shot, nullptr) << Log();
  EXPECT_EQ(shot->Width(), 1024);
  EXPECT_EQ(shot->Height(), 768);
  int ocean = 0;
  for (int y = 284; y < 484; ++y) {
    for (int x = 412; x < 612; ++x) ocean += Ocean(shot->ReadPixel(x, y) & 0xFFFFFFu) ? 1 : 0;
  }
  EXPECT_GT(ocean, 40000 / 20) << "the planet fills the middle of the shot";
  int see_through = 0;
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) see_through += (shot->ReadPixel(x, y) >> 24) != 255u;
  }
  EXPECT_EQ(see_through, 0) << "a picture of the screen is opaque, clouds included";

  EXPECT_EQ(run_.EndWith([&] { x_.RequestClose(window_); }), 0) << Log();
}

TEST_F(OrbiscapeRun, AfterAScreenshotAndAResizeTheOverlayLinesStand15PixelsApart) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  // The screenshot leaves the 2D layer at the canvas's size; then the
  // window grows.
  ASSERT_NO_FATAL_FAILURE(Key("4"));
  ASSERT_NE(WaitForImage("Screenshot_1024x768_", ".png"), nullptr) << Log();
  const int old_width = width_;
  // Moved to the corner first: pixels off the screen cannot be read back.
  const std::string id = std::to_string(window_);
  ASSERT_TRUE(run_.Xdotool("windowmove " + id + " 0 0 windowsize " + id + " 1250 950"));
  ASSERT_TRUE(WaitFor([&] { return (canvas_ = x_.Canvas(window_, &width_, &height_)) != 0 && width_ > old_width + 200; },
                      std::chrono::seconds(60)))
      << "the canvas did not grow";
  // The overlay's pixels: what changes in the top-left corner when it goes,
  // from a frame drawn at the new size. Until the program draws one, the
  // grown canvas holds the last frame in its top-left corner, with the
  // minimap short of the new right edge.
  std::vector<uint32_t> with;
  ASSERT_TRUE(WaitFor([&] { return MinimapShown(with = Canvas()); }, std::chrono::seconds(60)))
      << "no frame drawn at the new size\n"
      << Log();
  ASSERT_NO_FATAL_FAILURE(Key("i"));
  ASSERT_TRUE(WaitFor([&] { return WhiteText() < 100; }, std::chrono::seconds(60)));
  const std::vector<uint32_t> without = Canvas();
  ASSERT_EQ(with.size(), static_cast<size_t>(width_) * height_);
  ASSERT_EQ(without.size(), with.size());
  // Each line is a band of rows with overlay pixels, the bands parted by
  // blank rows; their first rows stand 15 apart from about y = 5 on (the
  // canvas is one pixel taller than the view drawn in it).
  std::vector<int> tops;
  bool last_had = false;
  for (int y = 0; y < 350 && y < height_; ++y) {
    bool has = false;
    for (int x = 0; x < 320 && x < width_; ++x) {
      const size_t i = static_cast<size_t>(y) * width_ + x;
      has = has || with[i] != without[i];
    }
    if (has && !last_had) tops.push_back(y);
    last_had = has;
  }
  ASSERT_EQ(tops.size(), 11u) << "lines overlap or are missing";
  EXPECT_GE(tops[0], 5);
  EXPECT_LE(tops[0], 5 + 5);
  for (size_t n = 1; n < tops.size(); ++n) EXPECT_EQ(tops[n] - tops[n - 1], 15) << "line " << n;
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

TEST_F(OrbiscapeRun, KeysPressedWhileItIsBusyAreAllCarriedOut) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  ASSERT_GT(WhiteText(), 1000);
  ASSERT_TRUE(MinimapShown());
  // SPACE starts a new planet; I (overlay off) and Q (minimap off) come
  // while it is being made.
  ASSERT_NO_FATAL_FAILURE(Key("space i q"));
  EXPECT_TRUE(WaitFor([&] { return WhiteText() < 100 && !MinimapShown(); }, std::chrono::seconds(120)))
      << "overlay " << WhiteText() << ", minimap " << MinimapShown();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

TEST_F(OrbiscapeRun, KeysGoToAnOpenMenuAndTheHotKeysActAgainOnceItIsClosed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());

  // Esc closes the File menu, and the program goes on.
  ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
  ASSERT_NO_FATAL_FAILURE(Type("Escape"));
  ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("Esc did not close the File menu"));

  // E and SPACE in the Presets menu export nothing and make no new planet,
  // RETURN in the File menu takes no screenshot; GTK's menu bar takes the
  // first SPACE or RETURN in a menu with nothing highlighted to highlight
  // its first item, and Esc closes the menu.
  ASSERT_NO_FATAL_FAILURE(OpenMenu(true));
  ASSERT_NO_FATAL_FAILURE(Type("e space"));
  ASSERT_NO_FATAL_FAILURE(Type("Escape"));
  ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("Esc did not close the Presets menu"));
  ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
  ASSERT_NO_FATAL_FAILURE(Type("Return"));
  ASSERT_NO_FATAL_FAILURE(Type("Escape"));
  ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("Esc did not close the File menu"));
  // Then "4", the hot key of a screenshot size, acts again: its picture,
  // taken after whatever those keys had queued, is the only file and shows
  // the start planet (seed 7).
  ASSERT_NO_FATAL_FAILURE(Key("4"));
  ASSERT_NE(WaitForImage("Screenshot_1024x768_", ".png"), nullptr) << Log();
  EXPECT_EQ(Outputs("_[7]_1024_Temperate_Screenshot_1024x768_", ".png").size(), 1u) << "SPACE acted behind the menu";
  EXPECT_EQ(Outputs("", "").size(), 1u) << "E or RETURN acted behind the menu";

  // RETURN picks the highlighted item: the second preset.
  ASSERT_NO_FATAL_FAILURE(OpenMenu(true));
  ASSERT_NO_FATAL_FAILURE(Type("Down Down Return"));
  ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("RETURN did not close the Presets menu"));
  ASSERT_NO_FATAL_FAILURE(Key("4"));
  EXPECT_TRUE(WaitFor([&] { return Outputs("_Arid_Screenshot_1024x768_", ".png").size() == 1; },
                      std::chrono::seconds(120)))
      << "no screenshot of the preset picked with RETURN\n"
      << Log();

  // Esc with no menu open still ends the program.
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

// A key held as a menu opens is let go: the menu takes its release. A key
// still held as the menu closes goes on repeating, yet acts only once it is
// pressed again.
TEST_F(OrbiscapeRun, AKeyHeldAsAMenuOpensIsLetGoAndOneHeldThroughItsCloseActsOnlyWhenPressedAgain) {
  // Planet and clouds without a turn of their own: the view stands still
  // until Left or Right turns the planet.
  {
    std::ifstream in(fs::path(ORBISCAPE_BIN_DIR) / "config/presets.ini");
    std::string presets, line;
    while (std::getline(in, line)) {
      for (const std::string key : {"PlanetRotationSpeed=", "CloudRotationSpeed="}) {
        if (line.rfind(key, 0) == 0) line = key + "0.0";
      }
      presets += line + "\n";
    }
    std::ofstream(TakeDataFile("config/presets.ini")) << presets;
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  ASSERT_NO_FATAL_FAILURE(Key("i"));
  ASSERT_TRUE(WaitFor([&] { return WhiteText() < 100; }, std::chrono::seconds(60))) << "the overlay stays";
  const auto xdotool = [&](const std::string& command) {
    ASSERT_TRUE(run_.Xdotool(command)) << "xdotool " << command;
  };
  const std::string middle = "mousemove --window " + std::to_string(canvas_) + " " + std::to_string(width_ / 2) + " " +
                             std::to_string(height_ / 2);
  ASSERT_NO_FATAL_FAILURE(xdotool(middle + " click 1"));  // the canvas takes the keyboard
  std::vector<uint32_t> still = WaitForStill();
  ASSERT_FALSE(still.empty()) << "the view does not stand still";

  // Left turns the planet. It goes up while File is open (its repeats move
  // through the menus meanwhile), and Esc closes the menu: the planet comes
  // to rest and stays.
  ASSERT_NO_FATAL_FAILURE(xdotool("keydown Left"));
  EXPECT_TRUE(WaitFor([&] { return ChangedShare(still, Canvas()) > 0.01; }, std::chrono::seconds(60)))
      << "Left does not turn the planet";
  ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
  ASSERT_NO_FATAL_FAILURE(xdotool("keyup Left"));
  ASSERT_NO_FATAL_FAILURE(Type("Escape"));
  ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("Esc did not close the menu"));
  still = WaitForStill();
  ASSERT_FALSE(still.empty()) << "the planet turns on: Left stays held";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(ChangedShare(still, Canvas()), 0.0) << "the planet turns again";

  // I, held as a click on the canvas closes the menu, repeats: the overlay
  // stays off until I is pressed again. GTK takes a click that comes right
  // after the one that opened the menu as part of that one: clicked again
  // until the menu closes.
  ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
  ASSERT_NO_FATAL_FAILURE(xdotool("keydown i"));
  ASSERT_TRUE(WaitFor(
      [&] {
        if (MenuHeight() == 0) return true;
        run_.Xdotool(middle + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return false;
      },
      std::chrono::seconds(60)))
      << "a click on the canvas does not close the menu";
  int shown = 0;
  for (int look = 0; look < 10; ++look) {
    shown += WhiteText() >= 100 ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(shown, 0) << "I held through the close switches the overlay";
  ASSERT_NO_FATAL_FAILURE(xdotool("keyup i"));
  ASSERT_NO_FATAL_FAILURE(Key("i"));
  EXPECT_TRUE(WaitFor([&] { return WhiteText() > 1000; }, std::chrono::seconds(60))) << "I pressed again does nothing";
  ASSERT_NO_FATAL_FAILURE(Key("i"));
  ASSERT_TRUE(WaitFor([&] { return WhiteText() < 100; }, std::chrono::seconds(60)));

  // Flight mode: the camera flies while the left button is held, toward
  // the planet with Up, which then covers more of the view. Up goes up
  // while File is open; with the button held again in the middle of the
  // view the camera stays where it is, but for a slight turn.
  ASSERT_NO_FATAL_FAILURE(Key("f"));
  ASSERT_NO_FATAL_FAILURE(xdotool(middle));
  still = WaitForStill();
  ASSERT_FALSE(still.empty());
  const double far = OceanShare(still);
  ASSERT_NO_FATAL_FAILURE(xdotool("mousedown 1 keydown Up"));
  EXPECT_TRUE(WaitFor([&] { return OceanShare(Canvas()) > far * 1.2; }, std::chrono::seconds(60)))
      << "Up does not fly the camera toward the planet";
  // Once the camera stops, the canvas has let the pointer go.
  ASSERT_NO_FATAL_FAILURE(xdotool("mouseup 1"));
  still = WaitForStill();
  ASSERT_FALSE(still.empty()) << "the camera flies on without the button";
  const double near = OceanShare(still);
  ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
  ASSERT_NO_FATAL_FAILURE(xdotool("keyup Up"));
  ASSERT_NO_FATAL_FAILURE(Type("Escape"));
  ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("Esc did not close the menu"));
  ASSERT_NO_FATAL_FAILURE(xdotool(middle + " mousedown 1"));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double held = OceanShare(Canvas());
  ASSERT_NO_FATAL_FAILURE(xdotool("mouseup 1"));
  EXPECT_LT(held, near * 1.05) << "the camera flies on toward the planet: Up stays held";

  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

// A key whose release goes to a message box - Return, which picks About
// from the Help menu - acts on its next press, whether the box is closed
// with Esc or with its button. Without a window manager the main window
// keeps the X focus meanwhile and never loses the keyboard.
TEST_F(OrbiscapeRun, AKeyReleasedInTheAboutBoxActsOnItsNextPress) {
  // Return is held until the box shows, however long that takes: held
  // keys do not repeat on this server.
  ASSERT_NO_FATAL_FAILURE(Start("-ardelay 600000"));
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  const std::string middle = "mousemove --window " + std::to_string(canvas_) + " " + std::to_string(width_ / 2) + " " +
                             std::to_string(height_ / 2);
  ASSERT_TRUE(run_.Xdotool(middle + " click 1")) << "the canvas does not take the keyboard";
  size_t shots = 0;
  for (const bool by_button : {false, true}) {
    SCOPED_TRACE(by_button ? "the About box closed with its button" : "the About box closed with Esc");
    // Help, the last menu of the bar, is Left of File; About is its one item.
    ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
    int height = 0;
    const Window file = x_.OpenMenu(window_, &height);
    ASSERT_NO_FATAL_FAILURE(Type("Left"));
    ASSERT_TRUE(WaitFor(
        [&] {
          const Window menu = x_.OpenMenu(window_, &height);
          return menu != 0 && menu != file;
        },
        std::chrono::seconds(60)))
        << "no Help menu";
    ASSERT_NO_FATAL_FAILURE(Type("Down"));
    ASSERT_TRUE(run_.Xdotool("keydown Return"));
    Window box = 0;
    int box_width = 0, box_height = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = x_.OpenDialog(window_, &box_width, &box_height)) != 0; },
                        std::chrono::seconds(60)))
        << "no About box\n"
        << Log();
    ASSERT_TRUE(run_.Xdotool("keyup Return"));
    if (by_button) {
      // Its OK button spans the box's foot.
      ASSERT_TRUE(run_.Xdotool("mousemove --window " + std::to_string(box) + " " + std::to_string(box_width / 2) +
                               " " + std::to_string(box_height - 18) + " click 1"));
    } else {
      ASSERT_NO_FATAL_FAILURE(Type("Escape"));
    }
    ASSERT_TRUE(WaitFor([&] { return x_.OpenDialog(window_, &box_width, &box_height) == 0; },
                        std::chrono::seconds(60)))
        << "the About box stays";
    // One press of Return over the canvas takes a screenshot.
    ASSERT_TRUE(run_.Xdotool(middle));
    ASSERT_NO_FATAL_FAILURE(Type("Return"));
    ++shots;
    EXPECT_TRUE(
        WaitFor([&] { return Outputs("_Screenshot_", ".png").size() == shots; }, std::chrono::seconds(120)))
        << "Return once after the About box takes no screenshot; the files of output/:\n"
        << OutputListing() << "the program's output:\n"
        << Log();
  }
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

// A key pressed right after the Esc that closes a menu - a fast typist's
// overlap - acts, however late the program gets round to the close: only
// the keys down as the menu closed are held over.
TEST_F(OrbiscapeRun, AKeyPressedRightAfterTheEscThatClosesAMenuActs) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  ASSERT_GT(WhiteText(), 1000);
  for (int attempt = 1; attempt <= 4; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const bool shown = WhiteText() > 1000;
    ASSERT_NO_FATAL_FAILURE(OpenMenu(false));
    ASSERT_TRUE(run_.Xdotool("key --delay 0 Escape keydown i sleep 0.1 keyup i"));
    ASSERT_NO_FATAL_FAILURE(WaitForMenuClosed("Esc did not close the menu"));
    EXPECT_TRUE(WaitFor([&] { return shown ? WhiteText() < 100 : WhiteText() > 1000; }, std::chrono::seconds(60)))
        << "I right after Esc does not switch the overlay " << (shown ? "off" : "on") << ": " << WhiteText()
        << " white pixels where its text stands";
  }
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

TEST_F(OrbiscapeRun, MissingAndBrokenImagesLeaveTheSkyDarkAndAreSaidOnce) {
  BreakSkyAndCloudImages();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  // The sky stays dark around the planet, so the overlay's white text reads
  // on it, and the minimap shows no cloud blob.
  const auto bright = [](uint32_t p) { return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) >= 600; };
  const std::vector<uint32_t> view = Canvas();
  EXPECT_LT(Share(view, 0, 0, width_, height_, bright), 0.05);
  EXPECT_LT(Share(view, 300, 170, 100, 100, bright), 0.05) << "beside the overlay";
  EXPECT_GT(WhiteText(), 1000);
  EXPECT_LT(Share(view, width_ - 320, 0, 320, 160, bright), 0.05) << "in the minimap";
  // A new planet loads its clouds again: each missing or broken image is
  // said once.
  ASSERT_NO_FATAL_FAILURE(Key("space"));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
  const std::string log = Log();
  // A missing image is said by its bare name, a broken one by its path and
  // the decoder's reason.
  for (const std::string line : {"ERROR: Cannot find texture: stars.png\n", "ERROR: Cannot find texture: milkyway.jpg\n",
                                 "ERROR: Cannot read textures/clouds/clouds1.png: not a complete PNG image\n"}) {
    ExpectSaidOnce(log, line);
  }
}

TEST_F(OrbiscapeRun, ExportAndScreenshotIntoAnOutputThatIsAFileSayTheirErrorsAndTheProgramGoesOn) {
  { std::ofstream(folder_ / "output") << "in the way"; }
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());

  ASSERT_NO_FATAL_FAILURE(ExpectExportFails("Not a directory"));
  ASSERT_NO_FATAL_FAILURE(Key("4"));
  EXPECT_TRUE(WaitFor(
      [&] {
        const size_t shot = Log().find(kWriteError + "Screenshot_1024x768_");
        return shot != std::string::npos && Log().find(".png: Not a directory\n", shot) != std::string::npos;
      },
                      std::chrono::seconds(120)))
      << Log();
  EXPECT_EQ(ReadFile(folder_ / "output"), "in the way");

  ExpectPlanetAfterFailures();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

// Where the program's folder may not be written (an ordinary user's
// installation), output/ cannot be made: each export and each screenshot
// says why once, where the user looks, tries no file and writes nowhere
// else, and the program goes on.
TEST_F(OrbiscapeRun, ExportAndScreenshotWhereOutputCannotBeMadeSayWhyOnceAndTheProgramGoesOn) {
  ASSERT_NO_FATAL_FAILURE(RunAsOrdinaryUser());
  // The logs of the program and of the status bar's sample, made while the
  // folder is open.
  for (const char* log : {"log.txt", "sample.txt"}) std::ofstream(folder_ / log).close();
  fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::vector<std::string> before = Entries(folder_);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());

  const std::string line = "ERROR: Cannot create output/: Permission denied";
  const auto said = [&] {
    const std::string log = Log();
    size_t count = 0;
    for (size_t at = log.find(line + "\n"); at != std::string::npos; at = log.find(line + "\n", at + 1)) ++count;
    return count;
  };
  ASSERT_NO_FATAL_FAILURE(Key("e"));
  EXPECT_TRUE(WaitFor([&] { return said() > 0; }, std::chrono::seconds(120))) << Log();
  ASSERT_NO_FATAL_FAILURE(ExpectStatusBar(line));
  ExpectSaidOnce(Log(), line + "\n");
  // The screenshot says it again, once.
  ASSERT_NO_FATAL_FAILURE(Key("4"));
  EXPECT_TRUE(WaitFor([&] { return said() > 1; }, std::chrono::seconds(120))) << Log();
  EXPECT_EQ(Log().find("Cannot write"), std::string::npos) << "a file was tried\n" << Log();
  EXPECT_EQ(Entries(folder_), before) << "something was written beside the program";

  ExpectPlanetAfterFailures();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
  EXPECT_EQ(said(), 2u) << Log();
}

// Under a file-size limit (ulimit -f) smaller than every map, an export
// fails as on a full disk: each map's error line, no file and no temporary
// file in output/, and the program goes on - the limit's signal does not
// end it.
TEST_F(OrbiscapeRun, AnExportPastAFileSizeLimitSaysFileTooLargeAndTheProgramGoesOn) {
  run_.LimitFileSize(2);  // 1 or 2 KiB, as the shell counts
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());

  ASSERT_NO_FATAL_FAILURE(ExpectExportFails("File too large"));
  EXPECT_TRUE(Outputs("", "").empty()) << "a map or a temporary file is left in output/";
  // The first failure stays where the user looks.
  ASSERT_NO_FATAL_FAILURE(ExpectStatusBar(kWriteError + "Noisemap.png: File too large"));
  EXPECT_TRUE(WaitFor([&] { return OceanShare(Canvas()) > 0.03; }, std::chrono::seconds(60)))
      << "no planet in the canvas after the failures\n"
      << Log();
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

TEST_F(OrbiscapeRun, DamagedDataFilesAreSaidOnceAndTheProgramGoesOn) {
  // Before, the FIFO blocked the program at start for ever and the rest
  // was silent; later the huge cloud image ended it with std::bad_alloc.
  ASSERT_NO_FATAL_FAILURE(DamageDataFiles());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  ASSERT_NO_FATAL_FAILURE(Key("space"));  // reads the climate map and the glow again
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
  const std::string log = Log();
  for (const std::string line : {"ERROR: Cannot read icons/toolbar.png: not a complete PNG image\n",
                                 "ERROR: Cannot read icons/menu.png: No such file or directory\n",
                                 "ERROR: Cannot read maps/1024/climate1.raw: only 1000 of 524288 bytes\n",
                                 "ERROR: Cannot read textures/other/glow.png: not a regular file\n",
                                 "ERROR: Cannot read textures/clouds/clouds1.png: larger than 2304 MiB, more than "
                                 "a PNG image of 16384 x 16384 pixels needs\n"}) {
    ExpectSaidOnce(log, line);
  }
}

// A texture that is there but does not open is named with its folder and
// the reason, on standard error and (the start's only fault) on the status
// bar; only a name with nothing at it is a texture not found.
TEST_F(OrbiscapeRun, ATextureInTheWayIsSaidWithItsFolderAndWhy) {
  ASSERT_NO_FATAL_FAILURE(RunAsOrdinaryUser());  // who may not read every file
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string line;
  } cases[] = {
      {"a folder", [](const fs::path& sun) { fs::create_directory(sun); },
       "ERROR: Cannot read textures/other/sun.png: Is a directory"},
      {"a link to a device", [](const fs::path& sun) { fs::create_symlink("/dev/null", sun); },
       "ERROR: Cannot read textures/other/sun.png: not a regular file"},
      {"a file the user may not read",
       [](const fs::path& sun) {
         fs::copy_file(fs::path(ORBISCAPE_BIN_DIR) / "textures/other/sun.png", sun);
         fs::permissions(sun, fs::perms::none);
       },
       "ERROR: Cannot read textures/other/sun.png: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkData();
    c.make(TakeDataFile("textures/other/sun.png"));
    std::string log;
    ASSERT_NO_FATAL_FAILURE(RunShowingOnTheStatusBar(c.line, &log));
    ExpectSaidOnce(log, c.line + "\n");
    EXPECT_EQ(log.find("Cannot find texture"), std::string::npos) << log;
  }
}

TEST_F(OrbiscapeRun, TheFirstFaultOfTheStartShowsOnTheStatusBarAndEveryFaultOnStandardError) {
  const std::string kPresetsNoise =
      "ERROR: Cannot read config/presets.ini: not a text file, using the built-in defaults";
  const std::string kMaskNoise = "ERROR: Cannot read textures/masks/mask3.png: not a PNG, JPEG or BMP image";
  const struct {
    const char* what;
    std::function<void()> damage;
    std::string status;              // the first fault, said on the status bar
    std::vector<std::string> lines;  // every fault, each said once on standard error
  } cases[] = {
      // Read for the first planet's images before the window stands; the
      // mask (the built-in "Temperate" one) fails after.
      {"presets.ini and mask3.png random bytes",
       [&] {
         std::ofstream(TakeDataFile("config/presets.ini"), std::ios::binary) << Noise(4096);
         std::ofstream(TakeDataFile("textures/masks/mask3.png"), std::ios::binary) << Noise(4096);
       },
       kPresetsNoise, {kPresetsNoise, kMaskNoise}},
      {"no presets.ini", [&] { TakeDataFile("config/presets.ini"); },
       "ERROR: Cannot read config/presets.ini: No such file or directory, using the built-in defaults",
       {"ERROR: Cannot read config/presets.ini: No such file or directory, using the built-in defaults"}},
      // Before, reserving its size ended the program with std::bad_alloc.
      {"a 200 GB presets.ini",
       [&] {
         const fs::path presets = TakeDataFile("config/presets.ini");
         std::ofstream(presets, std::ios::binary) << "[Default]\n";
         fs::resize_file(presets, uint64_t{200} << 30);
       },
       "ERROR: Cannot read config/presets.ini: larger than 16 MiB, using the built-in defaults",
       {"ERROR: Cannot read config/presets.ini: larger than 16 MiB, using the built-in defaults"}},
      // The sky is loaded before the planet's mask.
      {"milkyway.jpg cut short and mask3.png random bytes",
       [&] {
         Truncate("textures/milkyway/milkyway.jpg", 5000);
         std::ofstream(TakeDataFile("textures/masks/mask3.png"), std::ios::binary) << Noise(4096);
       },
       "ERROR: Cannot read textures/milkyway/milkyway.jpg: not a complete JPEG image",
       {"ERROR: Cannot read textures/milkyway/milkyway.jpg: not a complete JPEG image", kMaskNoise}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkData();
    c.damage();
    std::string log;
    ASSERT_NO_FATAL_FAILURE(RunShowingOnTheStatusBar(c.status, &log));
    for (const std::string& line : c.lines) ExpectSaidOnce(log, line + "\n");
  }
}

TEST_F(OrbiscapeRun, AScreenshotWhoseNameAnEarlierRunTookGetsTheNextCopysNameAndSaysIt) {
  // Every run draws the same number for its first shot of the start planet.
  const std::string earlier = "output/Lave_[7]_1024_Temperate_Screenshot_1920x1200_2356.png";
  fs::create_directory(folder_ / "output");
  std::ofstream(folder_ / earlier, std::ios::binary) << "an earlier run's screenshot";
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  ASSERT_NO_FATAL_FAILURE(Key("Return"));
  // Read from the key on, while the program takes the shot and then lays
  // out its window again.
  ASSERT_NO_FATAL_FAILURE(ExpectStatusBar("Saved output/Lave_[7]_1024_Temperate_Screenshot_1920x1200_2356-2.png"));
  const platform::PixmapPtr shot = WaitForImage("_2356-2", ".png");
  ASSERT_NE(shot, nullptr) << Log();
  EXPECT_EQ(shot->Width(), 1920);
  EXPECT_EQ(ReadFile(folder_ / earlier), "an earlier run's screenshot");
  EXPECT_EQ(run_.EndWith([&] { run_.SendKey(window_, "Escape"); }), 0) << Log();
}

TEST_F(OrbiscapeRun, RunsWithoutItsIconsAndEndsOnTheTerminateSignal) {
  RemoveIcons();  // no toolbar buttons, no menu pictures; the rest works
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  ASSERT_NO_FATAL_FAILURE(WaitForPlanet());
  // The keys of the missing toolbar's buttons still act.
  ASSERT_NO_FATAL_FAILURE(Key("e"));
  ASSERT_NO_FATAL_FAILURE(ExpectStatusBar("Saved 7 maps to output/"));
  EXPECT_EQ(Outputs("Lave_[7]_1024_Temperate_", ".png").size(), 7u);
  EXPECT_EQ(run_.EndWith([&] { ::kill(run_.Pid(), SIGTERM); }), 0) << Log();
}

// Without an X display, or on one without OpenGL (GLX), it says why on
// standard error, every line under its own name, and ends with status 1.
TEST(OrbiscapeStart, WithoutADisplayOrOpenGLItSaysWhyUnderItsOwnName) {
  if (const std::string missing = OwnServerProgram::MissingTools(); !missing.empty()) {
    SKIP_OR_FAIL_WITHOUT_GL() << "needed to run Orbiscape, missing: " << missing;
  }
  const struct {
    const char* what;
    std::string run;  // what the program is started with
    std::string why;  // the start of its last line
  } cases[] = {
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY",
       "Orbiscape: cannot start the GUI toolkit (is an X display available?)"},
      {"an X server without GLX", std::string("'") + ORBISCAPE_WITH_XVFB + "' -s '" + kScreen + " -extension GLX'",
       "Orbiscape: cannot make the 3D canvas: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path log = fs::temp_directory_path() / ("orbiscape_start_" + std::to_string(::getpid()));
    const int status = RunCommand(c.run + " '" ORBISCAPE_BIN_DIR "/Orbiscape' > '" + log.string() + "' 2>&1");
    const std::string said = ReadText(log);
    fs::remove(log);
    EXPECT_EQ(status, 1) << said;
    std::string last;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line); last = line) {
      EXPECT_EQ(line.rfind("Orbiscape: ", 0), 0u) << said;
    }
    EXPECT_EQ(last.rfind(c.why, 0), 0u) << said;
  }
}

}  // namespace
