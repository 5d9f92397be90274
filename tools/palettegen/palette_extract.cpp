#include "palette_extract.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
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

}  // namespace

PngPalette ParsePngPalette(const uint8_t* data, size_t size) {
  PngPalette result;
  result.status = PaletteStatus::kNoPalette;
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return result;

  // Each chunk: 4-byte length, 4-byte type, data, 4-byte CRC. Walking by
  // the lengths means a "PLTE" inside another chunk's data is never seen.
  uint64_t pos = sizeof kPngSignature;
  while (pos + 8 <= size) {
    const uint64_t length = ReadBigEndian32(data + pos);
    const uint8_t* type = data + pos + 4;
    const uint64_t start = pos + 8;
    if (std::memcmp(type, "PLTE", 4) == 0) {
      const uint64_t available = std::min<uint64_t>(length, size - start);
      const size_t count = std::min<size_t>(static_cast<size_t>(available / 3), kMaxPaletteEntries);
      result.status = PaletteStatus::kFound;
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgb = data + start + 3 * i;
        result.colors.push_back({rgb[0], rgb[1], rgb[2]});
      }
      return result;
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
    pos = start + length + 4;
  }
  return result;
}

PngPalette ReadPngPalette(const std::string& path) {
  // Folders and FIFOs are no images (reading a FIFO could wait for ever).
  if (platform::FileType(path) != platform::kFileRegular) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {};
  return ParsePngPalette(bytes.data(), bytes.size());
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
  if (palette.status == PaletteStatus::kNoFile) {
    err << "ERROR: Cannot read " << source << std::endl;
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
  if (writer.IsOpen() && !writer.Close()) written = false;
  out.flush();
  if (!written) {
    err << "ERROR: Cannot write " << target << '\n';
    return 1;
  }
  return 0;
}
