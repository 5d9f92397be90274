#pragma once
// Text files line by line. Lines are written with CR LF; reading a line
// drops CR and stops at LF, NUL or the end of the file.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/atomic_file.h"

namespace platform {

class TextReader {
 public:
  // Opens the file for reading; IsOpen() tells whether that worked.
  explicit TextReader(const std::string& path);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // True when nothing is left to read (also when the file is not open).
  bool Eof();
  // The next line without its end; "" at the end of the file.
  std::string ReadLine();

 private:
  std::FILE* file_ = nullptr;
};

// The lines go to a temporary file that replaces the target only when it is
// closed without a failure (AtomicFile): a write that fails part-way, or a
// writer dropped without Close (an early return, an exception), leaves the
// old file, or none.
class TextWriter {
 public:
  // Starts the file; IsOpen() tells whether that worked.
  explicit TextWriter(const std::string& path);
  // Drops the lines unless Close committed them.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  // Writes the text and CR LF. False when the file is not open or a write
  // failed.
  bool WriteLine(const std::string& line);
  // Puts the file in place of the target when every line was written;
  // otherwise drops it. False when the file was not written whole (or was
  // never open).
  bool Close();
  // Why the file could not be started, written or put in place, in the
  // system's words; "" when nothing failed.
  std::string Error() const { return file_.Error(); }

 private:
  AtomicFile file_;
  bool failed_ = false;
};

}  // namespace platform
