#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Bytes gathered before they go to the disk: few system calls for files
// written line by line, and the blocks a full disk is modelled on.
constexpr size_t kBlockSize = 65536;
// Keeps the temporary name within the file system's name limit whatever
// the target's name.
constexpr size_t kMaxNamePart = 200;
constexpr int kNameAttempts = 100;

std::mutex hook_mutex;
WriteHook write_hook;

WriteHook CurrentHook() {
  std::lock_guard<std::mutex> lock(hook_mutex);
  return write_hook;
}

// The target's folder (with its "/", or "" for the current one) and name.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SetWriteHook(WriteHook hook) {
  std::lock_guard<std::mutex> lock(hook_mutex);
  write_hook = std::move(hook);
}

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  std::string folder, name;
  SplitPath(path, &folder, &name);
  if (name.empty() || name == "." || name == "..") return;
  // Hidden and ending in ".tmp": never taken for the file itself by anyone
  // looking for its name or extension.
  static std::atomic<unsigned> counter{0};
  const std::string stem = folder + "." + name.substr(0, kMaxNamePart) + "." + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = stem + std::to_string(counter.fetch_add(1)) + ".tmp";
    // 0666 under the user's umask: the file gets the rights a plain create
    // would give it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = temp;
      buffer_.reserve(kBlockSize);
      return;
    }
    if (errno != EEXIST) return;
  }
}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || failed_) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const size_t take = std::min(size, kBlockSize - buffer_.size());
    buffer_.insert(buffer_.end(), bytes, bytes + take);
    bytes += take;
    size -= take;
    if (buffer_.size() == kBlockSize && !Flush()) return false;
  }
  return true;
}

bool AtomicFile::Flush() {
  if (failed_) return false;
  const uint8_t* p = buffer_.data();
  size_t left = buffer_.size();
  if (left == 0) return true;
  size_t take = left;
  if (const WriteHook hook = CurrentHook()) take = std::min(left, hook(path_, offset_, left));
  const bool full = take < left;
  while (take > 0) {
    const ssize_t n = ::write(fd_, p, take);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    p += n;
    take -= static_cast<size_t>(n);
    offset_ += static_cast<uint64_t>(n);
  }
  buffer_.clear();
  if (full) failed_ = true;
  return !failed_;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = Flush();
  // File systems without a sync of their own (EINVAL) have nothing to flush.
  if (ok && ::fsync(fd_) != 0 && errno != EINVAL) ok = false;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && std::rename(temp_.c_str(), path_.c_str()) != 0) ok = false;
  if (!ok) {
    failed_ = true;
    ::unlink(temp_.c_str());
  }
  temp_.clear();
  return ok;
}

void AtomicFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
  failed_ = true;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  AtomicFile file(path);
  return file.IsOpen() && file.Write(data, size) && file.Commit();
}

}  // namespace platform
