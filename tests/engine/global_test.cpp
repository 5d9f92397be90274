/*
 * Exercises engine-wide settings that need no OpenGL context: how an anti-alias sample count
 * becomes a pass count and jitter offsets, how ambient light is scaled, how GraphicsInit fails
 * when no context is current, and how hardware flags come from an extension string. The tests
 * write and read static members of TGlobal and THardwareInfo directly, so these values carry from
 * one test to the next. The init test calls ResetEngineLists before and after itself to keep the
 * entity and filter lists bounded.
 */
#include "engine/global.h"

#include <gtest/gtest.h>

#include "engine/hardware_info.h"
#include "engine/texture.h"
#include "engine_test_support.h"

TEST(Global, AntiAliasChoosesPassesAndJitter) {
  InitEngine();
  struct Case {
    int samples, enabled, passes;
    float x0, y0;
  } cases[] = {
      {1, 1, 2, 0.25f, 0.75f},
      {2, 1, 2, 0.25f, 0.75f},
      {3, 1, 3, 0.503392279f, 0.831796706f},
      {4, 1, 4, 0.375f, 0.25f},
      {16, 1, 16, 0.375f, 0.4375f},
      {7, 0, 0, 0, 0},
      {17, 0, 0, 0, 0},
      {-4, 0, 0, 0, 0},
  };
  // Each row is one call. Counts of 1 and 2 both give two passes. The unsupported counts 7, 17 and
  // -4 switch anti-aliasing off, so their jitter is not checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    TGlobal::AntiAlias(c.samples);
    EXPECT_EQ(TGlobal::aa_enabled, c.enabled);
    EXPECT_EQ(TGlobal::aa_passes, c.passes);
    if (c.enabled) {
      EXPECT_FLOAT_EQ(TGlobal::jitter[0][0], c.x0);
      EXPECT_FLOAT_EQ(TGlobal::jitter[0][1], c.y0);
    }
  }
  TGlobal::AntiAlias(4);
  EXPECT_FLOAT_EQ(TGlobal::jitter[3][0], 0.625f);
  EXPECT_FLOAT_EQ(TGlobal::jitter[3][1], 0.75f);
  // Zero only clears aa_enabled. The pass count from the earlier call to AntiAlias(4) stays.
  TGlobal::AntiAlias(0);  // off, pass count kept
  EXPECT_EQ(TGlobal::aa_enabled, 0);
  EXPECT_EQ(TGlobal::aa_passes, 4);
  TGlobal::AntiAlias(16);
  EXPECT_FLOAT_EQ(TGlobal::jitter[15][0], 0.625f);
  EXPECT_FLOAT_EQ(TGlobal::jitter[15][1], 0.8125f);
}

TEST(Global, AmbientLightIsNotClamped) {
  TGlobal::AmbientLight(255, 255, 255);
  EXPECT_FLOAT_EQ(TGlobal::ambient_r, 1.0f);
  // Each channel is divided by 255 and kept as is, so 510 gives 2.0 and 2 gives about 0.0078.
  TGlobal::AmbientLight(510, 0, 2);
  EXPECT_FLOAT_EQ(TGlobal::ambient_r, 2.0f);
  EXPECT_FLOAT_EQ(TGlobal::ambient_b, 2.0f / 255.0f);
}

TEST(Global, GraphicsInitWithoutContextFailsClearly) {
  // Resetting first means the filter list holds only what GraphicsInit itself adds.
  ResetEngineLists();
  TGlobal::width = 320;
  TGlobal::height = 200;
  // With no current context, GraphicsInit returns -1 and records its reason, but it still leaves
  // the requested width and the default filter in place.
  EXPECT_EQ(TGlobal::GraphicsInit(), -1);
  EXPECT_NE(TGlobal::last_error.find("no OpenGL context"), std::string::npos);
  EXPECT_EQ(TGlobal::vbo_enabled, 0);
  EXPECT_EQ(TGlobal::width, 320);
  EXPECT_EQ(TTexture::filter_list.Count(), 1);  // the default filter ("", 9)
  EXPECT_EQ(TTexture::filter_list.First()->flags, 9);
  ResetEngineLists();
}

TEST(HardwareInfo, FlagsFromPlainSubstringSearch) {
  THardwareInfo::SetFlags(
      "GL_ARB_vertex_buffer_objectX GL_ARB_texture_env_combine GL_ARB_shader_objects "
      "GL_ARB_vertex_shader");
  // The search is a plain substring match, so a name with trailing characters still sets the flag.
  EXPECT_EQ(THardwareInfo::vbo_support, 1);  // a prefix of a longer name counts
  EXPECT_EQ(THardwareInfo::texture_combine_support, 1);
  EXPECT_EQ(THardwareInfo::vertex_shader_support, 1);
  EXPECT_EQ(THardwareInfo::fragment_shader_support, 0);
  // shader_support needs both vertex and fragment shaders, and only the vertex one is in the
  // string.
  EXPECT_EQ(THardwareInfo::shader_support, 0);  // needs both shader kinds
  EXPECT_EQ(THardwareInfo::cube_map_support, 0);
  // An empty string clears the flags that an earlier call set.
  THardwareInfo::SetFlags("");
  EXPECT_EQ(THardwareInfo::vbo_support, 0);
}
