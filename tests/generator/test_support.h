#pragma once
// Helpers shared by the generator tests: a scratch folder that becomes the
// current directory (the generator reads config/ and maps/ relative to it),
// small file writers and a byte checksum.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bank.h"
#include "platform/pixmap.h"

namespace gentest {

// Makes a fresh folder, enters it, and on destruction goes back and removes
// it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orbiscape-gen-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    EXPECT_NE(made, nullptr);
    path_ = made ? made : "";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path previous_;
};

// Writes text (lines joined with CR LF) or bytes, creating folders.
inline void WriteFile(const std::string& path, const std::string& content) {
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary) << content;
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// FNV-1a over bytes.
inline uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t hash = 1469598103934665603ull) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}
inline uint64_t Checksum(const platform::BankPtr& bank) {
  return bank ? Fnv1a(bank->Data(), bank->Size()) : 0;
}
// Over the pixels only (not the row padding).
inline uint64_t Checksum(const platform::PixmapPtr& pixmap) {
  if (!pixmap) return 0;
  uint64_t hash = 1469598103934665603ull;
  const size_t row_bytes = static_cast<size_t>(pixmap->Width()) * pixmap->BytesPerPixel();
  for (int y = 0; y < pixmap->Height(); ++y) hash = Fnv1a(pixmap->Row(y), row_bytes, hash);
  return hash;
}

}  // namespace gentest
