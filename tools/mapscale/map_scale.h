#pragma once
// The map scaler: keeps the 1024 and 512 map folders in step with the 2048
// folder, resampling every byte map that lacks a smaller version.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/bank.h"

enum class ScaleResult {
  kExists,   // the target was there already: nothing done, nothing printed
  kCreated,  // resampled, written and reported with "Created " + path
  kFailed,   // the write failed: an error line naming the path on `err`
};

// Writes `map` (sourceWidth x sourceWidth div 2 bytes) resampled to
// targetWidth x targetWidth div 2 into base + targetWidth + "/" + name,
// unless a file is there already. "Created " + path goes to `out` only
// after the file was really written; a failed write leaves no file there
// and gets "ERROR: Cannot write " + path + ": " + the reason on `err`.
ScaleResult ScaleMap(const platform::BankPtr& map, const std::string& base, const std::string& name,
                     int32_t sourceWidth, int32_t targetWidth, std::ostream& out, std::ostream& err);

// The whole tool on the maps folder `base` (ending in "/", for example
// "./../maps/"): creates base + "1024" and base + "512" when missing (not
// recursively), then for each entry of base + "2048/" prints "Processing " +
// name and, when either target is missing, loads the map once and makes
// the missing targets, each written whole or not at all. Entries that are
// not regular files (folders, FIFOs, devices) or hold no bytes are skipped
// quietly; a shorter map is read cyclically. A map that cannot be opened or
// read (no right to read it, a dangling link, a read error) gets "ERROR:
// Cannot read " + its path + ": " + the system's reason on `err` and no
// targets. A file larger than 2048 x 1024 bytes is not read: it gets
// "ERROR: Cannot read " + its path + ": larger than a 2048 x 1024 map" on
// `err` and no targets. The other maps are still made. A source folder
// that cannot be read gets "ERROR: Cannot read folder " + its path on
// `err` and nothing is processed. Returns the exit status: 0, or 1 when
// the source folder could not be read, a map could not be read or was too
// large, or any target could not be written.
int RunMapScale(const std::string& base, std::ostream& out, std::ostream& err);
