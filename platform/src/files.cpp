#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// Why a path that is there was refused as no regular file.
std::string NotRegular(mode_t mode) { return S_ISDIR(mode) ? SystemMessage(EISDIR) : "not a regular file"; }

}  // namespace

int FileType(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return kFileNone;
  if (S_ISDIR(st.st_mode)) return kFileDirectory;
  return S_ISREG(st.st_mode) ? kFileRegular : kFileOther;
}

FileStamp GetFileStamp(const std::string& path, std::string* why) {
  struct stat st;
  FileStamp stamp;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    if (why) *why = SystemMessage(path.empty() ? ENOENT : errno);
    return stamp;
  }
  if (!S_ISREG(st.st_mode)) {
    if (why) *why = NotRegular(st.st_mode);
    return stamp;
  }
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changed_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.device = static_cast<uint64_t>(st.st_dev);
  return stamp;
}

int OpenRegularFile(const std::string& path, std::string* why, bool read_write) {
  // O_NONBLOCK only for the open itself: opening a FIFO for reading would
  // otherwise wait for a writer.
  const int mode = (read_write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = path.empty() ? -1 : ::open(path.c_str(), mode);
  if (fd < 0) {
    if (why) *why = SystemMessage(path.empty() ? ENOENT : errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why) *why = NotRegular(st.st_mode);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path, std::string* why, bool read_write) {
  const int fd = OpenRegularFile(path, why, read_write);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, read_write ? "r+b" : "rb");
  if (!file) {
    if (why) *why = SystemMessage(errno);
    ::close(fd);
  }
  return file;
}

std::string SystemMessage(int error) {
  char buffer[256];
  return ::strerror_r(error, buffer, sizeof buffer);  // the GNU form: returns the text
}

namespace {

// Appends at most `limit` bytes from `fd` to `bytes`, growing it as they
// come (at most `expected` bytes are taken at once: the size the file
// gives, which a file that shrinks or grows may belie). False with `why`
// set on a read error or when memory runs out.
bool ReadUpTo(int fd, uint64_t limit, uint64_t expected, std::vector<uint8_t>* bytes, std::string* why) {
  try {
    bytes->reserve(static_cast<size_t>(std::min(expected, limit)));
    uint8_t chunk[65536];
    while (bytes->size() < limit) {
      const uint64_t want = std::min<uint64_t>(sizeof chunk, limit - bytes->size());
      const ssize_t n = ::read(fd, chunk, static_cast<size_t>(want));
      if (n > 0) {
        bytes->insert(bytes->end(), chunk, chunk + n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        if (why) *why = SystemMessage(errno);
        bytes->clear();
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    if (why) *why = "not enough memory";
    std::vector<uint8_t>().swap(*bytes);
    return false;
  }
  return true;
}

// What remains of the file from the descriptor's position, by its size; 0
// when that cannot be told (the reads then find out).
uint64_t Remaining(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 0) return 0;
  const off_t pos = ::lseek(fd, 0, SEEK_CUR);
  return pos >= 0 && pos < st.st_size ? static_cast<uint64_t>(st.st_size - pos) : 0;
}

}  // namespace

std::string ByteCountText(uint64_t bytes) {
  constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool ReadOpenFileBytes(int fd, std::vector<uint8_t>* bytes, std::string* why, uint64_t max_size) {
  bytes->clear();
  const uint64_t expected = Remaining(fd);
  const std::string larger = "larger than " + ByteCountText(max_size);
  if (expected > max_size) {
    if (why) *why = larger;
    return false;
  }
  // One byte more than allowed tells a file that grew past the bound.
  const uint64_t limit = max_size == UINT64_MAX ? max_size : max_size + 1;
  if (!ReadUpTo(fd, limit, expected, bytes, why)) return false;
  if (bytes->size() > max_size) {
    if (why) *why = larger;
    std::vector<uint8_t>().swap(*bytes);
    return false;
  }
  return true;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why, uint64_t max_size) {
  bytes->clear();
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  const bool read = ReadOpenFileBytes(fd, bytes, why, max_size);
  ::close(fd);
  return read;
}

bool ReadFileHead(const std::string& path, size_t count, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  const bool read = ReadUpTo(fd, count, Remaining(fd), bytes, why);
  ::close(fd);
  return read;
}

bool CreateDir(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return FileType(path) == kFileDirectory;
}

std::vector<std::string> ReadDir(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::string CurrentDir() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return {};
  std::string dir = buffer;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool ChangeDir(const std::string& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

namespace {

// The running executable's path; empty when unknown. When its file has
// been deleted or replaced (an upgrade, a rebuild) while it runs, the
// kernel's link reads "<path> (deleted)": the mark goes, unless the path
// with it is the running file itself, truly named so.
std::filesystem::path ExecutablePath() {
  static constexpr std::string_view kDeleted = " (deleted)";
  std::error_code ec;
  std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return {};
  if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted)) {
    struct stat running {}, named {};
    const bool same = ::stat("/proc/self/exe", &running) == 0 && ::stat(exe.c_str(), &named) == 0 &&
                      running.st_dev == named.st_dev && running.st_ino == named.st_ino;
    if (!same) exe.resize(exe.size() - kDeleted.size());
  }
  return exe;
}

}  // namespace

std::string ExecutableDir() { return ExecutablePath().parent_path().string(); }

std::string ExecutableName() {
  const auto exe = ExecutablePath();
  return exe.has_filename() ? exe.filename().string() : program_invocation_short_name;
}

bool ChangeToExecutableDir() { return ChangeDir(ExecutableDir()); }

}  // namespace platform
