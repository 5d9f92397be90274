#include "platform/gl_context.h"

#include <GL/glew.h>

#include <cstring>

namespace platform {

namespace {

// Whole-token search in a space-separated extension list.
bool HasToken(const char* list, const char* token) {
  if (list == nullptr) return false;
  const size_t n = std::strlen(token);
  for (const char* p = list; (p = std::strstr(p, token)) != nullptr; p += n) {
    bool starts = (p == list) || p[-1] == ' ';
    bool ends = p[n] == ' ' || p[n] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

void DrainGlErrors() {
  // Error flags are few; the bound only guards against a broken driver.
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

bool HasCurrentContext() {
  // With no context current the GL dispatch answers with null.
  return glGetString(GL_VERSION) != nullptr;
}

bool StartGlew(std::string* error) {
  if (!HasCurrentContext()) {
    if (error) *error = "cannot start GLEW: no OpenGL context is current";
    return false;
  }
  glewExperimental = GL_TRUE;
  GLenum result = glewInit();
  // Some loaders probe with calls that raise an error; none may leak out.
  DrainGlErrors();
  if (result != GLEW_OK) {
    if (error) {
      *error = std::string("cannot start GLEW: ") +
               reinterpret_cast<const char*>(glewGetErrorString(result));
    }
    return false;
  }
  return true;
}

bool ColorMatrixStackUsable() {
  if (!HasCurrentContext()) return false;
  return HasToken(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_imaging");
}

std::string ContextVersion() {
  const GLubyte* v = glGetString(GL_VERSION);
  return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
}

}  // namespace platform
