#include "map_scale.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "generator/byte_map.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr int32_t kSourceWidth = 2048;
constexpr int32_t kTargetWidths[] = {1024, 512};

std::string TargetPath(const std::string& base, int32_t width, const std::string& name) {
  return base + platform::IntToText(width) + "/" + name;
}

}  // namespace

ScaleResult ScaleMap(const platform::BankPtr& map, const std::string& base, const std::string& name,
                     int32_t sourceWidth, int32_t targetWidth, std::ostream& out, std::ostream& err) {
  const std::string path = TargetPath(base, targetWidth, name);
  if (platform::FileType(path) != platform::kFileNone) return ScaleResult::kExists;

  const float factor = static_cast<float>(targetWidth) * 1.0f / static_cast<float>(sourceWidth);
  const platform::BankPtr scaled = ResizeBank(map, sourceWidth, sourceWidth / 2, factor);
  if (!SaveRawBank(scaled, path)) {
    err << "ERROR: Cannot write " << path << std::endl;
    return ScaleResult::kFailed;
  }
  out << "Created " << path << std::endl;
  return ScaleResult::kCreated;
}

int RunMapScale(const std::string& base, std::ostream& out, std::ostream& err) {
  const std::string source = base + platform::IntToText(kSourceWidth) + "/";
  for (const int32_t width : kTargetWidths) {
    const std::string folder = base + platform::IntToText(width);
    if (platform::FileType(folder) != platform::kFileDirectory) {
      std::error_code ignored;  // a failure shows up as failed writes below
      std::filesystem::create_directory(folder, ignored);
    }
  }

  // A folder that can be read lists at least "." and "..".
  const std::vector<std::string> names = platform::ReadDir(source);
  if (names.empty()) {
    err << "ERROR: Cannot read folder " << source << std::endl;
    return 1;
  }

  bool failed = false;
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    out << "Processing " << name << std::endl;

    bool missing = false;
    for (const int32_t width : kTargetWidths) {
      if (platform::FileType(TargetPath(base, width, name)) == platform::kFileNone) missing = true;
    }
    if (!missing) continue;

    // Folders, FIFOs and devices are no maps: opening a FIFO would wait
    // for a writer for ever.
    const std::string path = source + name;
    if (platform::FileType(path) != platform::kFileRegular) continue;
    const platform::BankPtr map = LoadRawBank(path, 0);
    if (!map || map->Size() == 0) continue;

    for (const int32_t width : kTargetWidths) {
      if (ScaleMap(map, base, name, kSourceWidth, width, out, err) == ScaleResult::kFailed) failed = true;
    }
  }
  return failed ? 1 : 0;
}
