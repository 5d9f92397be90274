// The engine's graphics set-up on a real context, and surfaces' vertex
// buffers.

#include <gtest/gtest.h>

#include "engine/hardware_info.h"
#include "engine/mesh.h"
#include "engine_gl_support.h"
#include "gl_required.h"
#include "platform/gl_context.h"

class GraphicsGlTest : public EngineGlTest {
 protected:
  // Binds the buffer to the target and leaves it bound, so later queries on that target see this
  // buffer. It returns -1 if the driver writes nothing.
  static GLint BufferSize(GLenum target, GLuint name) {
    glBindBufferARB(target, name);
    GLint size = -1;
    glGetBufferParameterivARB(target, GL_BUFFER_SIZE_ARB, &size);
    return size;
  }
};

TEST_F(GraphicsGlTest, GraphicsInitPutsTheContextInto3DState) {
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));  // GL_COLOR only where offered
  // The colour-matrix flag follows what the platform layer reports for this context, not a fixed
  // value.
  EXPECT_EQ(TGlobal::color_matrix_stack, platform::ColorMatrixStackUsable() ? 1 : 0);
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                     GL_NORMALIZE, GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_EQ(glIsEnabled(cap), GL_TRUE) << std::hex << cap;
  }
  GLint v = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &v);
  EXPECT_EQ(v, GL_LEQUAL);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &v);
  EXPECT_EQ(v, GL_GEQUAL);
  GLfloat ref = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  EXPECT_FLOAT_EQ(ref, 0.5f);
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &v);
  EXPECT_EQ(v, GL_SEPARATE_SPECULAR_COLOR);
  // One saved 2D state on the stacks.
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &v);
  // A depth of one on the attribute stacks and two on the matrix stacks means one saved 2D state
  // was pushed on top of the base entries.
  EXPECT_EQ(v, 1);
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &v);
  EXPECT_EQ(v, 1);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &v);
  EXPECT_EQ(v, 2);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &v);
  EXPECT_EQ(v, 2);
  // The hardware report and the program's own sizes.
  EXPECT_FALSE(THardwareInfo::version.empty());
  EXPECT_GT(THardwareInfo::max_texture_size, 0);
  // VBO use is switched on exactly when the hardware report offers it.
  EXPECT_EQ(TGlobal::vbo_enabled, THardwareInfo::vbo_support);
  EXPECT_EQ(TGlobal::width, kSize);
  EXPECT_EQ(TTexture::filter_list.First()->flags, 9);
}

TEST_F(GraphicsGlTest, WireframeTouchesFrontFacesOnly) {
  GLint modes[2] = {0, 0};
  // Only the front-face mode changes. The back faces stay filled, as the second value of
  // GL_POLYGON_MODE shows.
  TGlobal::Wireframe(1);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  EXPECT_EQ(modes[1], GL_FILL);
  TGlobal::Wireframe(0);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
}

TEST_F(GraphicsGlTest, VertexBuffersHoldEveryArrayAtItsSize) {
  // Without vertex buffer objects there is nothing to measure, so the test is skipped rather than
  // failed.
  if (!TGlobal::vbo_enabled) GTEST_SKIP() << "the driver offers no vertex buffer objects";
  TMeshPtr sphere = TMesh::CreateSphere(8, nullptr);
  TSurface& s = *sphere->GetSurface(1);
  s.UpdateVBO();
  EXPECT_EQ(s.reset_vbo, 0);
  // All six buffers get a name on the first upload, including the normal and colour buffers.
  for (int b = 0; b < 6; ++b) EXPECT_NE(s.vbo_id[b], 0u);
  struct Buffer {
    int index;
    GLenum target;
    int bytes_per_element;
    bool per_vertex;
  } buffers[] = {{0, GL_ARRAY_BUFFER_ARB, 12, true}, {1, GL_ARRAY_BUFFER_ARB, 8, true},
                 {2, GL_ARRAY_BUFFER_ARB, 8, true},  {3, GL_ARRAY_BUFFER_ARB, 12, true},
                 {4, GL_ARRAY_BUFFER_ARB, 16, true}, {5, GL_ELEMENT_ARRAY_BUFFER_ARB, 12, false}};
  auto check_sizes = [&](const char* when) {
    for (const Buffer& b : buffers) {
      // Five buffers hold one element per vertex. The index buffer holds one per triangle: 12
      // bytes, or three 32-bit indices.
      const int count = b.per_vertex ? s.no_verts : s.no_tris;
      EXPECT_EQ(BufferSize(b.target, s.vbo_id[b.index]), count * b.bytes_per_element)
          << when << ", buffer " << b.index;
    }
  };
  check_sizes("first upload");  // 480 vertices, 224 triangles of 32-bit indices

  // Growing: AddTriangle marks positions, UV sets and triangles only, but the
  // normal and colour buffers must grow with the vertex count too.
  const int v = s.AddVertex(0, 0, 0);
  // This adds one vertex and one triangle, so every buffer must be sized again on the next
  // UpdateVBO.
  s.AddTriangle(0, 1, v);
  s.UpdateVBO();
  check_sizes("after growing");

  // A sphere this fine has vertex indices above 65535, which shows the index buffer keeps full
  // 32-bit values.
  TMeshPtr big = TMesh::CreateSphere(100, nullptr);
  TSurface& b = *big->GetSurface(1);
  b.UpdateVBO();
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b.vbo_id[5]);
  uint32_t last[3] = {0, 0, 0};
  // The offset (no_tris - 1) * 12 selects the last stored triangle.
  glGetBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, (b.no_tris - 1) * 12, 12, last);
  // Stored reversed: the last triangle (79599, 79598, 79597) as given.
  EXPECT_EQ(last[0], 79597u);
  EXPECT_EQ(last[1], 79598u);
  EXPECT_EQ(last[2], 79599u);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);

  // The name is saved before freeing so that the test can check afterwards whether GL still knows
  // it.
  const GLuint name = s.vbo_id[0];
  s.FreeVBO();
  EXPECT_EQ(glIsBufferARB(name), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Graphics3D, OpensItsOwnWindowAndSetsUp) {
  ResetEngineLists();
  InitEngine();
  TGlobal::window_visible = false;
  // If no window can be opened, the window pointer is cleared before skipping or failing, so no
  // half-made window is left for later tests.
  if (TGlobal::Graphics3D(320, 200, 32, 2, 60, -1) != 0) {
    const std::string why = TGlobal::last_error;
    TGlobal::window.reset();
    SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL window can be opened here: " << why;
  }
  ASSERT_NE(TGlobal::window, nullptr);
  EXPECT_EQ(TGlobal::depth, 0);  // mode 2 is windowed
  EXPECT_EQ(TGlobal::mode, 2);
  EXPECT_EQ(TGlobal::rate, 60);
  EXPECT_EQ(TGlobal::width, 320);
  EXPECT_EQ(TGlobal::height, 200);
  EXPECT_EQ(TGlobal::window->Flags(), 42);
  EXPECT_EQ(TGlobal::window->Width(), 320);
  GLint accum = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum);
  // A positive count shows the context was created with an accumulation buffer.
  EXPECT_GT(accum, 0);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
  // The engine lists are cleared while the window's context still exists, and only then is the
  // window dropped.
  ResetEngineLists();
  TGlobal::window.reset();
}
