#pragma once
// Text files line by line. Lines are written with CR LF; reading a line
// drops CR and stops at LF, NUL or the end of the file.

#include <cstdio>
#include <memory>
#include <string>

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

class TextWriter {
 public:
  // Creates or truncates the file; IsOpen() tells whether that worked.
  explicit TextWriter(const std::string& path);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Writes the text and CR LF. False when the file is not open or the write
  // failed.
  bool WriteLine(const std::string& line);
  // Flushes and closes; false when anything written was lost.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace platform
