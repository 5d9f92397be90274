#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  // Room for the file at once: no regrowth and recopying on the way.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes->reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      bytes->insert(bytes->end(), chunk, chunk + n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      if (why) *why = SystemMessage(errno);
      bytes->clear();
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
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

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::string ExecutableName() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_filename()) return exe.filename().string();
  return program_invocation_short_name;
}

bool ChangeToExecutableDir() { return ChangeDir(ExecutableDir()); }

}  // namespace platform
