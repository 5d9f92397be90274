#pragma once
// A program under test on a virtual X server of its own (scripts/with-xvfb,
// named by ORBISCAPE_WITH_XVFB). Keys sent with xdotool go to whichever
// window holds the keyboard focus at that instant, and on a shared server
// without a window manager every window another test shows takes it: a key
// meant for the program could land there. The wrapper, its server and the
// program form a process group of their own, which ends whole.
//
//   OwnServerProgram run;
//   const std::string error = run.Start(program, "-screen 0 1280x1024x24", log);
//   ASSERT_TRUE(error.empty()) << error;
//   window.Connect(run.Display());  ... run.SendKey(id, "space") ...
//   EXPECT_EQ(run.EndWith([&] { run.SendKey(id, "Escape"); }), 0);

#include <gtest/gtest.h>
// The rest in the usual order.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class OwnServerProgram {
 public:
  OwnServerProgram() = default;
  ~OwnServerProgram() { Stop(); }
  OwnServerProgram(const OwnServerProgram&) = delete;
  OwnServerProgram& operator=(const OwnServerProgram&) = delete;

  // The tools the wrapper and the keys need that are not on the PATH, by
  // name and space-separated; "" when all are there.
  static std::string MissingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "xauth", "xdpyinfo", "xdotool"}) {
      const std::string probe = std::string("command -v ") + tool + " > /dev/null 2>&1";
      if (std::system(probe.c_str()) != 0) missing += (missing.empty() ? "" : " ") + std::string(tool);
    }
    return missing;
  }

  // Makes the program of the next Start() run as under `ulimit -f
  // blocks`: files it writes may not grow past that many blocks of 512
  // bytes (1024 in some shells). The server is not limited. 0: no limit.
  void LimitFileSize(unsigned blocks) { file_blocks_ = blocks; }

  // Makes the program of the next Start() run as an ordinary user, who
  // may write only where the folders' permissions let it: with the rights
  // of "nobody" (uid and gid 65534, no other groups) when the test runs as
  // root, who may write anywhere; with the test's own otherwise. The
  // server keeps the test's rights; the program reaches it without the
  // test's authority file, which that user cannot read. The program's
  // folder and data must be open to that user.
  void RunAsOrdinaryUser() { ordinary_user_ = true; }

  // Starts `program` with `arguments` on a new X server made with the
  // server arguments `screen` (e.g. "-screen 0 1280x1024x24"; "-ac" is
  // added so that the test and xdotool may connect), its standard output
  // and error, and the wrapper's, written to `log`. Returns once the
  // server answers and the program runs: "" then, else why not (the log's
  // end included).
  std::string Start(const std::filesystem::path& program, const std::string& screen,
                    const std::filesystem::path& log, const std::vector<std::string>& arguments = {}) {
    Stop();
    log_ = log;
    char folder_template[] = "/tmp/orbiscape-own-server.XXXXXX";
    if (!::mkdtemp(folder_template)) return "no folder for the display name";
    folder_ = folder_template;
    const std::string name_file = (folder_ / "display").string();
    const std::string server_arguments = screen + " -ac";
    // The display and the shell's pid, which the program keeps through
    // exec, written whole under their final name.
    const std::string limit = file_blocks_ > 0 ? "ulimit -f " + std::to_string(file_blocks_) + " && " : "";
    // setpriv keeps the process, and so its id, as exec does.
    const bool drop = ordinary_user_ && ::geteuid() == 0;
    if (drop && std::system("command -v setpriv > /dev/null 2>&1") != 0) {
      return "setpriv (util-linux) is missing: the program cannot run as an ordinary user";
    }
    const std::string user = drop ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string script = "f=$1; shift; echo \"$DISPLAY $$\" > \"$f.new\" && mv \"$f.new\" \"$f\" && " + limit +
                               "exec " + user + "\"$@\"";
    std::vector<std::string> words = {ORBISCAPE_WITH_XVFB, "-s", server_arguments, "sh", "-c", script, "sh",
                                      name_file, program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, to end it whole; SIGXFSZ at its default action, as
    // a user's shell has it, whatever the test runner passed on.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    const int spawned = posix_spawn(&wrapper_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
      wrapper_ = 0;
      return std::string("cannot run ") + ORBISCAPE_WITH_XVFB;
    }

    // The wrapper waits up to 30 s for its server; a loaded machine gets
    // some more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (display_.empty() && Poll() == -1 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream file(name_file);
      if (!(file >> display_ >> pid_)) {
        display_.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (!display_.empty()) return "";
    const int status = Poll();
    return (status == -1 ? std::string("the X server gave no display name within 60 s")
                         : "the X server or the program did not start (status " + std::to_string(status) + ")") +
           "; " + log_.string() + ":\n" + Log();
  }

  // The new server's display name (":N"); "" before Start() succeeds.
  const std::string& Display() const { return display_; }
  // The program's own process id, which its windows carry in _NET_WM_PID;
  // 0 before Start() succeeds.
  pid_t Pid() const { return pid_; }

  // The program's exit status once it has ended (the wrapper ends with it
  // and passes it on; 128 + n for a signal n the program did not catch),
  // -1 while it runs or before Start(), -2 when the wrapper itself was
  // killed.
  int Poll() {
    if (wrapper_ <= 0) return status_;
    int status = 0;
    if (::waitpid(wrapper_, &status, WNOHANG) != wrapper_) return -1;
    wrapper_ = 0;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return status_;
  }

  // For the waits of a test: true while the program runs. The first call
  // that finds it ended fails the test with its exit status and its log, so
  // that a wait cut short shows why; later calls only answer false.
  bool Running() {
    if (Poll() == -1) return true;
    if (!end_reported_) {
      end_reported_ = true;
      ADD_FAILURE() << "the program ended during a wait (status " << status_ << "); " << log_.string() << ":\n"
                    << Log();
    }
    return false;
  }

  // Repeats `act` until the program ends (a key sent before the program
  // listens would not count); its exit status, -3 when it still runs after
  // `limit`.
  int EndWith(const std::function<void()>& act, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      act();
      for (int i = 0; i < 20; ++i) {
        const int status = Poll();
        if (status != -1) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return -3;
  }

  // Runs xdotool with `arguments` on the program's server; false when it
  // fails or no server runs.
  bool Xdotool(const std::string& arguments) const {
    if (display_.empty()) return false;
    const std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // Presses and releases `keys` (xdotool's names, space-separated) in the
  // window with X id `window`; false when xdotool fails.
  bool SendKey(unsigned long window, const std::string& keys) const {
    return Xdotool("key --window " + std::to_string(window) + " " + keys);
  }

  // What the program and the wrapper wrote so far ("" when nothing).
  std::string Log() const {
    std::ifstream file(log_);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Ends the program and its server if they still run (the wrapper's
  // group: terminated, killed after 2 s) and removes the display name.
  void Stop() {
    if (wrapper_ > 0) {
      const pid_t group = wrapper_;
      ::kill(-group, SIGTERM);
      for (int i = 0; i < 40 && Poll() == -1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::kill(-group, SIGKILL);  // whatever outlived the wrapper
      if (wrapper_ > 0) ::waitpid(wrapper_, nullptr, 0);
      wrapper_ = 0;
    }
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
      folder_.clear();
    }
    display_.clear();
    pid_ = 0;
    status_ = -1;
    end_reported_ = false;
  }

 private:
  std::filesystem::path log_, folder_;
  std::string display_;
  pid_t wrapper_ = 0, pid_ = 0;
  unsigned file_blocks_ = 0;
  bool ordinary_user_ = false;
  int status_ = -1;
  bool end_reported_ = false;
};
