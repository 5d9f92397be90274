#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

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

// Every temporary file's name is "." + name + kMark + pid + "-" + n +
// kTemporary: the mark keeps the sweep off files of the user's that only
// look alike.
constexpr char kMark[] = ".orbiscape-";
constexpr char kTemporary[] = ".tmp";
// The name a temporary file has until it is locked where the file system
// cannot make a file without a name (O_TMPFILE); the sweep never takes it.
constexpr char kUnlocked[] = ".new";
// What Error() says for kNotRegular.
constexpr int kNotRegular = -1;
// Looks at a target whose links change while they are followed.
constexpr int kTargetAttempts = 10;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// This process's own temporary files, which the sweep never opens: where
// flock is carried out by record locks (NFS), a lock of the same process
// would be granted again, and closing any descriptor of the file would drop
// it.
std::mutex own_mutex;
std::set<std::pair<uint64_t, uint64_t>>& OwnTemporaries() {
  static std::set<std::pair<uint64_t, uint64_t>> files;
  return files;
}

bool IsOwnTemporary(const struct stat& st) {
  std::lock_guard<std::mutex> lock(own_mutex);
  return OwnTemporaries().count({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}) != 0;
}

// "." + the target's name (its first kMaxNamePart bytes) + kMark: what
// every temporary file of that target's name starts with.
std::string TemporaryPrefix(const std::string& name) {
  std::string prefix(1, '.');
  prefix.append(name, 0, kMaxNamePart);
  prefix.append(kMark);
  return prefix;
}

bool AllDigits(const std::string& text, size_t from, size_t to) {
  return from < to && std::all_of(text.begin() + static_cast<ptrdiff_t>(from), text.begin() + static_cast<ptrdiff_t>(to),
                                  [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `entry` is `prefix` ("." + name + kMark) + digits + "-" + digits
// + kTemporary: a temporary file of that name.
bool IsTemporaryName(const std::string& entry, const std::string& prefix) {
  const size_t suffix = sizeof kTemporary - 1;
  if (entry.size() < prefix.size() + 3 + suffix || entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - suffix, suffix, kTemporary) != 0) {
    return false;
  }
  const size_t end = entry.size() - suffix;
  const size_t dash = entry.find('-', prefix.size());
  return dash != std::string::npos && AllDigits(entry, prefix.size(), dash) && AllDigits(entry, dash + 1, end);
}

// Removes from `folder` the temporary files of the target `name` whose
// writers are gone. A writer holds its file's lock for the file's whole
// life under that name, so a lock this sweep gets means the writer has
// ended: killed, or done with the file, which it then renamed or removed
// before letting go - so the name is checked to still be the locked file
// right before it goes. Nobody else renames onto a temporary name, and a
// second sweep waits for this one's lock, so the name cannot change in
// between. Files that are locked, not regular, not the user's, or that
// cannot be opened or locked at all (a file system without locks) stay.
void RemoveAbandonedTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const std::string prefix = TemporaryPrefix(name);
  const uid_t user = ::geteuid();
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, prefix)) continue;
    struct stat named {};
    if (::fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != user || IsOwnTemporary(named)) {
      continue;
    }
    const int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, now {};
    if (::fstat(fd, &held) == 0 && SameFile(held, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir_fd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, held)) {
      ::unlinkat(dir_fd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// The next free temporary name: `stem` + n + `suffix`.
std::string TemporaryName(const std::string& stem, const char* suffix) {
  static std::atomic<unsigned> counter{0};
  return stem + std::to_string(counter.fetch_add(1)) + suffix;
}

// Gives the locked, nameless file `fd` a free temporary name. 0, the errno
// of the failure, or ENOTSUP when the system cannot name it (no /proc).
int NameLockedFile(int fd, const std::string& stem, std::string* temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName(stem, kTemporary);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *temp = name;
      return 0;
    }
    if (errno == EEXIST) continue;
    // No /proc, or a file system that refuses the link (EXDEV, EPERM).
    return attempt == 0 && (errno == ENOENT || errno == EXDEV || errno == EPERM) ? ENOTSUP : errno;
  }
  return EEXIST;
}

