/*
 * Saves the caller's OpenGL state, sets the plain fixed-function state that 2D drawing needs, and
 * restores the caller's state when the guard leaves scope. The constructor checks everything that
 * could fail before it changes anything. It then records the matrices and the buffer and program
 * bindings by value, pushes both attribute stacks and calls ApplyPlainState. The destructor acts
 * only when ok_ was set: it restores the recorded values and then pops the stacks. Setup2D also
 * calls ApplyPlainState on its own, which changes state without saving it.
 */
#include "state_guard_2d.h"

// The 2D layer calls the library's exported entry points directly, so it
// works on any current context whether or not GLEW was started for it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl_context.h"

namespace platform {

namespace {

bool StackHasRoom(GLenum depth, GLenum max_depth) {
  GLint now = 0, most = 0;
  glGetIntegerv(depth, &now);
  glGetIntegerv(max_depth, &most);
  // A push onto a full stack fails with a stack-overflow error and saves nothing, so the later pop
  // would undo a level that the caller owns.
  return now < most;
}

}  // namespace

void StateGuard2D::ApplyPlainState() {
  static const GLenum kOff[] = {
      GL_LIGHTING,    GL_DEPTH_TEST,       GL_FOG,        GL_CULL_FACE,
      GL_SCISSOR_TEST, GL_ALPHA_TEST,      GL_STENCIL_TEST, GL_COLOR_LOGIC_OP,
      GL_POLYGON_STIPPLE, GL_POLYGON_SMOOTH, GL_LINE_SMOOTH, GL_COLOR_SUM,
      GL_DITHER,      GL_BLEND,
  };
  for (GLenum cap : kOff) glDisable(cap);

  GLint clip_planes = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &clip_planes);
  // GL_CLIP_PLANE0 + i names consecutive planes, one for each plane the context reports.
  for (GLint i = 0; i < clip_planes; ++i) glDisable(GL_CLIP_PLANE0 + i);

  // Texturing off on every fixed-function unit, coordinate arrays off on
  // every coordinate set; unit 0 active afterwards.
  GLint units = 1, coord_sets = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coord_sets);
  // Counting down means the last call selects unit 0.
  for (GLint i = units - 1; i >= 0; --i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_CUBE_MAP);
  }
  for (GLint i = coord_sets - 1; i >= 0; --i) {
    glClientActiveTexture(GL_TEXTURE0 + i);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  static const GLenum kArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                   GL_INDEX_ARRAY, GL_EDGE_FLAG_ARRAY, GL_FOG_COORD_ARRAY,
                                   GL_SECONDARY_COLOR_ARRAY};
  for (GLenum array : kArrays) glDisableClientState(array);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glUseProgram(0);

  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  static const GLenum kScales[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
  static const GLenum kBiases[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS};
  for (GLenum s : kScales) glPixelTransferf(s, 1.0f);
  for (GLenum b : kBiases) glPixelTransferf(b, 0.0f);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  glPixelZoom(1.0f, 1.0f);

  // These values, together with the zeros below, are OpenGL's initial pixel-store settings, so a
  // caller's row lengths, skips or byte swapping cannot reshape 2D pixel reads and writes.
  for (GLenum mode : {GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT}) glPixelStorei(mode, 4);
  static const GLenum kZeroStore[] = {
      GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_IMAGE_HEIGHT,
      GL_UNPACK_SKIP_IMAGES, GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,
      GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_PACK_IMAGE_HEIGHT,
      GL_PACK_SKIP_IMAGES, GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST};
  for (GLenum mode : kZeroStore) glPixelStorei(mode, 0);
}

StateGuard2D::StateGuard2D() {
  if (!HasCurrentContext()) return;
  if (!StackHasRoom(GL_ATTRIB_STACK_DEPTH, GL_MAX_ATTRIB_STACK_DEPTH) ||
      !StackHasRoom(GL_CLIENT_ATTRIB_STACK_DEPTH, GL_MAX_CLIENT_ATTRIB_STACK_DEPTH)) {
    return;
  }
  glGetIntegerv(GL_VIEWPORT, viewport_);
  // Returning here, before the push, leaves ok_ false, so the destructor neither restores nor
  // pops.
  if (viewport_[2] <= 0 || viewport_[3] <= 0) return;

  // Bindings that the attribute stacks may not cover on every driver.
  glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer_);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack_buffer_);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer_);
  glGetFloatv(GL_PROJECTION_MATRIX, projection_);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview_);

  // The push comes before ApplyPlainState so that the pop undoes everything it changes.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  ApplyPlainState();
  ok_ = true;
}

StateGuard2D::~StateGuard2D() {
  if (!ok_) return;
  // The matrix mode is switched here, before the pop, so glPopAttrib still restores the caller's
  // matrix mode.
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection_);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(modelview_);
  glUseProgram(static_cast<GLuint>(program_));
  glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(pack_buffer_));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack_buffer_));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer_));
  glPopClientAttrib();
  glPopAttrib();
}

}  // namespace platform
