#pragma once
// THardwareInfo: what the OpenGL driver offers, read by GetInfo.

#include <string>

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
};
