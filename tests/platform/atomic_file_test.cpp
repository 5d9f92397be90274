// Files written whole or not at all: every writer of the platform layer
// (byte banks, PNG images, text lines) with a disk that fills up part-way,
// through the write hook, with targets that cannot be written or are no
// files, and beside other writers' temporary files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "platform/atomic_file.h"
#include "platform/bank.h"
#include "platform/pixmap.h"
#include "platform/text_file.h"
#include "temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The hook is process-wide: every test leaves it removed.
class AtomicWrite : public ::testing::Test {
 protected:
  void TearDown() override { SetWriteHook({}); }

  // A disk that takes `limit` bytes of each file written, then is full.
  static void FillDiskAfter(uint64_t limit) {
    SetWriteHook([limit](const std::string&, uint64_t offset, size_t size) -> size_t {
      return offset >= limit ? 0 : static_cast<size_t>(std::min<uint64_t>(size, limit - offset));
    });
  }

  TempFolder temp_;
  const fs::path folder_ = temp_.Path();
};

// One writer of each kind, writing some 300 KB into a file; on failure the
// reason goes to `error` when one is given.
struct Writer {
  const char* name;
  std::function<bool(const std::string& path, std::string* error)> write;
};

std::vector<Writer> Writers() {
  // 300,000 bytes: several 64 KiB blocks, so that a failure can come after
  // whole blocks were written.
  auto bank = std::make_shared<Bank>(300000);
  for (size_t i = 0; i < bank->Size(); ++i) bank->PokeByte(i, static_cast<int>(i * 7 + i / 300));
  // Uncompressed RGB of 400 x 300: about 360,000 bytes of PNG.
  PixmapPtr image = Pixmap::Create(400, 300, kFormatRGB888);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) image->WritePixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 977 + y * 131));
  }
  return {
      {"bank", [bank](const std::string& path, std::string* error) { return bank->Save(path, error); }},
      {"bytes",
       [bank](const std::string& path, std::string* error) {
         return WriteFileAtomically(path, bank->Data(), bank->Size(), error);
       }},
      {"png", [image](const std::string& path, std::string* error) { return SavePixmapPNG(*image, path, 0, error); }},
      {"text",
       [](const std::string& path, std::string* error) {
         TextWriter writer(path);
         bool ok = writer.IsOpen();
         for (int i = 0; i < 20000 && ok; ++i) ok = writer.WriteLine("Palette" + std::to_string(i) + "=1,2,3");
         ok = writer.Close() && ok;
         if (!ok && error) *error = writer.Error();
         return ok;
       }},
  };
}

TEST_F(AtomicWrite, AFullDiskPartWayLeavesTheOldFileOrNoneAndNoTemporaryFile) {
  const Bytes old = {'o', 'l', 'd', '\r', '\n'};
  // Full at once, inside the first block, on a block boundary, in a later block.
  for (const uint64_t limit : {uint64_t{0}, uint64_t{1000}, uint64_t{65536}, uint64_t{200000}}) {
    for (const bool hadOld : {true, false}) {
      for (const Writer& writer : Writers()) {
        SCOPED_TRACE(std::string(writer.name) + (hadOld ? ", old file" : ", no file") + ", disk full after " +
                     std::to_string(limit));
        const fs::path target = folder_ / "map.raw";
        fs::remove(target);
        if (hadOld) WriteBytes(target, old);
        FillDiskAfter(limit);
        std::string error;
        EXPECT_FALSE(writer.write(target.string(), &error));
        EXPECT_EQ(error, "No space left on device");
        SetWriteHook({});
        if (hadOld) {
          EXPECT_EQ(ReadBytes(target), old);
          EXPECT_EQ(Entries(folder_), std::vector<std::string>{"map.raw"});
        } else {
          EXPECT_TRUE(Entries(folder_).empty());
        }
      }
    }
  }
}

