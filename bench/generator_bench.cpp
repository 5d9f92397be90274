// Time of each planet map pass and of the whole map build (noise through
// night and ring maps) at LOD 512, 1024 and 2048, on one thread and on every
// core the process may use; and the yardstick, a plain loop doing the same
// per-pixel passes at 2048 x 1024 (BM_PlainMapLoop).
// Arguments: LOD, thread count (0 = the process's CPU affinity count).
//
// The maps read synthetic base, climate and city maps (smooth fractal
// fields) that the benchmark writes into a scratch folder at start-up.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generator/byte_map.h"
#include "generator/noise.h"
#include "generator/parallel.h"
#include "generator/planet.h"
#include "generator/ring_pixmap.h"
#include "plain_map_loop.h"
#include "platform/random.h"

namespace {

uint8_t Hash(uint32_t x, uint32_t y, uint32_t k) {
  uint32_t h = x * 73856093u ^ y * 19349663u ^ k * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<uint8_t>(h);
}

// A smooth field: fractal noise on a 256 x 128 grid resampled to the map's
// size, like the terrain of real map files (a per-cell hash would be a worst
// case for branch prediction that real maps never are).
std::vector<uint8_t> SmoothField(int lod, int seed, float size) {
  auto small = std::make_shared<platform::Bank>(256 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 256; ++x) {
      const float n = FractalNoise(static_cast<float>(x), static_cast<float>(y), 0.0f, size, seed, 0, 6);
      small->Data()[y * 256 + x] = static_cast<uint8_t>(std::clamp(static_cast<int>((n + 0.7f) * 182.0f), 0, 255));
    }
  }
  const platform::BankPtr big = ResizeBank(small, 256, 128, static_cast<float>(lod) / 256.0f);
  return std::vector<uint8_t>(big->Data(), big->Data() + big->Size());
}

void WriteMap(const std::string& path, int lod, int kind) {
  const int w = lod, h = lod / 2;
  std::vector<uint8_t> bytes = SmoothField(lod, 3 + kind, kind == 3 ? 8.0f : 64.0f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
      uint8_t& v = bytes[static_cast<size_t>(y) * w + x];
      switch (kind) {
        case 1: v = static_cast<uint8_t>(std::clamp(v + Hash(ux, uy, 3) / 16 - 8, 0, 255)); break;  // rock grain
        case 2: v = static_cast<uint8_t>(std::min(255, y * 255 / (h - 1) / 3 + v / 3)); break;        // climate
        case 3: v = v > 150 ? Hash(ux, uy, 6) : 0; break;                                           // cities
        default: break;
      }
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder with config/ and maps/<lod>/ that stays the current
// directory for the whole run.
void PrepareWorld() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbiscape-bench-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* dir = ::mkdtemp(buffer.data());
  if (!dir) return;
  std::filesystem::current_path(dir);
  std::filesystem::create_directories("config");
  std::ofstream("config/palette.ini", std::ios::binary)
      << "[Earth]\r\nGradientSteps=5\r\nGradientDirection=0\r\nPalette1=0,10,20,90\r\nPalette2=45,30,80,180\r\n"
         "Palette3=50,200,190,120\r\nPalette4=75,60,120,40\r\nPalette5=100,250,250,250\r\n"
         "[Lights]\r\nGradientSteps=3\r\nGradientDirection=0\r\nPalette1=0,0,0,0\r\nPalette2=40,120,60,10\r\n"
         "Palette3=100,255,230,150\r\n"
         "[Ice]\r\nGradientSteps=2\r\nGradientDirection=1\r\nPalette1=0,255,255,255\r\nPalette2=100,0,0,0\r\n";
  InitNoise(0.7f);
  for (int lod : {512, 1024, 2048}) {
    const std::string folder = "maps/" + std::to_string(lod) + "/";
    std::filesystem::create_directories(folder);
    WriteMap(folder + "plate1.raw", lod, 0);
    WriteMap(folder + "rock4.raw", lod, 1);
    WriteMap(folder + "climate1.raw", lod, 2);
    WriteMap(folder + "cities1.raw", lod, 3);
  }
}

// An earth-like planet with every map input in place.
TPlanet MakePlanet(int lod) {
  TPlanet p;
  p.Seed = 7;
  p.LOD = lod;
  p.LoadPreset("Default", 0);  // built-in defaults: no presets.ini
  p.PlanetPalette = "Earth";
  p.CityPalette = "Lights";
  p.ClimatePalette = "Ice";
  p.Population = 0.4f;
  p.PopulationMinRange = 100;
  p.PopulationMaxRange = 220;
  p.NightRGB = {90, 60, 30, 0};
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(0.7f);
  p.UpdateMaps(0);
  return p;
}

void SetThreads(benchmark::State& state) {
  SetGeneratorThreads(static_cast<int>(state.range(1)));
  state.counters["threads"] = GeneratorThreads();
}

template <int32_t (TPlanet::*Pass)()>
void BM_Pass(benchmark::State& state) {
  TPlanet p = MakePlanet(static_cast<int>(state.range(0)));
  SetThreads(state);
  const platform::BankPtr climate = p.ClimateMap;
  for (auto _ : state) {
    if (Pass == &TPlanet::CreateColormap) {
      // The colour map rewrites the climate map: start from the loaded one.
      state.PauseTiming();
      p.ClimateMap = std::make_shared<platform::Bank>(*climate);
      state.ResumeTiming();
    }
    (p.*Pass)();
    benchmark::DoNotOptimize(p.NoiseMap);
  }
  SetGeneratorThreads(0);
}

void BM_RingPixmap(benchmark::State& state) {
  TPlanet p = MakePlanet(512);
  for (auto _ : state) benchmark::DoNotOptimize(CreateRingPixmap(p, 512, static_cast<float>(p.RingsDetail), 0.25f));
}

// Ramps, name, climate and city maps from disk, noise, height, emboss,
// colour and night maps, then the ring image.
void BM_WholeMapBuild(benchmark::State& state) {
  TPlanet p = MakePlanet(static_cast<int>(state.range(0)));
  SetThreads(state);
  for (auto _ : state) {
    p.UpdateMaps(0);
    p.Ringmap = CreateRingPixmap(p, 512, static_cast<float>(p.RingsDetail), 0.25f);
    benchmark::DoNotOptimize(p.Ringmap);
  }
  SetGeneratorThreads(0);
}

// The per-pixel passes written the simplest way over buffers made once, on
// the planet of BM_WholeMapBuild/lod:2048; checked first to give that
// planet's maps byte for byte.
void BM_PlainMapLoop(benchmark::State& state) {
  TPlanet p = MakePlanet(2048);
  TimePlainMapLoop(state, p);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int lod : {512, 1024, 2048}) {
    for (int threads : {1, 0}) b->Args({lod, threads});
  }
  b->ArgNames({"lod", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_TEMPLATE(BM_Pass, &TPlanet::CreateNoiseMap)->Name("CreateNoiseMap")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Pass, &TPlanet::CreateHeightMap)->Name("CreateHeightMap")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Pass, &TPlanet::CreateEmbossMap)->Name("CreateEmbossMap")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Pass, &TPlanet::CreateColormap)->Name("CreateColormap")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Pass, &TPlanet::CreateNightmap)->Name("CreateNightmap")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Pass, &TPlanet::CreateNightmapMolten)->Name("CreateNightmapMolten")->Apply(Sizes);
BENCHMARK(BM_RingPixmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeMapBuild)->Apply(Sizes);
BENCHMARK(BM_PlainMapLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  PrepareWorld();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
