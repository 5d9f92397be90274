#pragma once
// What every program does first.

namespace platform {

// Lets a write past the process's file-size limit (ulimit -f) fail with
// EFBIG ("File too large"), which the writer reports and cleans up after
// like a full disk, instead of the kernel's SIGXFSZ ending the program
// part-way; then makes the executable's folder the current directory.
// False when that folder could not be determined or entered (the signal is
// ignored either way).
bool StartProgram();

}  // namespace platform