TEST_F(AtomicWrite, TheTargetKeepsItsOldBytesUntilTheNewFileIsComplete) {
  const fs::path target = folder_ / "map.raw";
  WriteBytes(target, {1, 2, 3});
  // 200,000 bytes go to the disk in blocks of 65,536: 0, 65536, 131072 and
  // 196608 (the last 3,392 bytes). Meanwhile the target is the old file.
  std::vector<std::pair<uint64_t, size_t>> blocks;
  SetWriteHook([&](const std::string& path, uint64_t offset, size_t size) {
    EXPECT_EQ(path, target.string());
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    blocks.emplace_back(offset, size);
    return size;
  });
  Bank bank(200000);
  bank.PokeByte(199999, 42);
  ASSERT_TRUE(bank.Save(target.string()));
  EXPECT_EQ(blocks, (std::vector<std::pair<uint64_t, size_t>>{{0, 65536}, {65536, 65536}, {131072, 65536},
                                                                {196608, 3392}}));
  const Bytes written = ReadBytes(target);
  ASSERT_EQ(written.size(), 200000u);
  EXPECT_EQ(written[199999], 42);
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"map.raw"});
}

TEST_F(AtomicWrite, EveryWriterWritesItsWholeFileWithTheUsualRights) {
  const mode_t mask = ::umask(022);
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const fs::path target = folder_ / "file.out";
    WriteBytes(target, {9});
    ASSERT_TRUE(writer.write(target.string(), nullptr));
    EXPECT_GT(fs::file_size(target), 250000u);
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{"file.out"});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  ::umask(mask);
  // What was written reads back.
  auto bank = Bank::Load((folder_ / "file.out").string());
  ASSERT_NE(bank, nullptr);
  TextReader text((folder_ / "file.out").string());
  EXPECT_EQ(text.ReadLine(), "Palette0=1,2,3");
}

TEST_F(AtomicWrite, UnwritableTargetsFailAndChangeNothing) {
  fs::create_directories(folder_ / "full" / "inside");
  WriteBytes(folder_ / "output", {7});  // a file where a folder is expected
  fs::create_symlink("loop", folder_ / "loop");
  const std::vector<std::string> before = Entries(folder_);
  const struct {
    const char* name;
    std::string path;
    const char* reason;  // what an open for writing says
  } targets[] = {
      {"missing folder", (folder_ / "no" / "map.raw").string(), "No such file or directory"},
      {"folder is a file", (folder_ / "output" / "map.raw").string(), "Not a directory"},
      {"target is a folder", (folder_ / "full").string(), "Is a directory"},
      {"path names a folder", folder_.string() + "/", "Is a directory"},
      {"link to itself", (folder_ / "loop").string(), "Too many levels of symbolic links"},
  };
  for (const auto& t : targets) {
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(std::string(t.name) + ", " + writer.name);
      std::string error;
      EXPECT_FALSE(writer.write(t.path, &error));
      EXPECT_EQ(error, t.reason);
      EXPECT_EQ(Entries(folder_), before);
      EXPECT_EQ(Entries(folder_ / "full"), std::vector<std::string>{"inside"});
      EXPECT_EQ(ReadBytes(folder_ / "output"), Bytes{7});
    }
  }
}

TEST_F(AtomicWrite, AnAbandonedFileLeavesNothingAndACommitHappensOnce) {
  const fs::path target = folder_ / "a.txt";
  {
    AtomicFile file(target.string());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("half", 4));
    EXPECT_EQ(Entries(folder_).size(), 1u);  // the temporary file
    EXPECT_FALSE(fs::exists(target));
  }  // neither committed nor aborted
  EXPECT_TRUE(Entries(folder_).empty());

  AtomicFile file(target.string());
  EXPECT_TRUE(file.Write("whole", 5));
  EXPECT_TRUE(file.Commit());
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.Write("more", 4));
  EXPECT_EQ(ReadBytes(target), (Bytes{'w', 'h', 'o', 'l', 'e'}));

  AtomicFile dropped(target.string());
  EXPECT_TRUE(dropped.Write("x", 1));
  dropped.Abort();
  EXPECT_FALSE(dropped.Commit());
  EXPECT_EQ(ReadBytes(target), (Bytes{'w', 'h', 'o', 'l', 'e'}));
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"a.txt"});
}

