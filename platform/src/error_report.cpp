/*
 * Writes errors to stderr and then passes them to an optional sink. ReportErrorOnce drops lines
 * already reported. ReportUnderProgramName prefixes the executable's name and writes to stderr
 * only.
 */
#include "platform/error_report.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "platform/files.h"

namespace platform {

namespace {

// Function-local statics exist before their first use, even from static initialisers.
std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

void ReportError(const std::string& line) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // The sink is copied and called after unlocking, so it may report errors itself or replace the
    // sink.
    sink = Sink();
  }
  if (sink) sink(line);
}

bool ReportErrorOnce(const std::string& line) {
  // Every distinct line is kept for the life of the program.
  static std::set<std::string> said;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // insert's second is false for a line already seen.
    if (!said.insert(line).second) return false;
  }
  // The lock must be released first, because ReportError takes the same mutex.
  ReportError(line);
  return true;
}

void ReportUnderProgramName(const std::string& message) {
  const std::string line = ExecutableName() + ": " + message;
  std::lock_guard<std::mutex> lock(Mutex());
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void SetErrorSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(Mutex());
  Sink() = std::move(sink);
}

}  // namespace platform
