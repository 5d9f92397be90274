// The planet on screen: a whole TPlanet::Update (maps and textures) at each
// detail level, as the viewer makes it (no name filters) and as the main
// program does (the graphics set-up's filter adds mipmaps); a new planet
// (next seed, new base maps); the yardstick of both, a plain loop doing the
// map build's per-pixel passes at 2048 x 1024 (BM_PlainMapLoop); and one frame of the viewer's scene at
// 1024 x 600 without pacing, whole and with groups of objects hidden, with
// the CPU time of all the process's threads (the software renderer's
// included) per frame. Needs an X display (xvfb-run) for the hidden window,
// and runs in the build's bin folder for the data.

#include <benchmark/benchmark.h>

#include <ctime>
#include <iostream>
#include <string>

#include "engine/commands.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "generator/engine_planet_scene.h"
#include "generator/option_switches.h"
#include "generator/planet.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/test_context.h"
#include "plain_map_loop.h"
#include "viewer_scene.h"

namespace {

std::shared_ptr<platform::GraphicsWindow> g_window;

// CPU time of the whole process in milliseconds.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One planet per filter setting, made once.
std::shared_ptr<TPlanet> g_planets[2];

std::shared_ptr<TPlanet> PlanetFor(bool mipmaps) {
  auto& planet = g_planets[mipmaps ? 1 : 0];
  ClearTextureFilters();
  if (mipmaps) TextureFilter("", 9);
  if (!planet) {
    planet = std::make_shared<TPlanet>();
    planet->Scene = std::make_shared<EnginePlanetScene>();
    planet->Seed = 7;
    planet->LOD = 1024;
    planet->Generate();
    planet->LoadPreset("Temperate", 0);
  }
  return planet;
}

// Update(0) of the start planet at a level; mipmaps 1 as in the main program.
void BM_PlanetUpdate(benchmark::State& state) {
  const auto planet = PlanetFor(state.range(1) != 0);
  planet->LOD = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    planet->Update(0);
    glFinish();  // the uploads are done, not just queued
  }
}
BENCHMARK(BM_PlanetUpdate)
    ->ArgNames({"lod", "mipmaps"})
    ->ArgsProduct({{512, 1024, 2048}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Space in the viewer: the next seed with new base maps.
void BM_NewPlanet(benchmark::State& state) {
  const auto planet = PlanetFor(state.range(1) != 0);
  planet->LOD = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    planet->Seed = platform::WrapAdd(planet->Seed, 1);
    planet->Update(1);
    glFinish();
  }
}
BENCHMARK(BM_NewPlanet)
    ->ArgNames({"lod", "mipmaps"})
    ->ArgsProduct({{512, 1024, 2048}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The per-pixel passes written the simplest way over buffers made once, for
// the start planet's preset at level 2048 (maps only); checked first to give
// that planet's maps byte for byte.
void BM_PlainMapLoop(benchmark::State& state) {
  TPlanet p;
  p.Seed = 7;
  p.LOD = 2048;
  p.LoadPreset("Temperate", 0);
  TimePlainMapLoop(state, p);
}
BENCHMARK(BM_PlainMapLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The viewer's start-up and scene, made once (after the planets above, so
// the filters are cleared again by the start-up).
void ViewerScene() {
  static bool made = false;
  if (made) return;
  // The update benchmarks' planets stay out of the picture.
  for (const auto& planet : g_planets) {
    if (!planet) continue;
    HideEntity(planet->PlanetPivot);
    HideEntity(planet->PlanetRings);
  }
  PrepareViewerWorld();
  CreateViewerScene();
  CurrentPlanet->RingStatus = 1;  // every layer on
  made = true;
}

// One unpaced frame of planetview's scene: camera update, render, flip.
// Argument: groups hidden (1 background, 2 the planet with everything on
// it, 4 clouds and their shadow, 8 atmosphere and glows, 16 rings); 0 is
// the whole scene.
void BM_ViewerFrame(benchmark::State& state) {
  ViewerScene();
  TPlanet& p = *CurrentPlanet;
  const int hide = static_cast<int>(state.range(0));
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    UpdateViewerCamera(p);
    if (hide & 1) HideEntity(BackgroundPivot);
    if (hide & 2) HideEntity(p.Planet);
    if (hide & 4) HideEntity(p.PlanetClouds), HideEntity(p.CloudShadow);
    if (hide & 8) HideEntity(p.Atmosphere), HideEntity(p.PlanetGlow1), HideEntity(p.PlanetGlow2);
    if (hide & 16) HideEntity(p.PlanetRings);
    RenderWorld();
    g_window->Flip(false);
    glFinish();
    ShowEntity(BackgroundPivot);
    ShowEntity(p.Planet);
    p.FastUpdate();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpu) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewerFrame)
    ->ArgName("hidden")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(31)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string why;
  g_window = platform::MakeHiddenContext(1024, 600, &why);
  if (!g_window) {
    std::cerr << "no OpenGL context: " << why << std::endl;
    return 1;
  }
  InitEngine();
  TGlobal::width = 1024;
  TGlobal::height = 600;
  if (TGlobal::GraphicsInit() != 0 || !platform::ChangeDir(ORBISCAPE_BIN_DIR)) return 1;
  CreateOptionFlags();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
