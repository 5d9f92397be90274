/*
 * Holds the engine's global graphics settings as static members of TGlobal, along with the calls
 * that open the window and set up OpenGL. Graphics3D records the requested mode, opens a platform
 * window and then runs GraphicsInit. GraphicsInit needs a current context: it asks
 * THardwareInfo::GetInfo whether buffer objects can be used, saves the 2D layer's GL state and
 * sets the 3D defaults. AntiAlias picks a jitter table by sample count and copies it into
 * `jitter`. Failures are kept in last_error and reported under the program's name.
 */
#include "engine/global.h"

#include "engine/gl.h"
#include "engine/hardware_info.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "platform/error_report.h"
#include "platform/gl_context.h"
#include "platform/graphics_window.h"

int TGlobal::width = 0;
int TGlobal::height = 0;
int TGlobal::mode = 0;
int TGlobal::depth = 0;
int TGlobal::rate = 0;
// The ambient defaults of 0.5 equal 127.5 on the 0 .. 255 scale that AmbientLight takes.
float TGlobal::ambient_r = 0.5f;
float TGlobal::ambient_g = 0.5f;
float TGlobal::ambient_b = 0.5f;
int TGlobal::vbo_enabled = 0;
int TGlobal::aa_enabled = 0;
int TGlobal::aa_passes = 0;
int TGlobal::aa_pass = 0;
// Sixteen rows fit the largest jitter table.
float TGlobal::jitter[16][2] = {};
int TGlobal::color_matrix_stack = 0;
std::shared_ptr<platform::GraphicsWindow> TGlobal::window;
bool TGlobal::window_visible = true;
std::string TGlobal::last_error;

namespace {

// This makes InitEngine do its work on the first call only.
bool engine_started = false;

// Sample jitter of the accumulation buffer (fractions of a pixel), the
// published tables for 2, 3, 4, 5, 6, 8, 9, 12 and 16 samples.
constexpr float kJitter2[2][2] = {{0.25f, 0.75f}, {0.75f, 0.25f}};
constexpr float kJitter3[3][2] = {
    {0.5033922635f, 0.8317967229f}, {0.7806016275f, 0.2504380877f}, {0.2261828938f, 0.4131553612f}};
constexpr float kJitter4[4][2] = {
    {0.375f, 0.25f}, {0.125f, 0.75f}, {0.875f, 0.25f}, {0.625f, 0.75f}};
constexpr float kJitter5[5][2] = {
    {0.5f, 0.5f}, {0.3f, 0.1f}, {0.7f, 0.9f}, {0.9f, 0.3f}, {0.1f, 0.7f}};
constexpr float kJitter6[6][2] = {{0.4646464646f, 0.4646464646f}, {0.1313131313f, 0.7979797979f},
                                  {0.5353535353f, 0.8686868686f}, {0.8686868686f, 0.5353535353f},
                                  {0.7979797979f, 0.1313131313f}, {0.2020202020f, 0.2020202020f}};
constexpr float kJitter8[8][2] = {{0.5625f, 0.4375f}, {0.0625f, 0.9375f}, {0.3125f, 0.6875f},
                                  {0.6875f, 0.8125f}, {0.8125f, 0.1875f}, {0.9375f, 0.5625f},
                                  {0.4375f, 0.0625f}, {0.1875f, 0.3125f}};
constexpr float kJitter9[9][2] = {{0.5f, 0.5f},
                                  {0.1666666666f, 0.9444444444f},
                                  {0.5f, 0.1666666666f},
                                  {0.5f, 0.8333333333f},
                                  {0.1666666666f, 0.2777777777f},
                                  {0.8333333333f, 0.3888888888f},
                                  {0.1666666666f, 0.6111111111f},
                                  {0.8333333333f, 0.7222222222f},
                                  {0.8333333333f, 0.0555555555f}};
constexpr float kJitter12[12][2] = {
    {0.4166666666f, 0.625f}, {0.9166666666f, 0.875f}, {0.25f, 0.375f},
    {0.4166666666f, 0.125f}, {0.75f, 0.125f},         {0.0833333333f, 0.125f},
    {0.75f, 0.625f},         {0.25f, 0.875f},         {0.5833333333f, 0.375f},
    {0.9166666666f, 0.375f}, {0.0833333333f, 0.625f}, {0.583333333f, 0.875f}};
constexpr float kJitter16[16][2] = {
    {0.375f, 0.4375f}, {0.625f, 0.0625f}, {0.875f, 0.1875f}, {0.125f, 0.0625f},
    {0.375f, 0.6875f}, {0.875f, 0.4375f}, {0.625f, 0.5625f}, {0.375f, 0.9375f},
    {0.625f, 0.3125f}, {0.125f, 0.5625f}, {0.125f, 0.8125f}, {0.375f, 0.1875f},
    {0.875f, 0.9375f}, {0.875f, 0.6875f}, {0.125f, 0.3125f}, {0.625f, 0.8125f}};

// Returns the table whose row count equals `samples`. Any other count, such as 1, 7 or 10, gives
// null.
const float (*JitterTable(int samples))[2] {
  switch (samples) {
    case 2:
      return kJitter2;
    case 3:
      return kJitter3;
    case 4:
      return kJitter4;
    case 5:
      return kJitter5;
    case 6:
      return kJitter6;
    case 8:
      return kJitter8;
    case 9:
      return kJitter9;
    case 12:
      return kJitter12;
    case 16:
      return kJitter16;
    default:
      return nullptr;
  }
}

}  // namespace