// Creates the temporary file, writable and locked before it has the name
// the sweep looks for, so that no sweep can ever find it unlocked. Where
// the file system can make a file without a name (O_TMPFILE), it is locked
// and then linked to its name; a writer killed on the way leaves nothing.
// Elsewhere it is made under a name ending in kUnlocked, locked and renamed;
// a writer killed in that instant leaves that file, which stays. The
// descriptor, or -1 with `error` set.
int CreateLockedTemporary(const std::string& folder, const std::string& stem, mode_t mode, std::string* temp,
                          int* error) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd >= 0) {
    // A file system without locks: nobody can lock it, so no sweep takes it.
    (void)::flock(fd, LOCK_EX);
    *error = NameLockedFile(fd, stem, temp);
    if (*error == 0) return fd;
    ::close(fd);
    if (*error != ENOTSUP) return -1;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    *error = errno;  // the folder's own fault: missing, not a folder, read-only
    return -1;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string unlocked = TemporaryName(stem, kUnlocked);
    fd = ::open(unlocked.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *error = errno;
      return -1;
    }
    (void)::flock(fd, LOCK_EX);
    const std::string name = TemporaryName(stem, kTemporary);
    int failure = ::renameat2(AT_FDCWD, unlocked.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (failure == EINVAL || failure == ENOSYS) {
      // No such rename on this file system: names of this process differ
      // by the counter.
      struct stat st {};
      failure = ::lstat(name.c_str(), &st) == 0 ? EEXIST : ::rename(unlocked.c_str(), name.c_str()) == 0 ? 0 : errno;
    }
    if (failure == 0) {
      *temp = name;
      return fd;
    }
    ::unlink(unlocked.c_str());
    ::close(fd);
    if (failure != EEXIST) {
      *error = failure;
      return -1;
    }
  }
  *error = EEXIST;
  return -1;
}

// What the target is. Follows its links into `target`; then either sets
// `old` (`exists` true) to the regular file there, leaves `exists` false
// when there is none, or opens a device, FIFO or socket into `device` for
// writing as a plain open would, without waiting for a FIFO's reader. The
// type is taken from the file that was opened, never from a look at its
// name beforehand: a file that changes meanwhile is looked at again. 0 or
// the errno of the failure.
int InspectTarget(const std::string& path, std::string* target, struct stat* old, bool* exists, int* device) {
  for (int attempt = 0; attempt < kTargetAttempts; ++attempt) {
    if (const int error = FollowLinks(path, target)) return error;
    std::string folder, name;
    SplitPath(*target, &folder, &name);
    if (name.empty() || name == "." || name == "..") return EISDIR;
    struct stat named {};
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0) {
      if (errno != ENOENT) return errno;  // for example a file where a folder is expected
      if (::lstat(target->c_str(), &named) == 0) continue;  // made meanwhile
      if (errno != ENOENT) return errno;
      *exists = false;
      return 0;
    }
    struct stat st {};
    const bool known = ::fstat(probe, &st) == 0;
    const int error = errno;
    ::close(probe);
    if (!known) return error;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode)) {
      // The rename replaces the name: it must still be this file.
      if (::lstat(target->c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !SameFile(named, st)) continue;
      if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return errno;
      *old = st;
      *exists = true;
      return 0;
    }
    // A FIFO without a reader, or a socket: ENXIO at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !SameFile(opened, st)) {
      ::close(fd);
      continue;
    }
    // Only the open must not wait; the writes go at the reader's pace.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *device = fd;
    return 0;
  }
  return EAGAIN;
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
  struct stat old {};
  bool exists = false;
  int device = -1;
  if (keep_existing_) {
    // A link at the name is a name taken, not a way elsewhere, and nothing
    // there is looked at: CommitNew never touches it.
    target_ = path;
  } else if (const int error = InspectTarget(path, &target_, &old, &exists, &device)) {
    Fail(error);
    return;
  }
  std::string folder, name;
  SplitPath(target_, &folder, &name);
  if (name.empty() || name == "." || name == "..") {
    Fail(EISDIR);
    return;
  }
  buffer_.reserve(kBlockSize);
  if (device >= 0) {
    fd_ = device;
    direct_ = true;
    return;
  }
  RemoveAbandonedTemporaries(folder, name);

  // Hidden and ending in ".tmp": never taken for the file itself by anyone
  // looking for its name or extension.
  const std::string stem = folder + TemporaryPrefix(name) + std::to_string(::getpid()) + "-";
  // Never more open than the old file while the bytes go in; 0666 under
  // the user's umask for a new one.
  int error = 0;
  fd_ = CreateLockedTemporary(folder, stem, exists ? (old.st_mode & 0777) : 0666, &temp_, &error);
  if (fd_ < 0) {
    Fail(error);
    return;
  }
  // The lock belongs to the open file, which this second descriptor keeps
  // open (and so locked) after fd_ is closed, until the rename is done.
  lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  struct stat now {};
  if (lock_fd_ < 0 || ::fstat(fd_, &now) != 0) {
    Fail(errno);
    Abort();
    return;
  }
  temp_device_ = static_cast<uint64_t>(now.st_dev);
  temp_inode_ = static_cast<uint64_t>(now.st_ino);
  {
    std::lock_guard<std::mutex> lock(own_mutex);
    OwnTemporaries().insert({temp_device_, temp_inode_});
  }
  if (exists) {
    // Owner and group where the system allows it (always for root, for
    // others their own groups), then the exact bits, which the umask may
    // have narrowed and a change of owner may have cleared.
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
      if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd_, old.st_mode & 0777) != 0) {
      Fail(errno);
      Abort();
      return;
    }
  }
}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(int error) {
  failed_ = true;
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  return false;
}

