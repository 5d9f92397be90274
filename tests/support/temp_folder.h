#pragma once
// A fresh folder per test case, removed afterwards, reading and writing
// its files, and running a built program, from a shell command line or
// directly with what it printed.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "orbiscape_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                       std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised test names
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as text with a trailing "/", as the tools take base paths.
  std::string Base() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file's bytes as text; "" when it is missing or no regular file (a
// folder, which the stream would throw on, or a FIFO, which would wait).
inline std::string ReadText(const std::filesystem::path& path) {
  std::error_code unknown;
  if (!std::filesystem::is_regular_file(path, unknown)) return "";
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names in `folder`, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Copies a built program into `folder` (so it works there, beside its own
// files) and returns its new path.
inline std::filesystem::path InstallProgram(const std::string& built, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path target = folder / std::filesystem::path(built).filename();
  std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  return target;
}

// Runs a shell command line; the program's exit status, or -1 when it did
// not exit normally.
inline int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a program run by RunProgram printed, and how it ended: its exit
// status, 128 + n when a signal n ended it, -1 when it did not run.
struct LimitedRun {
  int status = -1;
  std::string out, err;
};

// How RunProgram starts a program, beyond running it from "/" with no input.
struct RunOptions {
  // As under `ulimit -f`: no file it writes may grow past this many bytes
  // (no limit but the test's own by default).
  rlim_t file_size_limit = RLIM_INFINITY;
  // Started from an open descriptor of its file once the file is deleted,
  // as a program runs on while an upgrade or a rebuild replaces its file:
  // the kernel then names that file "<path> (deleted)".
  bool from_deleted_file = false;
  // Environment variables it does not get ("DISPLAY" to run it without X).
  std::vector<std::string> unset;
};

// Runs `program` from "/" with no input and returns what it printed.
// SIGXFSZ is set to its default action first, as a user's shell has it: a
// test runner or shell that ignores the signal would pass that on and hide
// what the program itself does.
inline LimitedRun RunProgram(const std::filesystem::path& program, const RunOptions& options = {}) {
  LimitedRun run;
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (std::find(options.unset.begin(), options.unset.end(), name) == options.unset.end()) {
      environment.push_back(text);
    }
  }
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string name = program.string();
  char* argv[] = {name.data(), nullptr};
  int out[2], err[2];
  if (::pipe(out) != 0) return run;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 || ::chdir("/") != 0) {
      ::_exit(126);
    }
    std::signal(SIGXFSZ, SIG_DFL);
    if (options.file_size_limit != RLIM_INFINITY) {
      rlimit size{};
      if (::getrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(126);
      size.rlim_cur = options.file_size_limit;
      if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(126);
    }
    if (options.from_deleted_file) {
      const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (file < 0 || ::unlink(name.c_str()) != 0) ::_exit(126);
      ::fexecve(file, argv, envp.data());
    } else {
      ::execve(name.c_str(), argv, envp.data());
    }
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid > 0) {
    // Both pipes at once: a program that fills one while the other is read
    // would wait for ever.
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    for (int open = 2; open > 0;) {
      if (::poll(ends, 2, -1) < 0) break;
      for (int i = 0; i < 2; ++i) {
        if (ends[i].fd < 0 || ends[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          texts[i]->append(buffer, static_cast<size_t>(n));
        } else {
          ends[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid) {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  return run;
}

// RunProgram as under `ulimit -f`: no file it writes may grow past `limit`
// bytes.
inline LimitedRun RunWithFileSizeLimit(const std::filesystem::path& program, uint64_t limit) {
  RunOptions options;
  options.file_size_limit = static_cast<rlim_t>(limit);
  return RunProgram(program, options);
}