void InitEngine() {
  if (engine_started) return;
  engine_started = true;
  // Zeroes every jitter offset, so nothing is shifted until AntiAlias fills the table.
  for (auto& row : TGlobal::jitter) row[0] = row[1] = 0.0f;
  // The engine's lists exist from the start of the run and begin empty.
}

void TGlobal::ReportError(const std::string& message) {
  last_error = message;
  // The user knows the program, not the engine under it.
  platform::ReportUnderProgramName(message);
}

int TGlobal::Graphics3D(int w, int h, int d, int m, int r, int flags) {
  // A flags value of -1 selects the default flags.
  if (flags == -1) flags = 42;
  // Modes 0 and 1 keep the requested depth, with 0 meaning 16. Any other mode sends depth 0, so
  // Graphics3D(800, 600, 24, 2, ...) opens with depth 0.
  if (m == 0 || m == 1) {
    if (d == 0) d = 16;
  } else {
    d = 0;
  }
  width = w;
  height = h;
  depth = d;
  mode = m;
  rate = r;

  platform::GraphicsSettings settings;
  settings.width = w;
  settings.height = h;
  settings.depth = d;
  settings.rate = r;
  settings.flags = flags;
  settings.visible = window_visible;
  std::string error;
  window = platform::GraphicsWindow::Open(settings, &error);
  // The size, depth, mode and rate fields are already set even when the window fails. GraphicsInit
  // does not run in that case.
  if (!window) {
    ReportError("cannot open a " + std::to_string(w) + " x " + std::to_string(h) +
                " graphics window: " + error);
    return -1;
  }
  return GraphicsInit();
}

int TGlobal::AntiAlias(int samples) {
  if (samples == 0) {
    aa_enabled = 0;
    return 0;
  }
  // Asking for 1 sample gives 2 passes. A count with no table, such as 7, turns anti-aliasing off
  // and sets passes to 0. Samples of 0 turns it off but leaves aa_passes as it was.
  const int passes = (samples == 1) ? 2 : samples;
  const float(*table)[2] = JitterTable(passes);
  if (!table) {
    aa_enabled = 0;
    aa_passes = 0;
    return 0;
  }
  // Without an accumulation buffer the passes could not be averaged and the
  // frame would show the last jittered pass alone: anti-aliasing stays off.
  if (platform::HasCurrentContext()) {
    GLint accum_bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &accum_bits);
    if (accum_bits <= 0) {
      aa_enabled = 0;
      return 0;
    }
  }
  aa_enabled = 1;
  aa_passes = passes;
  // Exactly `passes` rows are copied, and the largest table has 16, so `jitter` never overflows.
  for (int i = 0; i < passes; ++i) {
    jitter[i][0] = table[i][0];
    jitter[i][1] = table[i][1];
  }
  return 0;
}

int TGlobal::Wireframe(int enable) {
  // Only front faces change mode; back faces keep whatever mode they had.
  glPolygonMode(GL_FRONT, enable != 0 ? GL_LINE : GL_FILL);
  return 0;
}

int TGlobal::AmbientLight(float red, float green, float blue) {
  // Colours come in on a 0 .. 255 scale, so 255 becomes 1.0.
  ambient_r = red / 255.0f;
  ambient_g = green / 255.0f;
  ambient_b = blue / 255.0f;
  return 0;
}

// Clears last_error first, so after a full success it is empty. Without a context it returns -1,
// turns buffer objects off and pushes no GL state.
int TGlobal::GraphicsInit() {
  last_error.clear();
  TTexture::TextureFilter("", 9);
  if (!platform::HasCurrentContext()) {
    ReportError("cannot set up 3D graphics: no OpenGL context is current");
    vbo_enabled = 0;
    return -1;
  }
  std::string glew_error;
  const bool glew_ok = platform::StartGlew(&glew_error);
  THardwareInfo::GetInfo();
  // Buffer objects only when the driver lists them and their entry points
  // were loaded.
  vbo_enabled =
      (THardwareInfo::vbo_support != 0 && glew_ok && glGenBuffersARB != nullptr &&
       glBindBufferARB != nullptr && glBufferDataARB != nullptr && glDeleteBuffersARB != nullptr)
          ? 1
          : 0;

  // Save the 2D layer's state; the 2D switch pops and pushes the same set.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  // The flag records whether the colour matrix was pushed. Code that restores the state must check
  // the same flag.
  color_matrix_stack = platform::ColorMatrixStackUsable() ? 1 : 0;
  if (color_matrix_stack) {
    glMatrixMode(GL_COLOR);
    glPushMatrix();
  }

  EnableStates();
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glClearDepth(1.0);
  // Because the clear depth is 1.0, LEQUAL lets a fragment at the far plane pass the depth test.
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // This comparison applies only while GL_ALPHA_TEST is enabled, and EnableStates does not enable
  // it.
  glAlphaFunc(GL_GEQUAL, 0.5f);

  // A GLEW failure is reported only after the 3D state is set up. The call returns -1, but that
  // state stays in place, and glew_ok has already kept buffer objects off.
  if (!glew_ok) {
    ReportError(glew_error + " (vertex buffer objects and multitexture stay off)");
    return -1;
  }
  return 0;
}

// Turns on the fixed set of server and client states the 3D renderer starts from, and always
// returns 0.
int TGlobal::EnableStates() {
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_FOG);
  glEnable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_NORMALIZE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  return 0;
}
