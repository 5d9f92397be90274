/*
 * Reads and writes text one line at a time. TextReader reads bytes from a file opened in binary
 * mode and splits the lines itself. TextWriter ends each line with CRLF and writes through an
 * AtomicFile, which Close commits only if no write has failed.
 */
#include "platform/text_file.h"

namespace platform {

TextReader::TextReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

TextReader::~TextReader() {
  if (file_) std::fclose(file_);
}

// Peeks one byte and pushes it back, so it does not use up any input. A file that failed to open
// counts as at end.
bool TextReader::Eof() {
  if (!file_) return true;
  const int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

std::string TextReader::ReadLine() {
  std::string line;
  if (!file_) return line;
  for (int c; (c = std::fgetc(file_)) != EOF;) {
    // A NUL byte ends a line just as a newline does. A CR is dropped wherever it appears, so CRLF
    // and LF files read alike.
    if (c == '\n' || c == 0) break;
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  return line;
}

TextWriter::TextWriter(const std::string& path) : file_(path), failed_(!file_.IsOpen()) {}

// AtomicFile's own destructor removes an uncommitted file.
TextWriter::~TextWriter() = default;

bool TextWriter::WriteLine(const std::string& line) {
  if (!file_.IsOpen()) return false;
  if (!file_.Write(line.data(), line.size()) || !file_.Write("\r\n", 2)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool TextWriter::Close() {
  if (file_.IsOpen()) {
    if (failed_) {
      file_.Abort();
    } else if (!file_.Commit()) {
      failed_ = true;
    }
  }
  return !failed_;
}

}  // namespace platform
