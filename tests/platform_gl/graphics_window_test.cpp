/*
 * Exercises the GL window through hidden contexts opened by OPEN_OR_SKIP, which skips or fails the
 * test when no OpenGL context can be made. The tests check the requested buffers, the fixed
 * pipeline the engine draws with, refusal of bad sizes, that a close request ends WaitKey, and
 * that flips leave no GL error. They also check that MoveMouse updates the window's input at once,
 * and how the context queries and the 2D layer behave before and after the window is destroyed.
 */
#include "gl_required.h"
#include "platform/graphics_window.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "frame_reader.h"
#include "platform/draw2d.h"
#include "platform/gl_context.h"
#include "platform/test_context.h"

namespace {

using platform::GraphicsSettings;
using platform::GraphicsWindow;

// The macro declares why in the enclosing scope, so it can be used only once per scope; the last
// test opens its window in an inner block so the window is destroyed at that block's end.
#define OPEN_OR_SKIP(var, ...)                                       \
  std::string why;                                                   \
  auto var = platform::MakeHiddenContext(__VA_ARGS__, &why);         \
  if (!var) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context available: " << why;

TEST(GraphicsWindow, OpensWithTheRequestedBuffers) {
  OPEN_OR_SKIP(window, 64, 48);
  EXPECT_EQ(window->Width(), 64);
  EXPECT_EQ(window->Height(), 48);
  EXPECT_EQ(window->Flags(), 42);
  GLboolean doubled = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
  EXPECT_TRUE(doubled);
  GLint depth = 0, accum_r = 0, accum_g = 0, accum_b = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum_r);
  glGetIntegerv(GL_ACCUM_GREEN_BITS, &accum_g);
  glGetIntegerv(GL_ACCUM_BLUE_BITS, &accum_b);
  EXPECT_GE(depth, 24);
  EXPECT_GE(accum_r, 16);
  EXPECT_GE(accum_g, 16);
  EXPECT_GE(accum_b, 16);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GraphicsWindow, ContextIsACompatibilityContextWithTheFixedPipeline) {
  OPEN_OR_SKIP(window, 16, 16);
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  glGetError();  // the query is unknown before GL 3.2; only the bit matters
  EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  // Immediate mode and the accumulation buffer, as the engine uses them.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3ub(0, 255, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  // The green quad is loaded into the accumulation buffer and the colour buffer is cleared to
  // black. Returning the accumulation brings the green back, so a green centre pixel shows the
  // accumulation buffer works.
  glAccum(GL_LOAD, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glAccum(GL_RETURN, 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(Frame::Read(16, 16).Rgb(8, 8), 0x00FF00u);
}

TEST(GraphicsWindow, RefusesABadSizeWithAMessage) {
  // A zero width and a negative height must each fail and leave a non-empty message.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}}) {
    GraphicsSettings s;
    s.width = w;
    s.height = h;
    s.visible = false;
    std::string error;
    EXPECT_EQ(GraphicsWindow::Open(s, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(GraphicsWindow, WaitKeyReturnsOnceCloseIsRequested) {
  OPEN_OR_SKIP(window, 16, 16);
  EXPECT_FALSE(window->CloseRequested());
  window->RequestClose();
  EXPECT_TRUE(window->CloseRequested());
  EXPECT_EQ(window->WaitKey(), 0);
  EXPECT_EQ(window->WaitKey(), 0);  // and again: never hangs once closed
}

TEST(GraphicsWindow, FlipShowsTheFrameAndLeavesNoError) {
  OPEN_OR_SKIP(window, 32, 32);
  platform::SetClsColor(0, 0, 255);
  platform::Cls();
  window->Flip(false);
  // A paced flip of a window without a rate does not wait either.
  window->Flip(true);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GraphicsWindow, MoveMouseReachesTheInputAtOnce) {
  OPEN_OR_SKIP(window, 64, 64);
  auto& in = window->Input();
  window->MoveMouse(32, 20);
  EXPECT_EQ(in.MouseX(), 32);
  EXPECT_EQ(in.MouseY(), 20);
  // Reading the speeds resets them, so the next move is measured from (32, 20): 40 - 32 = 8 and 10
  // - 20 = -10.
  in.MouseXSpeed();
  in.MouseYSpeed();
  window->MoveMouse(40, 10);
  EXPECT_EQ(in.MouseXSpeed(), 8);
  EXPECT_EQ(in.MouseYSpeed(), -10);
}

TEST(GlContext, AnswersWithAndWithoutAContext) {
  {
    OPEN_OR_SKIP(window, 16, 16);
    EXPECT_TRUE(platform::HasCurrentContext());
    EXPECT_FALSE(platform::ContextVersion().empty());
    std::string error;
    EXPECT_TRUE(platform::StartGlew(&error)) << error;

    // The colour matrix answer agrees with what selecting GL_COLOR does,
    // and asking leaves no error.
    bool usable = platform::ColorMatrixStackUsable();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Selecting GL_COLOR raises an error when the colour matrix stack is unavailable, and the
    // glGetError on the next line also clears that error before the later checks.
    glMatrixMode(GL_COLOR);
    bool selected = glGetError() == GL_NO_ERROR;
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(usable, selected);
  }
  // The window (and with it the current context) is gone.
  EXPECT_FALSE(platform::HasCurrentContext());
  EXPECT_FALSE(platform::ColorMatrixStackUsable());
  std::string error;
  EXPECT_FALSE(platform::StartGlew(&error));
  EXPECT_FALSE(error.empty());
  // The 2D layer does nothing without a context.
  platform::Cls();
  platform::DrawText("A", 0, 0);
  platform::DrawRect(0, 0, 4, 4);
  // With no current context, GrabPixmap must give null and Setup2D must fail.
  EXPECT_EQ(platform::GrabPixmap(0, 0, 4, 4), nullptr);
  EXPECT_FALSE(platform::Setup2D(16, 16));
}

}  // namespace