// A write replaces the file a link names, wherever it lies, and the link
// stays a link: as an overwrite through the link would.
TEST_F(AtomicWrite, ALinkIsFollowedAndTheFileItNamesIsReplaced) {
  fs::create_directories(folder_ / "real");
  fs::create_directories(folder_ / "out");
  const struct {
    const char* name;
    fs::path link;     // what the writer is given
    fs::path file;     // the file that gets the bytes
    fs::path target;   // where the link points
  } cases[] = {
      {"relative link into another folder", folder_ / "out" / "palette.txt", folder_ / "real" / "palette.txt",
       "../real/palette.txt"},
      {"absolute link", folder_ / "out" / "abs.txt", folder_ / "real" / "abs.txt", folder_ / "real" / "abs.txt"},
      {"link to a link", folder_ / "out" / "chain.txt", folder_ / "real" / "chained.txt", "abs2.txt"},
      {"dangling link: the file is made", folder_ / "out" / "new.txt", folder_ / "real" / "made.txt",
       "../real/made.txt"},
  };
  fs::create_symlink(folder_ / "real" / "chained.txt", folder_ / "out" / "abs2.txt");
  for (const Writer& writer : Writers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + writer.name);
      fs::remove(c.link);
      fs::remove(c.file);
      if (std::string(c.name).find("dangling") == std::string::npos) WriteBytes(c.file, {'o', 'l', 'd'});
      fs::create_symlink(c.target, c.link);
      std::string error;
      ASSERT_TRUE(writer.write(c.link.string(), &error)) << error;
      EXPECT_TRUE(fs::is_symlink(c.link));
      EXPECT_EQ(fs::read_symlink(c.link), c.target);
      EXPECT_GT(fs::file_size(c.file), 250000u);
    }
  }
  // No temporary file is left beside the links or the files.
  EXPECT_EQ(Entries(folder_ / "real"), (std::vector<std::string>{"abs.txt", "chained.txt", "made.txt", "palette.txt"}));
  EXPECT_EQ(Entries(folder_ / "out"),
            (std::vector<std::string>{"abs.txt", "abs2.txt", "chain.txt", "new.txt", "palette.txt"}));
}

// The new file keeps the old one's rights, whatever the umask, and its
// owner. A hard link is still broken by the rename: the other name keeps
// the earlier, complete file.
TEST_F(AtomicWrite, TheNewFileKeepsTheOldFilesRightsAndOwner) {
  const mode_t mask = ::umask(022);
  const fs::path target = folder_ / "private.txt";
  for (const mode_t mode : {0600, 0640, 0666, 0700, 0604, 0620}) {
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(std::to_string(mode) + " (octal " + std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) +
                   std::to_string(mode & 7) + "), " + writer.name);
      fs::remove(target);
      WriteBytes(target, {1});
      ASSERT_EQ(::chmod(target.c_str(), mode), 0);
      // Root can hand the file to another user first: it stays theirs.
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
      }
      struct stat old {};
      ASSERT_EQ(::stat(target.c_str(), &old), 0);
      std::string error;
      ASSERT_TRUE(writer.write(target.string(), &error)) << error;
      struct stat now {};
      ASSERT_EQ(::stat(target.c_str(), &now), 0);
      EXPECT_EQ(now.st_mode & 07777, mode);
      EXPECT_EQ(now.st_uid, old.st_uid);
      EXPECT_EQ(now.st_gid, old.st_gid);
      EXPECT_GT(now.st_size, 250000);
    }
  }
  ::umask(mask);

  WriteBytes(target, {1, 2});
  fs::create_hard_link(target, folder_ / "other_name.txt");
  ASSERT_TRUE(WriteFileAtomically(target.string(), "new", 3));
  EXPECT_EQ(ReadBytes(target), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(ReadBytes(folder_ / "other_name.txt"), (Bytes{1, 2}));
}

