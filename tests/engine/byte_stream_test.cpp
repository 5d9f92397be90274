// The little-endian byte stream under the model reader: values, position,
// seeking, and reads past the end.

#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes the bytes to a file under the test output directory, replacing any earlier contents, and
// returns its path so each test reads a known file.
std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const auto dir = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "byte_stream";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path.string();
}

}  // namespace

TEST(ByteStreamTest, ReadsLittleEndianValues) {
  // 0x04030201, -2, 1.5f (0x3FC00000), then one byte 0xFF.
  const std::string bytes("\x01\x02\x03\x04\xfe\xff\xff\xff\x00\x00\xc0\x3f\xff", 13);
  auto s = platform::ByteStream::Open(WriteBytes("values.bin", bytes));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Size(), 13);
  EXPECT_EQ(s->ReadInt(), 0x04030201);
  EXPECT_EQ(s->ReadInt(), -2);
  EXPECT_FLOAT_EQ(s->ReadFloat(), 1.5f);
  // Two ints and a float take 4 bytes each, so 12 bytes are consumed and one remains.
  EXPECT_EQ(s->Pos(), 12);
  EXPECT_FALSE(s->Eof());
  EXPECT_EQ(s->ReadByte(), 255);
  EXPECT_TRUE(s->Eof());
  EXPECT_FALSE(s->Failed());
}

TEST(ByteStreamTest, ShortReadsFailAndSeeksClamp) {
  auto s = platform::ByteStream::Open(WriteBytes("short.bin", std::string("\x07\x00\x00", 3)));
  ASSERT_NE(s, nullptr);
  uint8_t peek[4] = {};
  EXPECT_EQ(s->ReadUpTo(peek, 4), 3);  // stops at the end without failing
  EXPECT_FALSE(s->Failed());
  // Seeks clamp to 0..Size(): -5 lands at 0 here, and 100 lands at 3 below.
  EXPECT_EQ(s->Seek(-5), 0);
  EXPECT_EQ(s->ReadInt(), 0) << "three bytes are no integer";
  // The short read sets the failed flag and leaves the stream at its end.
  EXPECT_TRUE(s->Failed());
  EXPECT_TRUE(s->Eof());
  EXPECT_EQ(s->Seek(100), 3);
  EXPECT_EQ(s->Seek(1), 1);
  EXPECT_EQ(s->ReadByte(), 0);
  // Seeking back does not clear the flag, even though the byte at position 1 exists.
  EXPECT_TRUE(s->Failed()) << "the failure sticks";
  s->Close();
  EXPECT_TRUE(s->Eof());
}

TEST(ByteStreamTest, OnlyRegularFilesOpen) {
  // Writing the first file makes the directory exist, so only the suffixed name is missing.
  EXPECT_EQ(platform::ByteStream::Open(WriteBytes("x.bin", "") + ".missing"), nullptr);
  // A directory path exists but is not a regular file, so it does not open.
  EXPECT_EQ(platform::ByteStream::Open(ORBISCAPE_TEST_OUT_DIR), nullptr);
  auto empty = platform::ByteStream::Open(WriteBytes("empty.bin", ""));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Eof());
}
