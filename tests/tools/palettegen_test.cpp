#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <sstream>

#include "palette_extract.h"
#include "platform/atomic_file.h"
#include "platform/pixmap.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void PutBigEndian32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// length, type, data, CRC of type and data
Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBigEndian32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return out;
}

Bytes Header(uint32_t width, uint32_t height, uint8_t colorType) {
  Bytes data;
  PutBigEndian32(data, width);
  PutBigEndian32(data, height);
  data.insert(data.end(), {8, colorType, 0, 0, 0});  // 8 bits, deflate, no filter, no interlace
  return Chunk("IHDR", data);
}

// Scanlines (filter byte 0 each) compressed with zlib.
Bytes ImageData(uint32_t height, const Bytes& rows) {
  const size_t rowBytes = rows.size() / height;
  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rows.begin() + static_cast<ptrdiff_t>(y * rowBytes),
               rows.begin() + static_cast<ptrdiff_t>((y + 1) * rowBytes));
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  return Chunk("IDAT", packed);
}

Bytes Png(const std::vector<Bytes>& chunks) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  const Bytes end = Chunk("IEND", {});
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

Bytes PaletteData(const std::vector<PaletteColor>& colors) {
  Bytes data;
  for (const PaletteColor& c : colors) {
    data.insert(data.end(), {static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue)});
  }
  return data;
}

// An indexed 4 x 4 image using every palette entry it can.
Bytes IndexedPng(const std::vector<PaletteColor>& colors, const std::vector<Bytes>& before = {}) {
  Bytes indices(16);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % colors.size());
  std::vector<Bytes> chunks = {Header(4, 4, 3)};
  chunks.insert(chunks.end(), before.begin(), before.end());
  chunks.push_back(Chunk("PLTE", PaletteData(colors)));
  chunks.push_back(ImageData(4, indices));
  return Png(chunks);
}

std::vector<PaletteColor> Gradient(int count) {
  std::vector<PaletteColor> colors;
  for (int i = 0; i < count; ++i) colors.push_back({i * 12, 255 - i * 12, i});
  return colors;
}

const std::vector<PaletteColor> kFour = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
const std::vector<std::string> kFourLines = {"Palette1=0,10,20,30", "Palette2=6,40,50,60", "Palette3=13,70,80,90",
                                             "Palette4=20,100,110,120"};

// Positions Int(i * 100 / 15): 0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73,
// 80, 86, 93, 100; colour i of Gradient is (12 i, 255 - 12 i, i).
const std::vector<std::string> kSixteenLines = {
    "Palette1=0,0,255,0",      "Palette2=6,12,243,1",     "Palette3=13,24,231,2",   "Palette4=20,36,219,3",
    "Palette5=26,48,207,4",    "Palette6=33,60,195,5",    "Palette7=40,72,183,6",   "Palette8=46,84,171,7",
    "Palette9=53,96,159,8",    "Palette10=60,108,147,9",  "Palette11=66,120,135,10", "Palette12=73,132,123,11",
    "Palette13=80,144,111,12", "Palette14=86,156,99,13",  "Palette15=93,168,87,14", "Palette16=100,180,75,15"};

// What stands at planet.png.
enum class Entry { kFile, kNone, kFolder, kFifo };

struct PaletteCase {
  const char* name;
  Entry entry;
  Bytes file;
  std::vector<std::string> lines;  // empty: no output at all
  std::string error;               // the error line after "ERROR: ", "" for none
};

// The first `size` bytes of `png`.
Bytes Cut(Bytes png, size_t size) {
  png.resize(size);
  return png;
}

// The start of an indexed PNG whose palette of `colors` is cut `kept`
// bytes after its type (signature 8, IHDR 25, PLTE length and type 8).
Bytes CutInsidePalette(const std::vector<PaletteColor>& colors, size_t kept) {
  return Cut(IndexedPng(colors), 8 + 25 + 8 + kept);
}