// What an open for writing allows, a write allows; what it refuses, a
// write refuses with the same error and the file stays. Root may open
// anything, so the writes run in a child process as an ordinary user:
// "nobody" when the tests run as root, else the user itself.
TEST_F(AtomicWrite, AFileTheUserMayNotWriteIsRefusedAsAPlainOpenRefusesIt) {
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);  // the folder itself is open to all
  const struct {
    const char* name;
    mode_t mode;
  } files[] = {{"read-only.txt", 0444}, {"owner-only.txt", 0644}, {"everyone.txt", 0666}, {"private.txt", 0600}};
  for (const auto& f : files) {
    WriteBytes(folder_ / f.name, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod((folder_ / f.name).c_str(), f.mode), 0);
  }

  const ChildRun child = RunInChild([&] {
    // Into the folder first: "nobody" may not pass the folders above it
    // (a private TMPDIR), which would refuse every file alike.
    if (::chdir(folder_.c_str()) != 0) ::_exit(5);
    if (!BecomeOrdinaryUser()) ::_exit(3);
    // One line per file: the open's errno, then the write's result and reason.
    std::string report;
    for (const auto& f : files) {
      const std::string path = f.name;
      const int fd = ::open(path.c_str(), O_WRONLY);
      const int open_error = fd < 0 ? errno : 0;
      if (fd >= 0) ::close(fd);
      std::string error;
      const bool written = WriteFileAtomically(path, "new", 3, &error);
      report += std::to_string(open_error) + " " + (written ? "1" : "0") + " " + error + "\n";
    }
    return report;
  });
  ASSERT_TRUE(child.Reported()) << "the child could not write as an ordinary user: " << child.ending;
  const std::string& report = child.report;

  std::istringstream lines(report);
  int refused = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    int open_error = 0, written = 0;
    std::istringstream fields(line);
    fields >> open_error >> written;
    std::string reason;
    std::getline(fields >> std::ws, reason);
    if (open_error == 0) {
      EXPECT_EQ(written, 1) << reason;
      EXPECT_EQ(ReadBytes(folder_ / f.name), (Bytes{'n', 'e', 'w'}));
    } else {
      ++refused;
      EXPECT_EQ(written, 0);
      EXPECT_EQ(reason, std::strerror(open_error));
      EXPECT_EQ(ReadBytes(folder_ / f.name), (Bytes{'o', 'l', 'd'}));
    }
    // Refused or not, the rights stay.
    EXPECT_EQ(fs::status(folder_ / f.name).permissions() & fs::perms::all, static_cast<fs::perms>(f.mode));
  }
  EXPECT_GE(refused, 1) << "the read-only file at least is refused";
  EXPECT_LT(refused, static_cast<int>(std::size(files))) << "the file open to all is written";
  EXPECT_EQ(Entries(folder_).size(), std::size(files)) << "no temporary file is left";
}

// A device, FIFO or socket behind the name is written to as a plain open
// would write to it and never replaced by a regular file: a FIFO or socket
// without a reader fails at once, a FIFO with one gets the bytes. The
// system's own devices are not touched; a FIFO and a socket of the test's
// stand for them.
TEST_F(AtomicWrite, ADeviceFifoOrSocketAtTheNameIsWrittenToAndNeverReplaced) {
  const fs::path fifo = folder_ / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("pipe.txt", folder_ / "pipe_link.txt");
  // A socket's path must be short: its own folder.
  const fs::path sockets = fs::temp_directory_path() / ("orbiscape_sock_" + std::to_string(::getpid()));
  fs::create_directories(sockets);
  const fs::path socket_path = sockets / "s";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink(socket_path, folder_ / "socket_link.txt");
  const std::vector<std::string> before = Entries(folder_);
  const auto kind = [](const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  };

  // Nobody reads: refused at once, as a plain open refuses it.
  const struct {
    const char* name;
    fs::path path;
  } unread[] = {{"FIFO", fifo},
                {"link to a FIFO", folder_ / "pipe_link.txt"},
                {"socket", socket_path},
                {"link to a socket", folder_ / "socket_link.txt"}};
  for (const auto& t : unread) {
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(std::string(t.name) + ", " + writer.name);
      std::string error;
      bool written = true;
      auto run = std::async(std::launch::async, [&] { written = writer.write(t.path.string(), &error); });
      if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the write waits for a reader";
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets it go on
        run.wait();
        ::close(reader);
      }
      EXPECT_FALSE(written);
      EXPECT_EQ(error, "No such device or address");
      EXPECT_EQ(kind(fifo), static_cast<mode_t>(S_IFIFO));
      EXPECT_EQ(kind(socket_path), static_cast<mode_t>(S_IFSOCK));
      EXPECT_EQ(Entries(folder_), before);
    }
  }

  // A reader with room for the whole file gets exactly the bytes a file
  // would, directly or through the link.
  bool through_link = false;
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    ASSERT_TRUE(writer.write((sockets / "file.out").string(), nullptr));
    const Bytes expected = ReadBytes(sockets / "file.out");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 1 << 20), static_cast<int>(expected.size()));
    through_link = !through_link;
    std::string error;
    EXPECT_TRUE(writer.write((through_link ? folder_ / "pipe_link.txt" : fifo).string(), &error)) << error;
    Bytes got(expected.size() + 1);
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(kind(fifo), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(Entries(folder_), before);
  }
  ::close(listener);
  fs::remove_all(sockets);
}

