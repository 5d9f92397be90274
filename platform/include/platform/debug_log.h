#pragma once
// The runtime's debug log: one text line at a time, switched off unless a
// program or a test turns it on.

#include <functional>
#include <string>

namespace platform {

// Writes one line when the log is on; nothing otherwise.
void DebugLog(const std::string& line);

// Off by default. When on, lines go to the sink (standard error when no sink
// is set).
void SetDebugLogEnabled(bool on);
bool DebugLogEnabled();
// Replaces the sink; an empty function restores standard error.
void SetDebugLogSink(std::function<void(const std::string&)> sink);

}  // namespace platform
