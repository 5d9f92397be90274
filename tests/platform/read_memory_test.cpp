// A read that runs out of memory says so and the program goes on. A child
// process under an address-space limit reads files within their bounds that
// the limit leaves no room for; before, std::bad_alloc ended it. Left out of
// the sanitizer build, whose allocator ends the process on a failed
// allocation instead of throwing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bank.h"
#include "platform/files.h"
#include "platform/pixmap.h"

namespace fs = std::filesystem;

namespace {

// The process's address space in bytes; 0 when unknown.
uint64_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

TEST(ReadMemory, AFailedAllocationWhileReadingIsAReasonNotAnEnd) {
  const fs::path dir = fs::temp_directory_path() / ("orbiscape_read_memory_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Sparse files within their readers' bounds: a 60 MiB bank (64 MiB), a
  // BMP of 1 GiB (1025 MiB).
  const std::string bank = (dir / "bank.raw").string(), image = (dir / "image.bmp").string();
  { std::ofstream(bank, std::ios::binary) << "x"; }
  fs::resize_file(bank, uint64_t{60} << 20);
  { std::ofstream(image, std::ios::binary) << "BM"; }
  fs::resize_file(image, uint64_t{1} << 30);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    const uint64_t now = AddressSpace();
    const rlimit limit{now + (uint64_t{32} << 20), now + (uint64_t{32} << 20)};
    if (now == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    std::string report;
    try {
      std::string why;
      report += platform::Bank::Load(bank, &why) ? "read" : why;
      why.clear();
      report += "|";
      report += platform::LoadPixmap(image, &why) ? "read" : why;
    } catch (...) {
      ::_exit(6);  // never back into the test runner's hands
    }
    const bool sent = ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 4);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status)          ? "ended by signal " + std::to_string(WTERMSIG(status))
          : WEXITSTATUS(status) == 6 ? std::string("a read threw")
                                       : "exit status " + std::to_string(WEXITSTATUS(status)));
  EXPECT_EQ(report, "not enough memory|not enough memory");
  fs::remove_all(dir);
}

}  // namespace