std::vector<PaletteCase> Cases() {
  // A palette length that is no multiple of three in a complete file: the
  // stray byte after the whole colours is left out.
  Bytes strayByte = PaletteData(kFour);
  strayByte.push_back(200);
  // A length far past the end of the file: refused from the length, not
  // read as far as it goes.
  Bytes hugeLength = CutInsidePalette(kFour, 12);
  hugeLength[8 + 25] = 0xFF;
  const std::string damaged = "Cannot read %planet.png: the palette chunk ends ";
  // A text chunk claiming 1000 bytes, of which the file holds 5.
  const Bytes chunkPastEnd = Cut(IndexedPng(kFour, {Chunk("tEXt", Bytes(1000, 'a'))}), 8 + 25 + 8 + 5);
  const std::string incomplete = "Cannot read %planet.png: not a complete PNG image";
  Bytes notPng = {'P', 'L', 'T', 'E', 1, 2, 3, 4, 5, 6};
  const Bytes decoy = Chunk("tEXt", [] {
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'P', 'L', 'T', 'E'};
    text.insert(text.end(), 48, 0xEE);
    return text;
  }());
  const Bytes truecolour = Png({Header(2, 2, 2), ImageData(2, Bytes(12, 99))});
  const std::string noPalette = "No palette in %planet.png (an indexed PNG is needed)";
  // A palette after the image data: not where a PNG has it, and past what
  // is read.
  const Bytes paletteAfterImage =
      Png({Header(4, 4, 3), ImageData(4, Bytes(16, 0)), Chunk("PLTE", PaletteData(kFour))});
  // Bytes that are no chunk type before the palette: the PNG ends there.
  Bytes brokenType = Chunk("tEXt", {'a', 0, 'b'});
  brokenType[5] = 0;
  const Bytes brokenBeforePalette = IndexedPng(kFour, {brokenType});

  // Random bytes: no PNG at all, whatever chunk types they may hold.
  Bytes noise(4096);
  uint32_t x = 12345;
  for (uint8_t& b : noise) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 24);
  }
  const std::string notPngImage = "Cannot read %planet.png: not a PNG image";

  const Entry file = Entry::kFile;
  return {
      {"sixteen colours", file, IndexedPng(Gradient(16)), kSixteenLines, ""},
      {"four colours: lines for four only", file, IndexedPng(kFour), kFourLines, ""},
      {"twenty colours: the first sixteen", file, IndexedPng(Gradient(20)), kSixteenLines, ""},
      {"PLTE inside a text chunk first", file, IndexedPng(kFour, {decoy}), kFourLines, ""},
      {"stray byte after the colours", file,
       Png({Header(4, 4, 3), Chunk("PLTE", strayByte), ImageData(4, Bytes(16, 0))}), kFourLines, ""},
      // A file that ends inside its palette is damaged, even where its
      // first colours are whole.
      {"cut inside the palette", file, CutInsidePalette(Gradient(16), 4), {}, damaged + "after 4 of its 48 bytes"},
      {"cut inside a colour", file, CutInsidePalette(kFour, 7), {}, damaged + "after 7 of its 12 bytes"},
      {"cut after the palette's type", file, CutInsidePalette(kFour, 0), {}, damaged + "after 0 of its 12 bytes"},
      {"cut before the palette's checksum", file, CutInsidePalette(kFour, 12 + 3), {},
       damaged + "before its checksum"},
      {"palette length past the end", file, hugeLength, {}, damaged + "after 12 of its 4278190092 bytes"},
      // Cut before any palette or image data: no complete PNG, whether or
      // not it had a palette.
      {"signature only", file, Cut(IndexedPng(kFour), 8), {}, incomplete},
      {"cut inside the image header", file, Cut(IndexedPng(kFour), 20), {}, incomplete},
      {"cut before the palette", file, Cut(IndexedPng(kFour), 8 + 25), {}, incomplete},
      {"a chunk before the palette running past the end", file, chunkPastEnd, {}, incomplete},
      {"truecolour without palette", file, truecolour, {}, noPalette},
      {"palette of no bytes", file, Png({Header(4, 4, 3), Chunk("PLTE", {}), ImageData(4, Bytes(16, 0))}), {},
       noPalette},
      {"palette of one byte", file, Png({Header(4, 4, 3), Chunk("PLTE", {7}), ImageData(4, Bytes(16, 0))}), {},
       noPalette},
      {"palette of two bytes", file, Png({Header(4, 4, 3), Chunk("PLTE", {7, 8}), ImageData(4, Bytes(16, 0))}), {},
       noPalette},
      {"palette after the image data", file, paletteAfterImage, {}, noPalette},
      {"no chunk type before the palette", file, brokenBeforePalette, {}, noPalette},
      // No PNG signature: not "no palette", but no PNG at all.
      {"not a PNG", file, notPng, {}, notPngImage},
      {"random bytes", file, noise, {}, notPngImage},
      {"a signature cut short", file, Bytes{137, 80, 78}, {}, notPngImage},
      {"empty file", file, {}, {}, "Cannot read %planet.png: empty file"},
      // The system's reason, or that it is no file to read (a FIFO is
      // refused without waiting for a writer).
      {"no file", Entry::kNone, {}, {}, "Cannot read %planet.png: No such file or directory"},
      {"a folder", Entry::kFolder, {}, {}, "Cannot read %planet.png: Is a directory"},
      {"a FIFO", Entry::kFifo, {}, {}, "Cannot read %planet.png: not a regular file"},
  };
}

