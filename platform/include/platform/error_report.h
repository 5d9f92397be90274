#pragma once
// Failures a user can cause (a damaged or missing data file), said where the
// user looks: each line goes to standard error and to the sink a program
// with a status bar sets. Called on the program's one thread.

#include <functional>
#include <string>

namespace platform {

// Writes the line (and a line end) to standard error and hands it to the
// sink, if one is set.
void ReportError(const std::string& line);
// The same, the first time the line is given in the run; later calls with
// it say nothing. True when it was said now.
bool ReportErrorOnce(const std::string& line);
// A line of the program's own - why it cannot start, a fault of a library
// under it - on standard error only, signed with the program's name as its
// user knows it: ExecutableName() + ": " + message, for example
// "planetview: cannot open a 1024 x 600 graphics window: ...".
void ReportUnderProgramName(const std::string& message);
// Replaces the sink (none by default); an empty function removes it.
void SetErrorSink(std::function<void(const std::string&)> sink);

}  // namespace platform
