// The capability report's lines, its file and its standard-output form,
// from driver values set by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hardware_info.h"
#include "platform/files.h"

class HardwareReportTest : public ::testing::Test {
 protected:
  // Fills the driver-reported statics with known values, so that each report line can be written
  // out in full in Expected.
  void SetUp() override {
    THardwareInfo::vendor = "Acme";
    THardwareInfo::renderer = "Rasteriser 9";
    THardwareInfo::version = "2.1 Acme";
    THardwareInfo::extensions = "GL_ARB_one GL_EXT_two ";
    THardwareInfo::max_texture_units = 8;
    THardwareInfo::max_texture_size = 16384;
    THardwareInfo::max_lights = 8;
  }
  // Empties the same statics again, so that other tests start from blank values.
  void TearDown() override {
    THardwareInfo::vendor = THardwareInfo::renderer = THardwareInfo::version = "";
    THardwareInfo::extensions = "";
    THardwareInfo::max_texture_units = THardwareInfo::max_texture_size = 0;
    THardwareInfo::max_lights = 0;
  }

  // Builds the whole expected report: 11 fixed header lines, then the given extension lines, then
  // a blank line and the closing line.
  static std::vector<std::string> Expected(const std::vector<std::string>& extension_lines) {
    std::vector<std::string> lines = {
        "Brevix Hardwareinfo:",     "", "Vendor:         Acme", "Renderer:       Rasteriser 9",
        "OpenGL-Version: 2.1 Acme", "", "Max Texture Units: 8", "Max Texture Size:  16384",
        "Max Lights:        8",     "", "OpenGL Extensions:"};
    lines.insert(lines.end(), extension_lines.begin(), extension_lines.end());
    lines.push_back("");
    lines.push_back("- Ready -");
    return lines;
  }
};

// Every name ends at a space: text after the last space is dropped, and a
// double space gives an empty line.
TEST_F(HardwareReportTest, OneLinePerSpaceEndedExtensionName) {
  const struct {
    const char* extensions;
    std::vector<std::string> lines;
  } cases[] = {
      {"GL_ARB_one GL_EXT_two ", {"GL_ARB_one", "GL_EXT_two"}},
      {"GL_ARB_one GL_EXT_two", {"GL_ARB_one"}},
      {"GL_ARB_one  GL_EXT_two ", {"GL_ARB_one", "", "GL_EXT_two"}},
      {"GL_ARB_one", {}},
      {"", {}},
  };
  // The same statics are reused with each row's extension string, and the failure message shows
  // that string in quotes.
  for (const auto& c : cases) {
    THardwareInfo::extensions = c.extensions;
    EXPECT_EQ(THardwareInfo::ReportLines(), Expected(c.lines)) << '"' << c.extensions << '"';
  }
}

TEST_F(HardwareReportTest, FileHasCrLfLinesAndStandardOutputPlainOnes) {
  const std::filesystem::path dir =
      std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "hardware_report";
  std::filesystem::create_directories(dir);
  const std::string old_dir = platform::CurrentDir();
  // Moves into the output folder, because DisplayInfo(1) writes BrevixLog.txt into the current
  // directory.
  ASSERT_TRUE(platform::ChangeDir(dir.string()));
  // Removing any earlier log means that stale contents cannot pass the comparison.
  std::filesystem::remove("BrevixLog.txt");
  EXPECT_EQ(THardwareInfo::DisplayInfo(1), 0);
  // Binary mode keeps the \r\n pairs as they are written, so the test can check them.
  std::ifstream in("BrevixLog.txt", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  // The working directory is restored before any check that could end the test.
  platform::ChangeDir(old_dir);

  std::string crlf, lf;
  for (const std::string& line : Expected({"GL_ARB_one", "GL_EXT_two"})) {
    crlf += line + "\r\n";
    lf += line + "\n";
  }
  EXPECT_EQ(file.str(), crlf);

  testing::internal::CaptureStdout();
  // Mode 0 prints the same lines to standard output, ending each with a bare \n.
  EXPECT_EQ(THardwareInfo::DisplayInfo(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), lf);
}

TEST_F(HardwareReportTest, BeforeTheDriverIsAskedTheValuesAreEmpty) {
  // TearDown is called by hand to clear the values before the report is built.
  TearDown();
  const std::vector<std::string> lines = THardwareInfo::ReportLines();
  // With no extension lines, the report has 11 header lines plus the blank line and "- Ready -",
  // which makes 13.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "Vendor:         ");
  EXPECT_EQ(lines[8], "Max Lights:        0");
  EXPECT_EQ(lines[12], "- Ready -");
}
