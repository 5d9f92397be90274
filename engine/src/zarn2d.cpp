#include "engine/zarn2d.h"

#include "engine/gl.h"
#include "engine/global.h"
#include "engine/hardware_info.h"
#include "platform/draw2d.h"
#include "platform/gl_context.h"

namespace {

GLint StackDepth(GLenum which) {
  GLint depth = 0;
  glGetIntegerv(which, &depth);
  return depth;
}

// The matrix stacks of the saved set, in push (and pop) order.
void ForSavedMatrixStacks(void (*op)()) {
  glMatrixMode(GL_MODELVIEW);
  op();
  glMatrixMode(GL_PROJECTION);
  op();
  glMatrixMode(GL_TEXTURE);
  op();
  if (TGlobal::color_matrix_stack) {
    glMatrixMode(GL_COLOR);
    op();
  }
}

}  // namespace

int TZarn2D::Text(int x, int y, const std::string& text) {
  if (!platform::HasCurrentContext()) return 0;
  if (THardwareInfo::vbo_support == 1 && glActiveTextureARB && glClientActiveTextureARB) {
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
  }
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnable(GL_BLEND);
  // The 2D layer saves what it changes and sets its own blend function, so
  // a multiply-blended mesh drawn last cannot swallow the text.
  platform::DrawText(text, static_cast<float>(x), static_cast<float>(y));
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  return 0;
}

int TZarn2D::BeginQuell2D() {
  if (!platform::HasCurrentContext()) return 0;
  // Without a saved set a pop would only raise stack underflows.
  if (StackDepth(GL_ATTRIB_STACK_DEPTH) < 1 || StackDepth(GL_CLIENT_ATTRIB_STACK_DEPTH) < 1) {
    return 0;
  }
  glPopClientAttrib();
  glPopAttrib();
  ForSavedMatrixStacks([] { glPopMatrix(); });
  return 0;
}

int TZarn2D::EndQuell2D() {
  if (!platform::HasCurrentContext()) return 0;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  ForSavedMatrixStacks([] { glPushMatrix(); });

  TGlobal::EnableStates();
  glDisable(GL_TEXTURE_2D);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glAlphaFunc(GL_GEQUAL, 0.5f);
  return 0;
}
