#pragma once
// Bank: a resizable block of bytes with byte, int and float access
// (little-endian), loaded from and saved to whole files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

class Bank;
using BankPtr = std::shared_ptr<Bank>;

class Bank {
 public:
  // A new bank of `size` zero bytes.
  explicit Bank(size_t size = 0);

  size_t Size() const { return bytes_.size(); }
  // Grows with zero bytes or cuts at the end.
  void Resize(size_t size);

  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }

  // Accessors are bounds-checked: a read outside the bank gives 0 and a
  // write outside it is ignored.
  int PeekByte(size_t offset) const;
  void PokeByte(size_t offset, int value);  // stores the low 8 bits
  int32_t PeekInt(size_t offset) const;
  void PokeInt(size_t offset, int32_t value);
  float PeekFloat(size_t offset) const;
  void PokeFloat(size_t offset, float value);

  // The whole file of at most `max_size` bytes (default
  // kDefaultReadLimit, 64 MiB) as a new bank; null when it is no regular
  // file, cannot be opened or read (a FIFO in its place is refused, never
  // waited on), is larger (refused unread) or memory runs out, with `why`
  // (when given) set to the reason (ReadFileBytes).
  static BankPtr Load(const std::string& path, std::string* why = nullptr,
                      uint64_t max_size = kDefaultReadLimit);
  // At most the first `count` bytes of the file (all of a shorter one) as a
  // new bank, never reading further; null as for Load (ReadFileHead).
  static BankPtr LoadHead(const std::string& path, size_t count, std::string* why = nullptr);
  // Writes every byte as the whole file, replacing it only once all are
  // written (AtomicFile); false on failure, the old file (or none) then
  // left in place and `error` (when given) set to the reason.
  bool Save(const std::string& path, std::string* error = nullptr) const;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace platform
