// A read that runs out of memory says so and the program goes on. A child
// process under an address-space limit reads files within their bounds that
// the limit leaves no room for; before, std::bad_alloc ended it. Left out of
// the sanitizer build, whose allocator ends the process on a failed
// allocation instead of throwing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_run.h"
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

  const ChildRun child = RunInChild([&] {
    const uint64_t now = AddressSpace();
    const rlimit limit{now + (uint64_t{32} << 20), now + (uint64_t{32} << 20)};
    if (now == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    std::string report, why;
    report += platform::Bank::Load(bank, &why) ? "read" : why;
    why.clear();
    report += "|";
    report += platform::LoadPixmap(image, &why) ? "read" : why;
    return report;
  });
  EXPECT_TRUE(child.Reported()) << child.ending;
  EXPECT_EQ(child.report, "not enough memory|not enough memory");
  fs::remove_all(dir);
}

}  // namespace