TEST(PaletteGen, HandMadePngsAreValidImages) {
  // The builder above makes real PNGs: the image loader reads them.
  const Bytes png = IndexedPng(kFour);
  const platform::PixmapPtr image = platform::LoadPixmapFromMemory(png.data(), png.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 4);
  // Pixel (x, y) holds index (x + 4 y) mod 4 = x.
  EXPECT_EQ(image->ReadPixel(1, 0) & 0xFFFFFF, 0x28323Cu);  // (40, 50, 60)
  EXPECT_EQ(image->ReadPixel(3, 1) & 0xFFFFFF, 0x646E78u);  // (100, 110, 120)
}

// Each case without a palette file, and with an earlier one that an error
// leaves as it was.
TEST(PaletteGen, LinesAndFileForEachKindOfInput) {
  const std::string earlierText = "Palette1=0,1,2,3\r\n";
  for (const PaletteCase& c : Cases()) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier palette file" : ""));
      TempFolder folder;
      const fs::path image = folder.Path() / "planet.png";
      const fs::path palette = folder.Path() / "planet_palette.txt";
      if (c.entry == Entry::kFile) WriteBytes(image, c.file);
      if (c.entry == Entry::kFolder) fs::create_directory(image);
      if (c.entry == Entry::kFifo) {
        ASSERT_EQ(::mkfifo(image.c_str(), 0600), 0);
      }
      if (earlier) WriteBytes(palette, Bytes(earlierText.begin(), earlierText.end()));
      std::ostringstream out, err;
      std::string error = c.error;
      if (!error.empty()) error = "ERROR: " + error.replace(error.find('%'), 1, folder.Base()) + "\n";
      EXPECT_EQ(RunPaletteGen(folder.Base(), out, err), error.empty() ? 0 : 1);
      EXPECT_EQ(err.str(), error);

      std::string console, text;
      for (const std::string& line : c.lines) {
        console += line + "\n";
        text += line + "\r\n";
      }
      EXPECT_EQ(out.str(), console);
      const bool found = !c.lines.empty();
      if (found) {
        EXPECT_EQ(ReadText(palette), text);
      } else if (earlier) {
        EXPECT_EQ(ReadText(palette), earlierText);
      } else {
        EXPECT_FALSE(fs::exists(palette));
      }
      const size_t entries = (c.entry == Entry::kNone ? 0 : 1) + (found || earlier ? 1 : 0);
      EXPECT_EQ(Entries(folder.Path()).size(), entries)
          << "planet.png and the palette file only: no temporary file is left";
    }
  }
}

TEST(PaletteGen, UnwritablePaletteFileStillPrintsTheLinesAndFails) {
  TempFolder folder;
  WriteBytes(folder.Path() / "planet.png", IndexedPng(kFour));
  fs::create_directories(folder.Path() / "planet_palette.txt");  // a folder in the way
  std::ostringstream out, err;
  EXPECT_EQ(RunPaletteGen(folder.Base(), out, err), 1);
  EXPECT_EQ(out.str(), kFourLines[0] + "\n" + kFourLines[1] + "\n" + kFourLines[2] + "\n" + kFourLines[3] + "\n");
  EXPECT_EQ(err.str(), "ERROR: Cannot write " + folder.Base() + "planet_palette.txt: Is a directory\n");
}

// A disk that fills up while the palette file is written: the earlier
// palette file stays as it was, the lines still reach the console.
TEST(PaletteGen, AWriteFailingPartWayKeepsTheEarlierPaletteFile) {
  TempFolder folder;
  WriteBytes(folder.Path() / "planet.png", IndexedPng(kFour));
  const std::string earlier = "Palette1=0,1,2,3\r\n";
  WriteBytes(folder.Path() / "planet_palette.txt", Bytes(earlier.begin(), earlier.end()));
  platform::SetWriteHook([](const std::string&, uint64_t, size_t size) { return size / 2; });
  std::ostringstream out, err;
  const int status = RunPaletteGen(folder.Base(), out, err);
  platform::SetWriteHook({});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), kFourLines[0] + "\n" + kFourLines[1] + "\n" + kFourLines[2] + "\n" + kFourLines[3] + "\n");
  EXPECT_EQ(err.str(), "ERROR: Cannot write " + folder.Base() + "planet_palette.txt: No space left on device\n");
  EXPECT_EQ(ReadText(folder.Path() / "planet_palette.txt"), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2)
      << "no temporary file is left";
}

