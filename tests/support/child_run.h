#pragma once
// Work that must not change the test runner's own process - rights dropped
// to an ordinary user's, a memory limit - runs in a forked child, which
// sends back what it found as text.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct ChildRun {
  std::string report;  // what the child's work returned
  std::string ending;  // "" when the child sent its report; else how it ended
  bool Reported() const { return ending.empty(); }
};

// Runs `work` in a forked child and returns its report. The child never
// returns into the test runner: an exception ends it with status 6, and
// work that cannot begin may end it with a status of its own (_exit).
inline ChildRun RunInChild(const std::function<std::string()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return {"", "no pipe"};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {"", "no child process"};
  }
  if (child == 0) {
    ::close(fds[0]);
    std::string report;
    try {
      report = work();
    } catch (...) {
      ::_exit(6);
    }
    const bool sent = ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 4);
  }
  ::close(fds[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.report.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) {
    run.ending = "lost the child process";
  } else if (WIFSIGNALED(status)) {
    run.ending = "ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) == 6) {
    run.ending = "its work threw";
  } else if (WEXITSTATUS(status) != 0) {
    run.ending = "exit status " + std::to_string(WEXITSTATUS(status));
  }
  return run;
}

// In a child: takes the rights of the ordinary user "nobody" when running
// as root, who may open any file; another user keeps its own. False when
// the rights could not be dropped.
inline bool BecomeOrdinaryUser() {
  return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}
