#pragma once
// Files and folders, and the program's own folder as its current directory.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

enum FileKind : int { kFileNone = 0, kFileRegular = 1, kFileDirectory = 2, kFileOther = 3 };

// 0 when the path does not exist, 1 for a regular file, 2 for a folder, 3
// for anything else that is there (a FIFO, a device, a socket), which a
// program must not open as a file: reading one can wait for ever.
int FileType(const std::string& path);
// What tells one state of a file's contents from another without reading
// them: size, modification and status-change times, inode and device. Two
// equal stamps of one path mean the file has not been replaced or written
// in between (to the file system's time resolution).
struct FileStamp {
  int64_t size = -1;  // -1: missing or not a regular file
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  uint64_t inode = 0;
  uint64_t device = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of a regular file; size -1 (and the rest 0) when the path is
// missing or not a regular file, with `why` (when given) set to the
// system's message or "not a regular file".
FileStamp GetFileStamp(const std::string& path, std::string* why = nullptr);
// Opens a regular file for reading (and writing with `read_write`) without
// ever waiting: the open does not block on a FIFO, and anything that is not
// a regular file is refused. The descriptor (close-on-exec, blocking reads)
// or -1, with `why` (when given) set to the system's message ("No such file
// or directory", "Permission denied", "Is a directory") or "not a regular
// file".
int OpenRegularFile(const std::string& path, std::string* why = nullptr, bool read_write = false);
// The same as a stdio stream ("rb", or "r+b" with `read_write`); null on
// failure, `why` set as above.
std::FILE* OpenRegularFileStream(const std::string& path, std::string* why = nullptr,
                                 bool read_write = false);
// The system's message for an errno value ("No space left on device").
std::string SystemMessage(int error);
// The most ReadFileBytes reads when no bound is given: 64 MiB. Each reader
// passes the bound of what it can use (an INI file, an image of the largest
// size the decoders take); none reserves what a file claims to hold.
inline constexpr uint64_t kDefaultReadLimit = uint64_t{64} << 20;
// A byte count as a reader's message gives it: "16 MiB" or "2304 MiB" for
// a whole number of MiB, "12 KiB" likewise, else "1000 bytes".
std::string ByteCountText(uint64_t bytes);
// The whole of a regular file of at most `max_size` bytes (default
// kDefaultReadLimit) into `bytes`. False, with bytes emptied and `why` set,
// when it cannot be opened (as for OpenRegularFile) or read (the read's
// error), when it is larger ("larger than " + ByteCountText(max_size); told
// from its size before anything is read, or from the bytes when it grows
// while being read, never more than max_size + 1 bytes being read), or when
// memory runs out ("not enough memory").
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why = nullptr,
                   uint64_t max_size = kDefaultReadLimit);
// The same from a descriptor open for reading, from its current position
// on; the descriptor stays open.
bool ReadOpenFileBytes(int fd, std::vector<uint8_t>* bytes, std::string* why = nullptr,
                       uint64_t max_size = kDefaultReadLimit);
// At most the first `count` bytes of a regular file (all of a shorter one)
// into `bytes`; false as ReadFileBytes when it cannot be opened or read or
// memory runs out. A larger file is no fault: read `count` + 1 bytes to
// tell one.
bool ReadFileHead(const std::string& path, size_t count, std::vector<uint8_t>* bytes,
                  std::string* why = nullptr);
// Creates the folder (and missing parents); true when it exists afterwards.
bool CreateDir(const std::string& path);
// Entry names of a folder in directory order, with "." and ".."; empty when
// it cannot be read.
std::vector<std::string> ReadDir(const std::string& path);
// The process's current directory, with "/" separators and no trailing "/".
std::string CurrentDir();
bool ChangeDir(const std::string& path);

// The folder that holds the running executable (where its file was, when
// it has been deleted or replaced while running); "" when unknown.
std::string ExecutableDir();
// The running executable's file name ("planetview"), with which a program
// signs the messages its user reads, also when its file has been deleted
// or replaced while running (without the " (deleted)" that the system adds
// then); the name it was started under when the file cannot be found.
std::string ExecutableName();
// Makes the executable's folder the current directory, as every program
// does at start-up. False when it could not be determined or entered.
bool ChangeToExecutableDir();

}  // namespace platform
