// make_maps: the map data set of the build. Writes the 2048 maps that the
// presets read into <maps folder>/2048/, then derives the 1024 and 512 sets
// with mapscale's own scaling, replacing what an earlier run left there.
//
// Usage: make_maps <maps folder> [--preview <folder>]
// With --preview every 2048 map is also saved as a grey PNG for a look.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "generator/byte_map.h"
#include "generator/noise.h"
#include "body_maps.h"
#include "giant_styles.h"
#include "map_families.h"
#include "map_scale.h"
#include "plate_map.h"
#include "platform/files.h"
#include "platform/pixmap.h"

namespace {

constexpr int32_t kWidth = 2048;
constexpr int32_t kHeight = kWidth / 2;

struct MapJob {
  std::string name;  // file name without ".raw"
  std::function<platform::BankPtr()> make;
};

platform::BankPtr PlateMap(int32_t seed) {
  // plategen's values, with the plate number as the noise seed.
  return CreatePlateMap(kWidth, kHeight, 1.0f, 2.5f, 1024, seed, 5, 0, 0);
}

std::vector<MapJob> Jobs() {
  std::vector<MapJob> jobs;
  // Base maps 1..5 (a new planet draws its numbers from 1..5); the plain
  // family names are what presets with SimpleBlend read.
  for (int32_t n = 1; n <= 5; ++n) {
    jobs.push_back({"plate" + std::to_string(n), [n] { return PlateMap(n); }});
  }
  jobs.push_back({"plate", [] { return PlateMap(6); }});
  for (int32_t n = 1; n <= 5; ++n) {
    jobs.push_back({"rock" + std::to_string(n), [n] { return CreateRockMap(kWidth, n); }});
  }
  jobs.push_back({"rock", [] { return CreateRockMap(kWidth, 6); }});
  for (int32_t n = 1; n <= 3; ++n) {
    jobs.push_back({"climate" + std::to_string(n), [n] { return CreateClimateMap(kWidth, n); }});
    jobs.push_back({"cities" + std::to_string(n), [n] { return CreateCitiesMap(kWidth, n); }});
  }
  // The gas giants', the battle station's and the rocky and icy bodies'
  // base maps, in the same pattern as plate and rock.
  std::vector<std::pair<const char*, platform::BankPtr (*)(int32_t, int32_t)>> families = {
      {"bands", CreateBandMap}, {"swirls", CreateSwirlMap}, {"hull", CreateHullMap}};
  for (const auto& body : BodyMapFamilies()) families.push_back(body);
  for (const auto& [family, create] : families) {
    for (int32_t n = 1; n <= 6; ++n) {
      const std::string name = std::string(family) + (n <= 5 ? std::to_string(n) : "");
      jobs.push_back({name, [make = create, n] { return make(kWidth, n); }});
    }
  }
  // The giant types' and Venus' own families.
  for (auto& [name, make] : GiantMapJobs(kWidth)) jobs.push_back({name, std::move(make)});
  return jobs;
}

bool SavePreview(const platform::BankPtr& map, const std::string& path) {
  const platform::PixmapPtr image = platform::Pixmap::Create(kWidth, kHeight, platform::kFormatI8);
  if (!image) return false;
  for (int32_t y = 0; y < kHeight; ++y) {
    std::memcpy(image->Row(y), map->Data() + static_cast<size_t>(y) * kWidth, kWidth);
  }
  return platform::SavePixmapPNG(*image, path, 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
    std::cerr << "usage: make_maps <maps folder> [--preview <folder>]\n";
    return 2;
  }
  const std::string base = std::string(argv[1]) + "/";
  const std::string preview = argc == 4 ? std::string(argv[3]) + "/" : "";
  const auto start = std::chrono::steady_clock::now();

  // First use of the random sequence, as in plategen: plate5 comes out
  // byte for byte as plategen makes it.
  InitNoise(1.0f);

  const std::string source = base + "2048/";
  if (!platform::CreateDir(source) || (!preview.empty() && !platform::CreateDir(preview))) {
    std::cerr << "ERROR: Cannot create " << source << "\n";
    return 1;
  }
  for (const MapJob& job : Jobs()) {
    const std::string file = job.name + ".raw";
    const platform::BankPtr map = job.make();
    if (!map || map->Size() != static_cast<size_t>(kWidth) * kHeight || !SaveRawBank(map, source + file)) {
      std::cerr << "ERROR: Cannot write " << source << file << "\n";
      return 1;
    }
    // The smaller levels of a changed map must be made anew.
    std::remove((base + "1024/" + file).c_str());
    std::remove((base + "512/" + file).c_str());
    if (!preview.empty() && !SavePreview(map, preview + job.name + ".png")) {
      std::cerr << "ERROR: Cannot write " << preview << job.name << ".png\n";
      return 1;
    }
  }

  std::ostringstream quiet;
  if (RunMapScale(base, quiet, std::cerr) != 0) return 1;

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::cout << "Map data set made in " << elapsed.count() << " ms\n";
  return 0;
}