// A reader that leaves part-way: the write says so and the program goes
// on (without the signal held back, SIGPIPE would end it).
TEST_F(AtomicWrite, AFifoReaderThatLeavesPartWayGivesBrokenPipe) {
  const fs::path fifo = folder_ / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  // 300,000 bytes: more than the FIFO holds, so the writer waits for the
  // reader before it can be done.
  const Bytes bytes(300000, 7);
  auto run = std::async(std::launch::async,
                        [&] { return WriteFileAtomically(fifo.string(), bytes.data(), bytes.size(), &error); });
  pollfd wait_for_data{reader, POLLIN, 0};
  ASSERT_EQ(::poll(&wait_for_data, 1, 60000), 1) << "nothing came through the FIFO";
  char first = 0;
  EXPECT_EQ(::read(reader, &first, 1), 1);
  ::close(reader);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_FALSE(run.get());
  EXPECT_EQ(error, "Broken pipe");
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"pipe.txt"});
}

// Something other than a regular file put at the name while the bytes go
// in is left alone: the rename replaces only a regular file or makes a new
// name.
TEST_F(AtomicWrite, AFifoMadeAtTheNameDuringTheWriteIsNotReplaced) {
  const fs::path target = folder_ / "map.raw";
  for (const bool had_file : {true, false}) {
    SCOPED_TRACE(had_file ? "over a file" : "a new name");
    fs::remove(target);
    if (had_file) WriteBytes(target, {1});
    SetWriteHook([&](const std::string&, uint64_t offset, size_t size) {
      if (offset == 0) {
        fs::remove(target);
        EXPECT_EQ(::mkfifo(target.c_str(), 0600), 0);
      }
      return size;
    });
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target.string(), "new", 3, &error));
    SetWriteHook({});
    EXPECT_EQ(error, "not a regular file");
    EXPECT_TRUE(fs::is_fifo(target));
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{"map.raw"}) << "no temporary file is left";
  }
}

