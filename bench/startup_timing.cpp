// Start-up times that only a fresh process shows, measured under an X
// server (run it with xvfb-run):
//
// 1. planetview and Orbiscape from their start to their first frame: each
//    program is started from the build's bin folder, and the time runs from
//    the spawn until its 3D view shows the planet (the middle of the view lit
//    and varied), seen by reading the window back every few milliseconds.
// 2. The first new planets of a fresh process: a child process makes the
//    viewer's world in a hidden window (the start planet, as planetview
//    does, its images decoded ahead while the graphics open) and then times
//    new planets (next seed, new base maps) one by one at level 1024, the
//    first against the later ones.
//
// Usage: startup_timing [runs]   (default 5 runs of each)

#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/commands.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "generator/planet.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/test_context.h"
#include "program_window.h"
#include "viewer_scene.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The view shows a planet: a lit patch of many colours somewhere (a window
// not drawn yet is black or one plain colour; where the planet stands
// depends on where the pointer was).
bool ShowsPlanet(const std::vector<uint32_t>& pixels, int width, int height) {
  if (pixels.size() != static_cast<size_t>(width) * height) return false;
  std::vector<uint32_t> seen;
  int lit = 0;
  for (int y = 0; y < height; y += 4) {
    for (int x = 0; x < width; x += 4) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 150) ++lit;
      if (seen.size() < 16 && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    }
  }
  return lit >= 200 && seen.size() >= 16;
}

// Milliseconds from the spawn of `program` (in the bin folder) to its first
// frame with a planet, or -1 when none came within a minute. The program is
// ended afterwards.
double TimeToFirstFrame(const std::string& program, const std::string& title) {
  ProgramWindow x;
  if (!x.Connected()) return -1;
  const std::string path = std::string(ORBISCAPE_BIN_DIR) + "/" + program;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const bool spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return -1;

  double ms = -1;
  Window top = 0, view = 0;
  int width = 0, height = 0;
  while (MsSince(start) < 60000 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
    if (!top) top = x.Find(pid, title);
    if (top && !view) {
      // Orbiscape draws into a canvas window inside its top-level window,
      // planetview into the top-level window itself.
      view = x.Canvas(top, &width, &height);
      if (!view && program == "planetview") {
        view = top;
        width = 1024;
        height = 600;
      }
      if (width < 200 || height < 100) view = 0;  // not laid out yet
    }
    if (view && ShowsPlanet(x.Grab(view, width, height), width, height)) {
      ms = MsSince(start);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  x.Disconnect();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return ms;
}

// In a fresh child process: the viewer's world in a hidden window, then
// `count` new planets at level 1024; prints the milliseconds of each on one
// line. Returns the child's exit status.
int FirstPlanets(int count) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  // As planetview: the images decode on workers while the graphics open.
  if (!platform::ChangeDir(ORBISCAPE_BIN_DIR)) std::_Exit(1);
  const Clock::time_point process_start = Clock::now();
  PrefetchViewerImages();
  std::string why;
  auto window = platform::MakeHiddenContext(1024, 600, &why);
  if (!window) {
    std::fprintf(stderr, "no OpenGL context: %s\n", why.c_str());
    std::_Exit(1);
  }
  InitEngine();
  TGlobal::width = 1024;
  TGlobal::height = 600;
  if (TGlobal::GraphicsInit() != 0) std::_Exit(1);
  Clock::time_point start = Clock::now();
  PrepareViewerWorld();
  CreateViewerScene();
  RenderWorld();
  glFinish();
  std::printf("  start-up %6.1f ms (%6.1f ms with the graphics); new planets:", MsSince(start),
              MsSince(process_start));
  TPlanet& planet = *CurrentPlanet;
  for (int i = 0; i < count; ++i) {
    start = Clock::now();
    planet.Seed = platform::WrapAdd(planet.Seed, 1);
    planet.Update(1);
    glFinish();
    std::printf(" %6.1f", MsSince(start));
  }
  std::printf("\n");
  std::fflush(stdout);
  std::_Exit(0);
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty() || ms.front() < 0) {
    std::printf("%-12s no first frame seen\n", what);
    return;
  }
  std::printf("%-12s first frame after min %.0f ms, median %.0f ms, max %.0f ms (%zu runs)\n", what, ms.front(),
              ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (!XOpenDisplay(nullptr)) {
    std::fprintf(stderr, "no X display (run under xvfb-run)\n");
    return 1;
  }
  std::vector<double> viewer, app;
  for (int i = 0; i < runs; ++i) {
    viewer.push_back(TimeToFirstFrame("planetview", "planetview"));
    app.push_back(TimeToFirstFrame("Orbiscape", "Orbiscape 1.0"));
  }
  Report("planetview", viewer);
  Report("Orbiscape", app);

  std::printf("Fresh processes, viewer world and new planets at level 1024 (ms):\n");
  for (int i = 0; i < runs; ++i) {
    if (FirstPlanets(6) != 0) return 1;
  }
  return 0;
}
