/*
 * Reads the current GL context's driver strings, extension list and limits into static members of
 * THardwareInfo. GetInfo does the queries and passes the extension string to SetFlags, which sets
 * each support flag to 0 or 1. GraphicsInit calls GetInfo and relies on vbo_support being set
 * afterwards.
 */
#include "engine/hardware_info.h"

#include "engine/gl.h"

std::string THardwareInfo::vendor;
std::string THardwareInfo::renderer;
std::string THardwareInfo::version;
std::string THardwareInfo::extensions;
int THardwareInfo::vbo_support = 0;
int THardwareInfo::texture_compression_support = 0;
int THardwareInfo::s3tc_support = 0;
int THardwareInfo::anisotropy_support = 0;
int THardwareInfo::multitexture_support = 0;
int THardwareInfo::texture_combine_support = 0;
int THardwareInfo::cube_map_support = 0;
int THardwareInfo::depth_texture_support = 0;
int THardwareInfo::vertex_program_support = 0;
int THardwareInfo::fragment_program_support = 0;
int THardwareInfo::shader_support = 0;
int THardwareInfo::vertex_shader_support = 0;
int THardwareInfo::fragment_shader_support = 0;
int THardwareInfo::glsl_support = 0;
int THardwareInfo::max_texture_units = 0;
int THardwareInfo::max_texture_size = 0;
int THardwareInfo::max_lights = 0;

namespace {

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  // glGetString gives null without a context, and that becomes an empty string. GetInfo then reads
  // an empty version as meaning there is no context.
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

int GlInt(GLenum name) {
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

}  // namespace

void THardwareInfo::SetFlags(const std::string& ext) {
  // A name counts if it appears anywhere in the string, including inside a longer extension name.
  auto has = [&](const char* name) { return ext.find(name) != std::string::npos ? 1 : 0; };
  vbo_support = has("GL_ARB_vertex_buffer_object");
  texture_compression_support = has("GL_ARB_texture_compression");
  s3tc_support = has("GL_EXT_texture_compression_s3tc");
  anisotropy_support = has("GL_EXT_texture_filter_anisotropic");
  multitexture_support = has("GL_ARB_multitexture");
  texture_combine_support = has("GL_EXT_texture_env_combine");
  // Either the EXT or the ARB form of texture combine is enough.
  if (!texture_combine_support) texture_combine_support = has("GL_ARB_texture_env_combine");
  cube_map_support = has("GL_ARB_texture_cube_map");
  depth_texture_support = has("GL_ARB_depth_texture");
  vertex_program_support = has("GL_ARB_vertex_program");
  fragment_program_support = has("GL_ARB_fragment_program");
  shader_support = has("GL_ARB_shader_objects");
  vertex_shader_support = has("GL_ARB_vertex_shader");
  fragment_shader_support = has("GL_ARB_fragment_shader");
  glsl_support = has("GL_ARB_shading_language_100");
  // Shader objects count only when both the vertex and the fragment shader extensions are present
  // too.
  if (vertex_shader_support == 0 || fragment_shader_support == 0) shader_support = 0;
}

int THardwareInfo::GetInfo() {
  vendor = GlString(GL_VENDOR);
  renderer = GlString(GL_RENDERER);
  version = GlString(GL_VERSION);
  extensions = GlString(GL_EXTENSIONS);
  SetFlags(extensions);
  if (version.empty()) {  // no context: no limits to ask for
    max_texture_units = max_texture_size = max_lights = 0;
    return 0;
  }
  // The limits are asked for only when a context answered the version query.
  max_texture_units = GlInt(GL_MAX_TEXTURE_UNITS);
  max_texture_size = GlInt(GL_MAX_TEXTURE_SIZE);
  max_lights = GlInt(GL_MAX_LIGHTS);
  return 0;
}
