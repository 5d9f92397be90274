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
constexpr size_t kSourceBytes = size_t{kSourceWidth} * (kSourceWidth / 2);

std::string TargetPath(const std::string& base, int32_t width, const std::string& name) {
  return base + platform::IntToText(width) + "/" + name;
}

enum class SourceStatus { kLoaded, kSkipped, kUnreadable, kTooLarge };

// Reads a source map, never more than one source map's bytes and one more
// (which tells a larger file), so that memory and time stay those of one
// map whatever lies in the folder. kSkipped for what is no regular file
// (a folder, a FIFO, which is refused without waiting, a device);
// kUnreadable, with `why` set, for a map that cannot be opened or read.
SourceStatus LoadSourceMap(const std::string& path, platform::BankPtr* map, std::string* why) {
  // Told by the name first: a folder the user may not open is still a
  // folder, to be passed over like the rest.
  const int type = platform::FileType(path);
  if (type == platform::kFileDirectory || type == platform::kFileOther) return SourceStatus::kSkipped;
  const platform::BankPtr bytes = platform::Bank::LoadHead(path, kSourceBytes + 1, why);
  if (!bytes) {
    // Replaced by a folder or a FIFO since it was looked at: as above.
    const int now = platform::FileType(path);
    return now == platform::kFileDirectory || now == platform::kFileOther ? SourceStatus::kSkipped
                                                                           : SourceStatus::kUnreadable;
  }
  *map = bytes;
  return bytes->Size() > kSourceBytes ? SourceStatus::kTooLarge : SourceStatus::kLoaded;
}

}  // namespace

ScaleResult ScaleMap(const platform::BankPtr& map, const std::string& base, const std::string& name,
                     int32_t sourceWidth, int32_t targetWidth, std::ostream& out, std::ostream& err) {
  const std::string path = TargetPath(base, targetWidth, name);
  if (platform::FileType(path) != platform::kFileNone) return ScaleResult::kExists;

  const float factor = static_cast<float>(targetWidth) * 1.0f / static_cast<float>(sourceWidth);
  const platform::BankPtr scaled = ResizeBank(map, sourceWidth, sourceWidth / 2, factor);
  std::string reason;
  if (!SaveRawBank(scaled, path, &reason)) {
    err << "ERROR: Cannot write " << path << ": " << reason << std::endl;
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

    // Folders, FIFOs and devices are no maps (LoadSourceMap skips them).
    const std::string path = source + name;
    platform::BankPtr map;
    std::string why;
    const SourceStatus status = LoadSourceMap(path, &map, &why);
    if (status == SourceStatus::kUnreadable) {
      err << "ERROR: Cannot read " << path << ": " << why << std::endl;
      failed = true;
      continue;
    }
    if (status == SourceStatus::kTooLarge) {
      // No map of this level (a bigger map put in the wrong folder, or some
      // other file): its first bytes would give a wrong map without a word.
      err << "ERROR: Cannot read " << path << ": larger than a " << kSourceWidth << " x " << kSourceWidth / 2
          << " map" << std::endl;
      failed = true;
      continue;
    }
    if (status != SourceStatus::kLoaded || map->Size() == 0) continue;

    for (const int32_t width : kTargetWidths) {
      if (ScaleMap(map, base, name, kSourceWidth, width, out, err) == ScaleResult::kFailed) failed = true;
    }
  }
  return failed ? 1 : 0;
}
