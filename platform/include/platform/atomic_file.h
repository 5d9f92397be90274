#pragma once
// Files written whole or not at all. The bytes go to a temporary file in the
// target's own folder, which is flushed to the disk and renamed over the
// target only once every byte is there; any failure on the way removes the
// temporary file and leaves the target as it was (the old file, or none).
// Every file the programs write goes through here, so that a full disk or
// an unwritable folder never leaves a short file under a good name.
//
// Apart from being whole, a write looks like a plain overwrite: a symbolic
// link is followed and the file it names is replaced (the temporary file
// goes beside that file), the new file keeps the old one's permission bits
// and, where the system lets it, its owner and group, and a file the user
// may not write is refused with the error an open for writing gives. A file
// with several hard links is still replaced by the rename: its other names
// keep the earlier, complete contents.
//
// The rename replaces only a regular file, or makes a new name. A target
// that is (after its links) a device, a FIFO or a socket is written to as a
// plain open would write to it, never replaced: `ln -s /dev/null name`
// throws the output away. Such a write cannot be whole or nothing, and it
// never waits to open: a FIFO without a reader, like a socket, fails at
// once with "No such device or address"; a reader that leaves part-way
// gives "Broken pipe".
//
// Temporary files are named "." + name + ".orbiscape-" + process id + "-" +
// n + ".tmp". A writer holds a lock (flock) on its temporary file from
// before the file has that name until after it is renamed or removed; the
// kernel drops the lock when the writer ends, in whatever process namespace
// or on whatever host of a network file system it runs. Before each write
// the temporary files of that same target whose lock is free (their writer
// was killed) are removed; a file that is locked, not the user's own, or
// that cannot be opened and locked stays.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class AtomicFile {
 public:
  // What a commit does with a file that already has the name: kReplace
  // (the default) replaces it as described above; kKeep never touches it
  // (CommitNew), so the name is not followed when it is a link, and
  // nothing there is checked or copied: the new file gets the rights a
  // plain create gives.
  enum class Existing { kReplace, kKeep };

  // Checks that the target may be written and creates the temporary file
  // beside it (or, with kReplace, opens the device or FIFO that the target
  // is); IsOpen() tells whether that worked, Error() why not.
  explicit AtomicFile(const std::string& path, Existing existing = Existing::kReplace);
  // Abandons the file unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // True while the temporary file (or the device or FIFO) is there to be
  // written and committed.
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Appends the bytes. False when the file is not open or a write has
  // failed; after a failure every later call fails as well.
  bool Write(const void* data, size_t size);
  // Writes out what is buffered, flushes it to the disk, closes the file,
  // renames it over the target and flushes the folder. False when anything
  // up to the rename failed (or the file was not open or already
  // committed): the temporary file is then gone and the target untouched.
  // Written straight to a device or FIFO, it only writes out the buffer.
  // Opened with Existing::kKeep, this is CommitNew with the path alone.
  bool Commit();
  // For a file opened with Existing::kKeep (false otherwise, the file then
  // left open): like Commit, but the complete file takes the first of the
  // names name(0), name(1), ..., name(tries - 1) that nothing has yet;
  // whatever has a name (a file, a link, a folder) is left as it is. Each
  // name is taken by the system in one step (a rename that refuses to
  // replace, or a hard link where a file system has no such rename), so a
  // file that another process gives the same name at the same moment is
  // never overwritten. The names belong in the folder of the path opened.
  // True with Path() then the name taken; false as Commit, or with "File
  // exists" when every name was taken.
  bool CommitNew(const std::function<std::string(int)>& name, int tries);
  // Removes the temporary file; the target stays as it was (a device or
  // FIFO keeps the bytes it already took).
  void Abort();

  // Why the file could not be opened, written or committed, in the system's
  // words ("No space left on device", "Permission denied"), or "not a
  // regular file" when something other than a file took the target's name
  // before the rename; "" when nothing failed (an Abort is no failure).
  std::string Error() const;

 private:
  bool Fail(int error);
  bool Flush();
  bool WriteOut(const uint8_t* data, size_t size);
  // Writes out the buffer, flushes the file to the disk and closes it;
  // false when any of that failed.
  bool CloseFile();
  bool Replace();
  // After the temporary file took its name (`named`) flushes the folder,
  // else removes the file; lets go of it either way. Returns `named`.
  bool Settle(bool named);
  void Release();

  std::string path_;    // as given (or taken by CommitNew): what the caller and the write hook see
  std::string target_;  // the file the rename replaces: path_ with its links followed
  std::string temp_;
  int fd_ = -1;
  int lock_fd_ = -1;    // holds the temporary file's lock until it is renamed or removed
  bool direct_ = false;  // fd_ is the target itself: a device or FIFO
  uint64_t temp_device_ = 0, temp_inode_ = 0;
  bool failed_ = false;
  int error_ = 0;       // errno of the first failure (-1: not a regular file)
  uint64_t offset_ = 0;  // bytes handed to the disk so far
  std::vector<uint8_t> buffer_;
  bool keep_existing_ = false;  // Existing::kKeep
};

// Writes the `size` bytes as the whole file `path` through an AtomicFile.
// False on failure, the target then left as it was and `error` (when given)
// set to the reason.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr);

// Test seam standing for the disk. Called before each block of bytes goes
// to a temporary file, with the target's path, the block's offset in the
// file and its size; returns how many of those bytes the disk takes. Fewer
// than `size` writes that many and then fails as a full disk does ("No
// space left on device"). Empty (the default): every byte is taken.
using WriteHook = std::function<size_t(const std::string& path, uint64_t offset, size_t size)>;
// Installs the hook for every later write; an empty function removes it.
void SetWriteHook(WriteHook hook);

}  // namespace platform
