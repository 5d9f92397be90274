#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/files.h"

namespace platform {

namespace {

// Bytes gathered before they go to the disk: few system calls for files
// written line by line, and the blocks a full disk is modelled on.
constexpr size_t kBlockSize = 65536;
// Keeps the temporary name within the file system's name limit whatever
// the target's name.
constexpr size_t kMaxNamePart = 200;
constexpr int kNameAttempts = 100;
// Links followed before giving up as the system does (ELOOP).
constexpr int kMaxLinks = 40;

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

// `path` with symbolic links in its last part followed to the file they
// name, which need not exist (an open for writing creates it there). 0, or
// the errno of the failure.
int FollowLinks(std::string path, std::string* target) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = path;
      return 0;
    }
    std::string link(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) == link.size()) return ENAMETOOLONG;  // grew meanwhile
    link.resize(static_cast<size_t>(n));
    if (link.empty()) return ENOENT;
    // A relative link is read from the link's own folder.
    std::string folder, name;
    SplitPath(path, &folder, &name);
    path = link[0] == '/' ? link : folder + link;
  }
  return ELOOP;
}

// The process id in a temporary file's name ("." + name + "." + pid + "-" +
// n + ".tmp"); 0 when the name is not one of ours.
pid_t TemporaryOwner(const std::string& name) {
  const std::string suffix = ".tmp";
  if (name.size() < 1 + suffix.size() || name[0] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const size_t end = name.size() - suffix.size();
  const size_t dash = name.rfind('-', end);
  if (dash == std::string::npos || dash + 1 == end ||
      !std::all_of(name.begin() + static_cast<ptrdiff_t>(dash + 1), name.begin() + static_cast<ptrdiff_t>(end),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  const size_t dot = name.rfind('.', dash);
  // At least one character of the target's name before the dot.
  if (dot == std::string::npos || dot < 2 || dash - dot - 1 == 0 || dash - dot - 1 > 9) return 0;
  long pid = 0;
  for (size_t i = dot + 1; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return static_cast<pid_t>(pid);
}

// Removes from `folder` the temporary files that writers left when they
// were killed: those whose process is no longer running. Files of running
// processes (this one included), of other users and anything that is not
// a regular file stay.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner <= 0 || owner == self) continue;
    // EPERM: running, under another user.
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != user) {
      continue;
    }
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Flushes the folder's entries, so that the rename survives a power cut.
// File systems that cannot sync a folder have nothing to flush; a failure
// only risks the old, complete file coming back, so it is not an error.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Gives the file `from` the name `to` unless something has that name: 0,
// EEXIST then, or the errno of another failure. The system decides in one
// step, so no other writer can take the name in between.
int TakeFreeName(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename (or an older kernel): a hard link is
  // never made over an existing name either.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

void SetWriteHook(WriteHook hook) {
  std::lock_guard<std::mutex> lock(hook_mutex);
  write_hook = std::move(hook);
}

AtomicFile::AtomicFile(const std::string& path, Existing existing)
    : path_(path), keep_existing_(existing == Existing::kKeep) {
  if (const int error = keep_existing_ ? 0 : FollowLinks(path, &target_)) {
    Fail(error);
    return;
  }
  if (keep_existing_) target_ = path;  // a link there is a name taken, not a way elsewhere
  std::string folder, name;
  SplitPath(target_, &folder, &name);
  if (name.empty() || name == "." || name == "..") {
    Fail(EISDIR);
    return;
  }
  // An existing target is checked as an open for writing would check it;
  // a missing one is created with the rights a plain create gives.
  struct stat old {};
  const bool exists = !keep_existing_ && ::stat(target_.c_str(), &old) == 0;
  if (!exists && !keep_existing_ && errno != ENOENT) {
    Fail(errno);  // for example a file where a folder is expected
    return;
  }
  if (exists && S_ISDIR(old.st_mode)) {
    Fail(EISDIR);
    return;
  }
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail(errno);
    return;
  }
  RemoveStaleTemporaries(folder);

  // Hidden and ending in ".tmp": never taken for the file itself by anyone
  // looking for its name or extension.
  static std::atomic<unsigned> counter{0};
  const std::string stem = folder + "." + name.substr(0, kMaxNamePart) + "." + std::to_string(::getpid()) + "-";
  // Never more open than the old file while the bytes go in; 0666 under
  // the user's umask for a new one.
  const mode_t mode = exists ? (old.st_mode & 0777) : 0666;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = stem + std::to_string(counter.fetch_add(1)) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = temp;
      break;
    }
    if (errno != EEXIST) {
      Fail(errno);
      return;
    }
  }
  if (fd_ < 0) {
    Fail(EEXIST);
    return;
  }
  if (exists) {
    // Owner and group where the system allows it (always for root, for
    // others their own groups), then the exact bits, which the umask may
    // have narrowed and a change of owner may have cleared.
    struct stat now {};
    if (::fstat(fd_, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
      if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd_, old.st_mode & 0777) != 0) {
      Fail(errno);
      Abort();
      return;
    }
  }
  buffer_.reserve(kBlockSize);
}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(int error) {
  failed_ = true;
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  return false;
}

std::string AtomicFile::Error() const { return error_ == 0 ? std::string() : SystemMessage(error_); }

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
      Fail(n < 0 ? errno : ENOSPC);
      break;
    }
    p += n;
    take -= static_cast<size_t>(n);
    offset_ += static_cast<uint64_t>(n);
  }
  buffer_.clear();
  if (full) Fail(ENOSPC);
  return !failed_;
}

bool AtomicFile::Commit() {
  if (keep_existing_) return CommitNew([this](int) { return path_; }, 1);
  if (fd_ < 0) return false;
  bool ok = Flush();
  // File systems without a sync of their own (EINVAL) have nothing to flush.
  if (ok && ::fsync(fd_) != 0 && errno != EINVAL) ok = Fail(errno);
  if (::close(fd_) != 0 && ok) ok = Fail(errno);
  fd_ = -1;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = Fail(errno);
  if (ok) {
    std::string folder, name;
    SplitPath(target_, &folder, &name);
    SyncFolder(folder);
  } else {
    failed_ = true;
    ::unlink(temp_.c_str());
  }
  temp_.clear();
  return ok;
}

bool AtomicFile::CommitNew(const std::function<std::string(int)>& name, int tries) {
  if (fd_ < 0 || !keep_existing_) return false;
  bool ok = Flush();
  if (ok && ::fsync(fd_) != 0 && errno != EINVAL) ok = Fail(errno);
  if (::close(fd_) != 0 && ok) ok = Fail(errno);
  fd_ = -1;
  int error = EEXIST;
  for (int n = 0; ok && n < tries && error == EEXIST; ++n) {
    const std::string candidate = name(n);
    error = TakeFreeName(temp_, candidate);
    if (error == 0) path_ = target_ = candidate;
  }
  if (ok && error != 0) ok = Fail(error);
  if (ok) {
    std::string folder, base;
    SplitPath(target_, &folder, &base);
    SyncFolder(folder);
  } else {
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

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
  AtomicFile file(path);
  const bool ok = file.IsOpen() && file.Write(data, size) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

}  // namespace platform
