// The capability report: the driver strings, limits and extension names
// that GetInfo read, line by line.

#include <iostream>

#include "engine/hardware_info.h"
#include "platform/text_file.h"

std::vector<std::string> THardwareInfo::ReportLines() {
  std::vector<std::string> lines = {
      "Brevix Hardwareinfo:",
      "",
      "Vendor:         " + vendor,
      "Renderer:       " + renderer,
      "OpenGL-Version: " + version,
      "",
      "Max Texture Units: " + std::to_string(max_texture_units),
      "Max Texture Size:  " + std::to_string(max_texture_size),
      "Max Lights:        " + std::to_string(max_lights),
      "",
      "OpenGL Extensions:",
  };
  // Each name ends at a space; text after the last space is not a name.
  size_t p = 0;
  while (p < extensions.size()) {
    const size_t space = extensions.find(' ', p);
    if (space == std::string::npos) break;
    lines.push_back(extensions.substr(p, space - p));
    p = space + 1;
  }
  lines.push_back("");
  lines.push_back("- Ready -");
  return lines;
}

int THardwareInfo::DisplayInfo(int to_file) {
  const std::vector<std::string> lines = ReportLines();
  if (to_file != 0) {
    platform::TextWriter file("BrevixLog.txt");
    if (!file.IsOpen()) return 0;
    for (const std::string& line : lines) file.WriteLine(line);
    file.Close();
  } else {
    for (const std::string& line : lines) std::cout << line << '\n';
    std::cout.flush();
  }
  return 0;
}