// Before a file is written, the temporary files its killed writers left
// go; nothing else does. A writer holds a lock on its temporary file for
// the file's whole life, so a file whose writer lives stays, whatever the
// number in its name says: a writer in another process namespace (a
// container) or on another host has a number that is no process here. A
// writer whose own process has ended, with the file held by its child,
// stands for it. The user's files that only look like temporary files, and
// other targets' temporary files, stay too.
TEST_F(AtomicWrite, OnlyAbandonedTemporaryFilesOfTheFileWrittenGo) {
  const std::string target = "Lave_Heightmap.png";
  const std::string mark = "." + target + ".orbiscape-";
  // A writer that starts its file, says so and waits: killed, or let go
  // (then it drops its file). With `hand_over`, the writer's process hands
  // the file to a child of its own and ends; the child commits when let go
  // and reports whether that worked.
  struct Started {
    pid_t pid;
    int release;
    int result;
  };
  const auto start_writer = [&](bool hand_over) {
    int ready[2], go[2], result[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(go), 0);
    EXPECT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      ::close(result[0]);
      AtomicFile file((folder_ / target).string());
      char c = file.IsOpen() && file.Write("kept", 4) ? 1 : 0;
      if (hand_over && ::fork() != 0) ::_exit(0);  // the file stays with the child alone
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
      c = hand_over && file.Commit() ? 1 : 0;
      file.Abort();
      (void)!::write(result[1], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    ::close(result[1]);
    if (hand_over) {
      EXPECT_EQ(::waitpid(pid, nullptr, 0), pid);  // its number is no process now
    }
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 1);
    ::close(ready[0]);
    return Started{pid, go[1], result[0]};
  };
  const Started killed = start_writer(false);
  const Started running = start_writer(false);
  const Started handed = start_writer(true);
  ASSERT_GT(killed.pid, 0);
  ASSERT_GT(running.pid, 0);
  ASSERT_GT(handed.pid, 0);
  ::kill(killed.pid, SIGKILL);
  ASSERT_EQ(::waitpid(killed.pid, nullptr, 0), killed.pid);
  ::close(killed.release);
  // A temporary file of the target whose name carries the writer's number.
  const auto has = [&](pid_t pid) {
    const std::vector<std::string> names = Entries(folder_);
    const std::string number = std::to_string(pid) + "-";
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      const size_t at = n.find(number);
      return n.rfind("." + target + ".", 0) == 0 && at != std::string::npos && (n[at - 1] == '.' || n[at - 1] == '-') &&
             n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0;
    });
  };
  ASSERT_TRUE(has(killed.pid));
  ASSERT_TRUE(has(running.pid));
  ASSERT_TRUE(has(handed.pid));

  // Ours and abandoned: a killed writer's name, unlocked.
  const std::string abandoned = mark + "999999999-7.tmp";
  WriteBytes(folder_ / abandoned, {5});
  const std::string k = std::to_string(killed.pid);
  const std::vector<std::string> lookalikes = {
      ".backup.2024-01.tmp", ".thesis draft.docx.31337-2.tmp", ".cache.999999999-7.tmp",
      // Earlier programs' names, with no mark.
      "." + target + ".999999999-7.tmp", "." + target + "." + k + ".tmp",
      // Another file's, and names that differ in a character.
      ".Lave_Noisemap.png.orbiscape-999999999-7.tmp", target + ".orbiscape-999999999-7.tmp",
      ".x" + target + ".orbiscape-999999999-7.tmp", mark + "999999999-7.tmp.bak", mark + "x999999999-7.tmp",
      mark + "999999999-.tmp", mark + "-7.tmp", mark + "999999999.tmp", mark + "999999999-7.new",
      // From the earlier form of this test.
      "Lave.png." + k + "-0.tmp", ".Lave.png." + k + ".tmp", ".Lave.png.x" + k + "-0.tmp", "." + k + "-0.tmp"};
  for (const std::string& name : lookalikes) WriteBytes(folder_ / name, {5});
  // What is no regular file stays whatever its name.
  fs::create_directories(folder_ / (mark + "1-1.tmp"));
  fs::create_symlink(abandoned, folder_ / (mark + "1-2.tmp"));
  ASSERT_EQ(::mkfifo((folder_ / (mark + "1-3.tmp")).c_str(), 0600), 0);

  ASSERT_TRUE(WriteFileAtomically((folder_ / target).string(), "x", 1));
  EXPECT_FALSE(has(killed.pid)) << "the killed writer's file is gone";
  EXPECT_FALSE(fs::exists(folder_ / abandoned));
  EXPECT_TRUE(has(running.pid)) << "the running writer's file stays";
  EXPECT_TRUE(has(handed.pid)) << "the file held by a process that its number does not name stays";
  for (const std::string& name : lookalikes) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
  EXPECT_TRUE(fs::is_directory(folder_ / (mark + "1-1.tmp")));
  EXPECT_TRUE(fs::is_symlink(folder_ / (mark + "1-2.tmp")));
  EXPECT_TRUE(fs::is_fifo(folder_ / (mark + "1-3.tmp")));

  // The writers go on as if nothing happened. (A byte, not the pipe's
  // end: writers started later hold copies of earlier writers' pipes.)
  const auto let_go = [](int release) {
    EXPECT_EQ(::write(release, "g", 1), 1);
    ::close(release);
  };
  let_go(running.release);
  ASSERT_EQ(::waitpid(running.pid, nullptr, 0), running.pid);
  EXPECT_FALSE(has(running.pid)) << "its writer removed it";
  let_go(handed.release);
  char committed = 0;
  EXPECT_EQ(::read(handed.result, &committed, 1), 1);
  ::close(handed.result);
  ::close(running.result);
  ::close(killed.result);
  EXPECT_EQ(committed, 1) << "the handed-over file's commit failed";
  EXPECT_EQ(ReadBytes(folder_ / target), (Bytes{'k', 'e', 'p', 't'}));
  EXPECT_FALSE(has(handed.pid));
}

}  // namespace
