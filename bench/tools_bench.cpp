// The tools' reads of oversized inputs: mapscale on a maps folder holding a
// 3 GB sparse file beside one real map, and palettegen's palette search in
// a 3 GB sparse planet.png whose palette comes first. Each reports the
// process's peak resident memory so far (peak_rss_mb; the palette search
// runs first), which stays near one map's size however large the stray
// file is.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "map_scale.h"
#include "palette_extract.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kHugeFile = uint64_t{3} << 30;

fs::path Scratch() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("orbiscape_tools_bench_" + std::to_string(::getpid()));
    fs::remove_all(f);
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, uint64_t size) {
  { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())); }
  fs::resize_file(path, size);  // sparse beyond the bytes written
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PaletteOfA3GBPng(benchmark::State& state) {
  // Signature, IHDR of an indexed 4 x 4 image, PLTE of 16 colours (CRCs are
  // not checked by the search), then sparse zeros.
  std::vector<uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                              0,   0,  0,  4,  0,  0,  0,  4,  8, 3, 0, 0,  0,   0,   0,   0,   0};
  const std::vector<uint8_t> plte = {0, 0, 0, 48, 'P', 'L', 'T', 'E'};
  png.insert(png.end(), plte.begin(), plte.end());
  for (int i = 0; i < 48; ++i) png.push_back(static_cast<uint8_t>(i * 5));
  png.insert(png.end(), 4, 0);
  const fs::path file = Scratch() / "planet.png";
  WriteFile(file, png, kHugeFile);
  for (auto _ : state) {
    const PngPalette palette = ReadPngPalette(file.string());
    if (palette.colors.size() != 16) state.SkipWithError("no palette found");
    benchmark::DoNotOptimize(palette.colors.data());
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_PaletteOfA3GBPng)->Unit(benchmark::kMillisecond);

void BM_MapScaleBesideA3GBFile(benchmark::State& state) {
  const fs::path maps = Scratch() / "maps";
  fs::create_directories(maps / "2048");
  WriteFile(maps / "2048" / "huge.raw", {}, kHugeFile);
  std::vector<uint8_t> map(2048 * 1024);
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i * 7 + i / 2048);
  WriteFile(maps / "2048" / "real.raw", map, map.size());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(maps / "1024");
    fs::remove_all(maps / "512");
    state.ResumeTiming();
    std::ostringstream out, err;
    benchmark::DoNotOptimize(RunMapScale(maps.string() + "/", out, err));
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_MapScaleBesideA3GBFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
