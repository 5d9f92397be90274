/*
 * Writes debug lines, when enabled, to an installed sink or else to stderr. One mutex guards the
 * flag, the sink and each write.
 */
#include "platform/debug_log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
bool g_enabled = false;
std::function<void(const std::string&)> g_sink;

}  // namespace

void DebugLog(const std::string& line) {
  std::lock_guard lock(g_mutex);
  if (!g_enabled) return;
  if (g_sink) {
    // The sink runs under the lock, so it must not call any of these functions.
    g_sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void SetDebugLogEnabled(bool on) {
  std::lock_guard lock(g_mutex);
  g_enabled = on;
}

bool DebugLogEnabled() {
  std::lock_guard lock(g_mutex);
  return g_enabled;
}

void SetDebugLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace platform
