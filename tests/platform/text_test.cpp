/*
 * Tests the text helpers and the line-based file reader and writer. String cases use one-based
 * positions that clip to the text. Number parsing reads the leading number and ignores what
 * follows, and number output is checked under a comma-decimal locale too. The file cases write
 * real files in the temporary directory and read their bytes back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "platform/text_file.h"

using namespace platform;

TEST(Text, InstrIsOneBasedAndSearchesFromStart) {
  EXPECT_EQ(Instr("abcabc", "bc"), 2);
  EXPECT_EQ(Instr("abcabc", "bc", 3), 5);
  EXPECT_EQ(Instr("abcabc", "x"), 0);
  EXPECT_EQ(Instr("abc", "c", 99), 0);
  // A start below 1 acts as 1, so the search still begins at the first character.
  EXPECT_EQ(Instr("abc", "a", -4), 1);
}

TEST(Text, SubstringsClipToTheText) {
  EXPECT_EQ(Mid("planet", 2, 3), "lan");
  EXPECT_EQ(Mid("planet", 4), "net");
  EXPECT_EQ(Mid("planet", 0, 2), "p");  // position 0 lies before the text
  // A start past the end gives an empty string, not an error.
  EXPECT_EQ(Mid("planet", 9, 2), "");
  EXPECT_EQ(Left("planet", 3), "pla");
  EXPECT_EQ(Right("planet", 3), "net");
  EXPECT_EQ(Right("net", 10), "net");
}

TEST(Text, TrimCaseAndReplace) {
  // The explicit length of 11 keeps the \x01, showing that control characters are trimmed like
  // spaces.
  EXPECT_EQ(Trim(std::string(" \t\x01 Ice \r\n", 11)), "Ice");
  EXPECT_EQ(Trim(std::string("\0a\0", 3)), "a");  // NUL counts as blank
  EXPECT_EQ(Upper("Brown Dwarf 2"), "BROWN DWARF 2");
  EXPECT_EQ(Lower("ABC-x"), "abc-x");
  EXPECT_EQ(Replace("a.b..c", ".", ""), "abc");
  // Matches are found left to right without overlap: "aa" matches at the start, the last "a" is
  // left, giving "ba".
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
  // An empty search text leaves the input unchanged.
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

TEST(Text, TextToIntReadsSignsAndPrefixes) {
  struct Case { const char* in; int32_t out; };
  // "$" is hex and "%" binary; "$FFFFFFFF" wraps to -1 as a 32-bit value, and "%102" stops at the
  // digit 2, reading %10 = 2.
  const Case cases[] = {
      {"42", 42}, {"-17", -17}, {"+8", 8}, {"  12", 12}, {"64.5", 64},
      {"$ff", 255}, {"$7FFFFFFF", 2147483647}, {"$FFFFFFFF", -1}, {"%101", 5}, {"-$10", -16},
      {"%102", 2}, {"", 0}, {"abc", 0}, {"-", 0}, {"12abc", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.in), c.out) << c.in;
}

TEST(Text, TextToFloatReadsTheLeadingNumber) {
  struct Case { const char* in; double out; };
  // Only decimal notation counts: "inf", "nan" and "0x10" give 0, overflow gives plus or minus
  // HUGE_VAL, and underflow gives 0.
  const Case cases[] = {
      {"2.5", 2.5}, {"-0.25", -0.25}, {" 1e3", 1000.0}, {"3.", 3.0}, {".5", 0.5},
      {"1.5e", 1.5}, {"7x", 7.0}, {"", 0.0}, {"x", 0.0}, {"inf", 0.0}, {"nan", 0.0},
      {"0x10", 0.0}, {"+4", 4.0}, {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL}, {"1e-999", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToDouble(c.in), c.out) << c.in;
  EXPECT_EQ(TextToFloat("0.02"), 0.02f);
}

TEST(Text, FloatsAreWrittenWithNineSignificantDigits) {
  EXPECT_EQ(FloatToText(2.0f), "2.00000000");
  // 0.02f has no exact binary form, so nine significant digits show its stored value.
  EXPECT_EQ(FloatToText(0.02f), "0.0199999996");
  EXPECT_EQ(FloatToText(0.0f), "0.00000000");
  EXPECT_EQ(FloatToText(-2.0f), "-2.00000000");
  EXPECT_EQ(FloatToText(0.25f), "0.250000000");
  EXPECT_EQ(DoubleToText(0.1), "0.10000000000000001");
  EXPECT_EQ(IntToText(-12), "-12");
}

TEST(Text, NumberTextIgnoresTheProcessLocale) {
  // A GUI toolkit may switch the C locale; files always use ".".
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE locale not installed";
  EXPECT_EQ(FloatToText(2.5f), "2.50000000");
  EXPECT_EQ(TextToDouble("2.5"), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextFile, LinesEndAtLfNulOrEndAndDropCr) {
  const auto path = std::filesystem::temp_directory_path() / "orbiscape_text_file_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    // The length 25 keeps the embedded NUL, which would end a plain C string; the lone CR in
    // "tw\ro" must vanish to give "two".
    out << std::string("one\r\ntw\ro\nthree\0four\nlast", 25);
  }
  TextReader in(path.string());
  ASSERT_TRUE(in.IsOpen());
  std::vector<std::string> lines;
  while (!in.Eof()) lines.push_back(in.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "last"}));

  {
    TextWriter w(path.string());
    ASSERT_TRUE(w.WriteLine("a"));
    ASSERT_TRUE(w.WriteLine(""));
    ASSERT_TRUE(w.Close());
  }
  std::ifstream back(path, std::ios::binary);
  std::stringstream bytes;
  bytes << back.rdbuf();
  // Each line, empty ones included, ends with CR LF.
  EXPECT_EQ(bytes.str(), "a\r\n\r\n");
  std::filesystem::remove(path);

  TextReader missing("/nonexistent/orbiscape.txt");
  EXPECT_FALSE(missing.IsOpen());
  // A reader that failed to open counts as at its end, so a read loop stops at once.
  EXPECT_TRUE(missing.Eof());
  EXPECT_EQ(missing.ReadLine(), "");
  TextWriter unwritable("/nonexistent/dir/out.txt");
  EXPECT_FALSE(unwritable.WriteLine("x"));
}

// Only Close puts the lines in place: a writer left by an early return or
// an exception leaves the earlier file, or none, and no temporary file.
TEST(TextFile, AWriterDroppedWithoutCloseLeavesTheEarlierFile) {
  // The process id keeps separate test runs out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("orbiscape_text_dropped_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto path = folder / "planet_palette.txt";
  const auto read = [&] {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  // Writes two lines, then gives up before the third in the way given.
  const auto write = [&](bool by_exception) {
    TextWriter w(path.string());
    EXPECT_TRUE(w.WriteLine("Palette1=0,1,2,3"));
    EXPECT_TRUE(w.WriteLine("Palette2=6,4,5,6"));
    if (by_exception) throw std::runtime_error("stopped part-way");
  };
  for (const bool earlier : {true, false}) {
    for (const bool by_exception : {false, true}) {
      SCOPED_TRACE(std::string(earlier ? "earlier file" : "no file") + (by_exception ? ", exception" : ", return"));
      std::filesystem::remove(path);
      if (earlier) std::ofstream(path, std::ios::binary) << "Palette1=0,9,9,9\r\n";
      if (by_exception) {
        EXPECT_THROW(write(true), std::runtime_error);
      } else {
        write(false);
      }
      EXPECT_EQ(std::filesystem::exists(path), earlier);
      if (earlier) {
        EXPECT_EQ(read(), "Palette1=0,9,9,9\r\n");
      }
      // Counting the folder's entries finds any leftover file besides the target.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
                earlier ? 1 : 0);
    }
  }
  std::filesystem::remove_all(folder);
}
