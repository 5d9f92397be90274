#pragma once
// Command functions of the world set-up, rendering, 2D text and vector
// angles. Each forwards to the TGlobal, TZarn2D or TVector function of the
// same name.

#include <string>

// ---- world -----------------------------------------------------------------
// Opens a width x height window (flags -1: back, depth and accumulation
// buffers) and sets the engine up on it. Returns 0; -1 (message on standard
// error and in TGlobal::last_error) when no window or context can be made.
int Graphics3D(int width, int height, int depth, int mode, int rate, int flags);
// Accumulation passes: 0 off, 1 or 2 two, 3 4 5 6 8 9 12 16 that many,
// others off (default off). Returns 0.
int AntiAlias(int passes);
// Front faces as lines (non-zero) or filled (0, default). Returns 0.
int Wireframe(int enable);
// Ambient light 0..255 per channel (default 127.5 each). Returns 0.
int AmbientLight(float red, float green, float blue);
// Draws one frame of every visible camera; does not flip. Returns 0.
int RenderWorld();

// ---- 2D text over the 3D view ------------------------------------------------
// Text in the 8 x 16 font, top-left at pixel (x, y) of the current viewport
// (the last camera's after RenderWorld). Returns 0.
int Text(int x, int y, const std::string& text);
// Switches from the engine's 3D state to the saved 2D state. Returns 0.
int BeginQuell2D();
// Saves the 2D state and returns to the 3D state. Returns 0.
int EndQuell2D();

// ---- vector angles -----------------------------------------------------------
// Yaw and pitch (degrees) that face the direction (x, y, z).
float VectorYaw(float x, float y, float z);
float VectorPitch(float x, float y, float z);
