/*
 * Reads a regular file in order as bytes, little-endian ints and floats, within a size taken once
 * at open. A short read in ReadExact sets failed_, zeroes the output and moves to the end. Every
 * later read then gives zeros, so a run of reads needs only one failed_ check at its end. Seek
 * clamps to the file, and Close leaves the stream at its end.
 */
#include "platform/byte_stream.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/files.h"

namespace platform {

ByteStream::~ByteStream() { Close(); }

std::unique_ptr<ByteStream> ByteStream::Open(const std::string& path) {
  std::FILE* f = OpenRegularFileStream(path);
  if (!f) return nullptr;
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0) {
    std::fclose(f);
    return nullptr;
  }
  std::unique_ptr<ByteStream> s(new ByteStream());
  s->file_ = f;
  // The size is fixed here, so bytes a writer adds later are never read.
  s->size_ = static_cast<int64_t>(st.st_size);
  return s;
}

int ByteStream::ReadUpTo(uint8_t* out, int count) {
  if (!file_ || count <= 0 || pos_ >= size_) return 0;
  const int64_t left = size_ - pos_;
  // Clamping to the bytes left means fread never goes past the size known at open.
  const int want = left < count ? static_cast<int>(left) : count;
  const size_t got = std::fread(out, 1, static_cast<size_t>(want), file_);
  pos_ += static_cast<int64_t>(got);
  return static_cast<int>(got);
}

bool ByteStream::ReadExact(uint8_t* out, int count) {
  if (ReadUpTo(out, count) == count) return true;
  failed_ = true;
  std::memset(out, 0, static_cast<size_t>(count));
  // Moving to the end makes each later ReadUpTo return 0 without touching the file.
  Seek(size_);
  return false;
}

int ByteStream::ReadByte() {
  uint8_t b = 0;
  ReadExact(&b, 1);
  return b;
}

int32_t ByteStream::ReadInt() {
  uint8_t b[4];
  ReadExact(b, 4);
  const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(u);
}

float ByteStream::ReadFloat() {
  const int32_t i = ReadInt();
  float f;
  std::memcpy(&f, &i, sizeof f);
  return f;
}

int64_t ByteStream::Seek(int64_t pos) {
  if (pos < 0) pos = 0;
  if (pos > size_) pos = size_;
  // If fseek fails, pos_ keeps its old value, and the caller sees that in the result.
  if (file_ && std::fseek(file_, static_cast<long>(pos), SEEK_SET) == 0) pos_ = pos;
  return pos_;
}

void ByteStream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // With file_ null, later reads return 0 at once.
  pos_ = size_;
}

}  // namespace platform