std::string AtomicFile::Error() const {
  if (error_ == kNotRegular) return "not a regular file";
  return error_ == 0 ? std::string() : SystemMessage(error_);
}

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

bool AtomicFile::WriteOut(const uint8_t* data, size_t size) {
  // A FIFO's reader that leaves would end the program with SIGPIPE: the
  // signal is held back in this thread, and the write's EPIPE says it.
  sigset_t pipe_signal, previous, pending;
  sigemptyset(&pipe_signal);
  sigemptyset(&previous);
  sigaddset(&pipe_signal, SIGPIPE);
  if (direct_) ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : ENOSPC);
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset_ += static_cast<uint64_t>(n);
  }
  if (direct_) {
    if (error_ == EPIPE && !sigismember(&previous, SIGPIPE) && ::sigpending(&pending) == 0 &&
        sigismember(&pending, SIGPIPE)) {
      const timespec now{0, 0};
      ::sigtimedwait(&pipe_signal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  return !failed_;
}

bool AtomicFile::Flush() {
  if (failed_) return false;
  const size_t left = buffer_.size();
  if (left == 0) return true;
  size_t take = left;
  if (const WriteHook hook = CurrentHook()) take = std::min(left, hook(path_, offset_, left));
  WriteOut(buffer_.data(), take);
  buffer_.clear();
  if (take < left) Fail(ENOSPC);
  return !failed_;
}

// Renames the temporary file over the target, which must be a regular file
// or missing: a device, FIFO or socket made there since the target was
// looked at is left alone, and a name made meanwhile is looked at again.
bool AtomicFile::Replace() {
  for (int attempt = 0; attempt < kTargetAttempts; ++attempt) {
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) return Fail(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular);
      return std::rename(temp_.c_str(), target_.c_str()) == 0 || Fail(errno);
    }
    if (errno != ENOENT) return Fail(errno);
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    // A file system without that rename.
    if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
    return std::rename(temp_.c_str(), target_.c_str()) == 0 || Fail(errno);
  }
  return Fail(EEXIST);
}

// Lets go of the temporary file once it is renamed or removed.
void AtomicFile::Release() {
  if (lock_fd_ >= 0) {
    {
      std::lock_guard<std::mutex> lock(own_mutex);
      OwnTemporaries().erase({temp_device_, temp_inode_});
    }
    ::close(lock_fd_);
  }
  lock_fd_ = -1;
  temp_.clear();
}

bool AtomicFile::CloseFile() {
  bool ok = Flush();
  // File systems without a sync of their own (EINVAL) have nothing to
  // flush, and neither have FIFOs and most devices.
  if (ok && ::fsync(fd_) != 0 && errno != EINVAL) ok = Fail(errno);
  if (::close(fd_) != 0 && ok) ok = Fail(errno);
  fd_ = -1;
  return ok;
}

bool AtomicFile::Settle(bool named) {
  if (named) {
    std::string folder, name;
    SplitPath(target_, &folder, &name);
    SyncFolder(folder);
  } else {
    failed_ = true;
    ::unlink(temp_.c_str());
  }
  Release();
  return named;
}

bool AtomicFile::Commit() {
  if (keep_existing_) return CommitNew([this](int) { return path_; }, 1);
  if (fd_ < 0) return false;
  const bool closed = CloseFile();
  if (direct_) return closed;
  return Settle(closed && Replace());
}

bool AtomicFile::CommitNew(const std::function<std::string(int)>& name, int tries) {
  if (fd_ < 0 || !keep_existing_) return false;
  bool ok = CloseFile();
  int error = EEXIST;
  for (int n = 0; ok && n < tries && error == EEXIST; ++n) {
    const std::string candidate = name(n);
    error = TakeFreeName(temp_, candidate);
    if (error == 0) path_ = target_ = candidate;
  }
  if (ok && error != 0) ok = Fail(error);
  return Settle(ok);
}

void AtomicFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  Release();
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
