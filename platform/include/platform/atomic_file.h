#pragma once
// Files written whole or not at all. The bytes go to a temporary file in the
// target's own folder, which is flushed to the disk and renamed over the
// target only once every byte is there; any failure on the way removes the
// temporary file and leaves the target as it was (the old file, or none).
// Every file the programs write goes through here, so that a full disk or
// an unwritable folder never leaves a short file under a good name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class AtomicFile {
 public:
  // Creates the temporary file beside `path` (a hidden name in the same
  // folder); IsOpen() tells whether that worked.
  explicit AtomicFile(const std::string& path);
  // Abandons the file unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // True while the temporary file is there to be written and committed.
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Appends the bytes. False when the file is not open or a write has
  // failed; after a failure every later call fails as well.
  bool Write(const void* data, size_t size);
  // Writes out what is buffered, flushes it to the disk, closes the file and
  // renames it over the target. False when anything failed (or the file was
  // not open or already committed): the temporary file is then gone and the
  // target untouched.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Abort();

 private:
  bool Flush();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  uint64_t offset_ = 0;  // bytes handed to the disk so far
  std::vector<uint8_t> buffer_;
};

// Writes the `size` bytes as the whole file `path` through an AtomicFile.
// False on failure, the target then left as it was.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// Test seam standing for the disk. Called before each block of bytes goes
// to a temporary file, with the target's path, the block's offset in the
// file and its size; returns how many of those bytes the disk takes. Fewer
// than `size` writes that many and then fails as a full disk does. Empty
// (the default): every byte is taken.
using WriteHook = std::function<size_t(const std::string& path, uint64_t offset, size_t size)>;
// Installs the hook for every later write; an empty function removes it.
void SetWriteHook(WriteHook hook);

}  // namespace platform