// The built program reads planet.png beside itself, and its wait for a key
// ends at the end of input instead of hanging.
TEST(PaletteGenProgram, RunsBesideItsImageAndEndsAtEndOfInput) {
  TempFolder folder;
  const fs::path program = InstallProgram(ORBISCAPE_BIN_DIR "/tools/palettegen", folder.Path());
  const std::string run = "cd / && timeout 60 '" + program.string() + "' < /dev/null > '" + folder.Base() +
                          "out.txt' 2> '" + folder.Base() + "err.txt'";

  EXPECT_EQ(RunCommand(run), 1);  // no planet.png: an error line, then the wait ends
  EXPECT_EQ(ReadText(folder.Path() / "out.txt"), "");
  EXPECT_EQ(ReadText(folder.Path() / "err.txt"), "ERROR: Cannot read planet.png: No such file or directory\n");
  EXPECT_FALSE(fs::exists(folder.Path() / "planet_palette.txt"));

  WriteBytes(folder.Path() / "planet.png", Png({Header(2, 2, 2), ImageData(2, Bytes(12, 99))}));  // true colour
  EXPECT_EQ(RunCommand(run), 1);
  EXPECT_EQ(ReadText(folder.Path() / "out.txt"), "");
  EXPECT_EQ(ReadText(folder.Path() / "err.txt"), "ERROR: No palette in planet.png (an indexed PNG is needed)\n");
  EXPECT_FALSE(fs::exists(folder.Path() / "planet_palette.txt"));

  WriteBytes(folder.Path() / "planet.png", IndexedPng(kFour));
  EXPECT_EQ(RunCommand(run), 0);
  EXPECT_EQ(ReadText(folder.Path() / "out.txt"), kFourLines[0] + "\n" + kFourLines[1] + "\n" + kFourLines[2] + "\n" +
                                                     kFourLines[3] + "\n");
  EXPECT_EQ(ReadText(folder.Path() / "planet_palette.txt"),
            kFourLines[0] + "\r\n" + kFourLines[1] + "\r\n" + kFourLines[2] + "\r\n" + kFourLines[3] + "\r\n");
}

// A planet.png that ends 4 bytes into its palette of 16 colours: an error
// naming the file and the damage, status 1, and no palette file made or
// replaced.
TEST(PaletteGenProgram, APngEndingInsideItsPaletteIsAnErrorAndWritesNothing) {
  TempFolder folder;
  const fs::path program = InstallProgram(ORBISCAPE_BIN_DIR "/tools/palettegen", folder.Path());
  WriteBytes(folder.Path() / "planet.png", CutInsidePalette(Gradient(16), 4));
  const std::string said = "ERROR: Cannot read planet.png: the palette chunk ends after 4 of its 48 bytes\n";

  LimitedRun run = RunProgram(program);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, said);
  EXPECT_FALSE(fs::exists(folder.Path() / "planet_palette.txt"));

  WriteBytes(folder.Path() / "planet_palette.txt", {'o', 'l', 'd'});
  run = RunProgram(program);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, said);
  EXPECT_EQ(ReadText(folder.Path() / "planet_palette.txt"), "old");
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"palettegen", "planet.png", "planet_palette.txt"}));
}

// Under a file-size limit (ulimit -f) too small for the palette file, the
// program says why, leaves no temporary file and ends with status 1; the
// limit's signal does not end it part-way.
TEST(PaletteGenProgram, AFileSizeLimitGivesFileTooLargeAndStatusOne) {
  TempFolder folder;
  const fs::path program = InstallProgram(ORBISCAPE_BIN_DIR "/tools/palettegen", folder.Path());
  WriteBytes(folder.Path() / "planet.png", IndexedPng(kFour));
  WriteBytes(folder.Path() / "planet_palette.txt", {'o', 'l', 'd'});
  const LimitedRun run = RunWithFileSizeLimit(program, 16);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ERROR: Cannot write planet_palette.txt: File too large\n");
  EXPECT_EQ(run.out, kFourLines[0] + "\n" + kFourLines[1] + "\n" + kFourLines[2] + "\n" + kFourLines[3] + "\n");
  EXPECT_EQ(ReadText(folder.Path() / "planet_palette.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3)
      << "the program, its image and the old file: no temporary file is left";
}

}  // namespace
