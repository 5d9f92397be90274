#pragma once
// ByteStream: a read-only little-endian stream over a file, as the model
// reader consumes it: bytes, 32-bit integers and 32-bit floats, position,
// size, seek and end of file.
//
// A read past the end does not stop the caller: it yields 0 and sets the
// stream's sticky failure flag, which the caller checks where a short file
// must end its work.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

class ByteStream {
 public:
  ~ByteStream();
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // Opens a regular file for reading; null when it cannot be opened or is
  // no regular file (a folder, or a FIFO, which is refused without waiting).
  static std::unique_ptr<ByteStream> Open(const std::string& path);

  // One byte 0..255; 0 and Failed() past the end.
  int ReadByte();
  // A little-endian 32-bit signed integer; 0 and Failed() when fewer than
  // four bytes remain (the position then stands at the end).
  int32_t ReadInt();
  // A little-endian IEEE single; 0 and Failed() as ReadInt.
  float ReadFloat();
  // Up to `count` bytes into `out`, stopping early at the end (no failure).
  // Returns how many were read.
  int ReadUpTo(uint8_t* out, int count);

  // Current position in bytes from the start.
  int64_t Pos() const { return pos_; }
  // Size of the file in bytes.
  int64_t Size() const { return size_; }
  // Moves to `pos`, clamped to 0 .. Size(). Returns the new position.
  int64_t Seek(int64_t pos);
  // True when the position stands at (or beyond) the end.
  bool Eof() const { return pos_ >= size_; }
  // True once any read ran past the end.
  bool Failed() const { return failed_; }
  // Closes the file; later reads fail. Safe to call twice.
  void Close();

 private:
  ByteStream() = default;
  // Fills `out` with exactly `count` bytes or fails (position at the end).
  bool ReadExact(uint8_t* out, int count);

  std::FILE* file_ = nullptr;
  int64_t pos_ = 0;
  int64_t size_ = 0;
  bool failed_ = false;
};

}  // namespace platform
