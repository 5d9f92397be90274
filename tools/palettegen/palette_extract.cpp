#include "palette_extract.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr size_t kMaxPaletteEntries = 256;
constexpr int kLineCount = 16;

uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks the chunks of `size` bytes through `read(offset, out, size)`, which
// copies up to `size` bytes at `offset` and returns how many there were.
// Each chunk: 4-byte length, 4-byte type, data, 4-byte CRC. Walking by the
// lengths means a "PLTE" inside another chunk's data is never seen, and the
// data of the chunks passed over is never read.
template <typename Read>
PngPalette FindPalette(uint64_t size, Read&& read) {
  PngPalette result;
  uint8_t head[8];
  const size_t signature = read(0, head, sizeof kPngSignature);
  if (signature != sizeof kPngSignature || std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0) {
    result.status = PaletteStatus::kNotPng;
    result.why = signature == 0 ? "empty file" : "not a PNG image";
    return result;
  }
  result.status = PaletteStatus::kNoPalette;
  uint64_t pos = sizeof kPngSignature;
  for (;;) {
    if (read(pos, head, 8) != 8) {
      // A PNG has its palette before its image data and ends with IEND:
      // this one was cut short, whatever it holds.
      result.status = PaletteStatus::kDamaged;
      result.why = "not a complete PNG image";
      return result;
    }
    const uint64_t length = ReadBigEndian32(head);
    const uint8_t* type = head + 4;
    // A type that is not four letters: the file stops being a PNG here.
    if (!std::all_of(type, type + 4, IsLetter)) break;
    if (std::memcmp(type, "PLTE", 4) == 0) {
      // A palette cut off by the end of the file: its last colours, or all
      // of them, would be missing without a word.
      const uint64_t data = pos + 8;
      if (data + length > size) {
        result.status = PaletteStatus::kDamaged;
        result.why = "the palette chunk ends after " + std::to_string(size > data ? size - data : 0) + " of its " +
                     std::to_string(length) + " bytes";
        return result;
      }
      if (data + length + 4 > size) {
        result.status = PaletteStatus::kDamaged;
        result.why = "the palette chunk ends before its checksum";
        return result;
      }
      uint8_t rgb[3 * kMaxPaletteEntries];
      const size_t count = read(pos + 8, rgb, static_cast<size_t>(std::min<uint64_t>(length, sizeof rgb))) / 3;
      // Not one whole colour: no palette to speak of.
      if (count == 0) return result;
      result.status = PaletteStatus::kFound;
      for (size_t i = 0; i < count; ++i) result.colors.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
      return result;
    }
    // The palette comes before the image data; nothing after it is read.
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    pos += 8 + length + 4;
  }
  return result;
}

// A file read at offsets through one window of its bytes: chunk headers
// close together cost one read, a chunk passed over costs none.
class WindowReader {
 public:
  explicit WindowReader(int fd) : fd_(fd) {}

  size_t operator()(uint64_t offset, uint8_t* out, size_t size) {
    if (offset < start_ || offset + size > start_ + filled_) Fill(offset);
    if (offset < start_ || offset >= start_ + filled_) return 0;
    const size_t take = std::min<uint64_t>(size, start_ + filled_ - offset);
    std::memcpy(out, window_ + (offset - start_), take);
    return take;
  }
  // The error of the first read that failed, 0 when none did.
  int Error() const { return error_; }

 private:
  void Fill(uint64_t offset) {
    start_ = offset;
    filled_ = 0;
    while (filled_ < sizeof window_) {
      const ssize_t n = ::pread(fd_, window_ + filled_, sizeof window_ - filled_, static_cast<off_t>(offset + filled_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && error_ == 0) error_ = errno;
      if (n <= 0) break;
      filled_ += static_cast<size_t>(n);
    }
  }

  int fd_;
  uint64_t start_ = 0;
  size_t filled_ = 0;
  int error_ = 0;
  uint8_t window_[65536];
};

}  // namespace

PngPalette ParsePngPalette(const uint8_t* data, size_t size) {
  return FindPalette(size, [&](uint64_t offset, uint8_t* out, size_t want) -> size_t {
    if (offset >= size) return 0;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(want, size - offset));
    std::memcpy(out, data + offset, take);
    return take;
  });
}

PngPalette ReadPngPalette(const std::string& path) {
  // Folders and FIFOs are no images (refused without waiting on a FIFO).
  PngPalette palette;
  const int fd = platform::OpenRegularFile(path, &palette.why);
  if (fd < 0) return palette;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    palette.why = platform::SystemMessage(errno);
    ::close(fd);
    return palette;
  }
  auto reader = std::make_unique<WindowReader>(fd);
  palette = FindPalette(static_cast<uint64_t>(st.st_size), *reader);
  if (reader->Error() != 0) {
    // What was found before the failed read cannot be trusted.
    palette = {};
    palette.why = platform::SystemMessage(reader->Error());
  }
  ::close(fd);
  return palette;
}

std::vector<std::string> PaletteLines(const std::vector<PaletteColor>& colors) {
  std::vector<std::string> lines;
  const int count = std::min(kLineCount, static_cast<int>(colors.size()));
  for (int i = 0; i < count; ++i) {
    const PaletteColor& c = colors[static_cast<size_t>(i)];
    lines.push_back("Palette" + platform::IntToText(i + 1) + "=" + platform::IntToText(i * 100 / 15) + "," +
                    platform::IntToText(c.red) + "," + platform::IntToText(c.green) + "," +
                    platform::IntToText(c.blue));
  }
  return lines;
}

int RunPaletteGen(const std::string& dir, std::ostream& out, std::ostream& err) {
  const std::string source = dir + "planet.png";
  const PngPalette palette = ReadPngPalette(source);
  if (palette.status == PaletteStatus::kNoFile || palette.status == PaletteStatus::kNotPng ||
      palette.status == PaletteStatus::kDamaged) {
    err << "ERROR: Cannot read " << source << ": " << palette.why << std::endl;
    return 1;
  }
  if (palette.status != PaletteStatus::kFound) {
    err << "ERROR: No palette in " << source << " (an indexed PNG is needed)" << std::endl;
    return 1;
  }

  const std::string target = dir + "planet_palette.txt";
  platform::TextWriter writer(target);
  bool written = writer.IsOpen();
  for (const std::string& line : PaletteLines(palette.colors)) {
    if (written) written = writer.WriteLine(line);
    out << line << '\n';
  }
  // Only Close puts the file in place; without it the writer leaves none.
  if (!writer.Close()) written = false;
  out.flush();
  if (!written) {
    err << "ERROR: Cannot write " << target << ": " << writer.Error() << '\n';
    return 1;
  }
  return 0;
}
