// World, rendering, 2D text and vector-angle commands.

#include "engine/commands_world.h"

#include "engine/global.h"
#include "engine/vector.h"
#include "engine/zarn2d.h"

// The one command that passes a failure on: a program must be able to tell
// that it has no graphics.
int Graphics3D(int width, int height, int depth, int mode, int rate, int flags) {
  return TGlobal::Graphics3D(width, height, depth, mode, rate, flags);
}

int AntiAlias(int passes) {
  TGlobal::AntiAlias(passes);
  return 0;
}

int Wireframe(int enable) {
  TGlobal::Wireframe(enable);
  return 0;
}

int AmbientLight(float red, float green, float blue) {
  TGlobal::AmbientLight(red, green, blue);
  return 0;
}

int RenderWorld() {
  TGlobal::RenderWorld();
  return 0;
}

int Text(int x, int y, const std::string& text) {
  TZarn2D::Text(x, y, text);
  return 0;
}

int BeginQuell2D() {
  TZarn2D::BeginQuell2D();
  return 0;
}

int EndQuell2D() {
  TZarn2D::EndQuell2D();
  return 0;
}

float VectorYaw(float x, float y, float z) { return TVector::VectorYaw(x, y, z); }

float VectorPitch(float x, float y, float z) { return TVector::VectorPitch(x, y, z); }
