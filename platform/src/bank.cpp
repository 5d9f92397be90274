/*
 * Holds a resizable byte buffer that is zero-filled when it grows, and reads and writes bytes,
 * little-endian 32-bit ints and floats at byte offsets. Any access that would fall outside the
 * buffer reads as 0 and writes nothing. Load and LoadHead fill a new bank from a file through the
 * shared file readers, and return null with a reason when that fails. Save writes the whole buffer
 * in one atomic file write.
 */
#include "platform/bank.h"

#include <cstring>
#include <new>

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace platform {

Bank::Bank(size_t size) : bytes_(size, 0) {}

void Bank::Resize(size_t size) { bytes_.resize(size, 0); }

int Bank::PeekByte(size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }

void Bank::PokeByte(size_t offset, int value) {
  if (offset < bytes_.size()) bytes_[offset] = static_cast<uint8_t>(value);
}

int32_t Bank::PeekInt(size_t offset) const {
  // Comparing offset with the size first keeps size - offset from wrapping; with 6 bytes, offset 3
  // leaves 3 < 4 and gives 0.
  if (offset > bytes_.size() || bytes_.size() - offset < 4) return 0;
  const uint8_t* p = bytes_.data() + offset;
  // Byte 0 is the lowest, so 01 00 00 80 gives 0x80000001, a negative int32_t.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

void Bank::PokeInt(size_t offset, int32_t value) {
  if (offset > bytes_.size() || bytes_.size() - offset < 4) return;
  const auto v = static_cast<uint32_t>(value);
  uint8_t* p = bytes_.data() + offset;
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

float Bank::PeekFloat(size_t offset) const {
  const int32_t bits = PeekInt(offset);
  float f;
  // memcpy moves the bit pattern unchanged, so PokeFloat then PeekFloat returns the same bits.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void Bank::PokeFloat(size_t offset, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PokeInt(offset, bits);
}

BankPtr Bank::Load(const std::string& path, std::string* why, uint64_t max_size) {
  try {
    auto bank = std::make_shared<Bank>();
    // The reader sets `why` itself when it fails, so that reason passes through unchanged.
    if (!ReadFileBytes(path, &bank->bytes_, why, max_size)) return nullptr;
    return bank;
  } catch (const std::bad_alloc&) {
    if (why) *why = "not enough memory";
    return nullptr;
  }
}

BankPtr Bank::LoadHead(const std::string& path, size_t count, std::string* why) {
  try {
    auto bank = std::make_shared<Bank>();
    // A file shorter than `count` gives a shorter bank and no error.
    if (!ReadFileHead(path, count, &bank->bytes_, why)) return nullptr;
    return bank;
  } catch (const std::bad_alloc&) {
    if (why) *why = "not enough memory";
    return nullptr;
  }
}

bool Bank::Save(const std::string& path, std::string* error) const {
  return WriteFileAtomically(path, bytes_.data(), bytes_.size(), error);
}

}  // namespace platform
