#pragma once
// THardwareInfo: what the OpenGL driver offers, read by GetInfo.

#include <string>
#include <vector>

class THardwareInfo {
 public:
  static std::string vendor, renderer, version, extensions;
  static int vbo_support;
  static int texture_compression_support;
  static int s3tc_support;
  static int anisotropy_support;
  static int multitexture_support;
  static int texture_combine_support;
  static int cube_map_support;
  static int depth_texture_support;
  static int vertex_program_support;
  static int fragment_program_support;
  static int shader_support;
  static int vertex_shader_support;
  static int fragment_shader_support;
  static int glsl_support;
  static int max_texture_units, max_texture_size, max_lights;

  // Reads the driver strings and limits and sets each flag by a plain
  // substring search of the extension string. Without a current context
  // the strings are "" and every flag and limit 0. Returns 0.
  static int GetInfo();
  // Sets the flags from an extension string (the search GetInfo does).
  static void SetFlags(const std::string& extension_string);
  // Writes the capability report (ReportLines) to "BrevixLog.txt" in the
  // current directory, created or overwritten, lines ended by CR LF
  // (to_file non-zero; nothing is written when the file cannot be created),
  // or to standard output (0). Returns 0.
  static int DisplayInfo(int to_file);
  // The report: a heading, the vendor, renderer and version strings, the
  // three limits, one line per extension name (each ended by a space in
  // the extension string), "- Ready -". Before GetInfo: "" and 0 values.
  static std::vector<std::string> ReportLines();
};
