#pragma once
// The main program from its start to its end: the start-up in its order
// (toolkit and engine, the generator's globals and noise tables, the
// window with splitter, toolbar, preset list, canvas and menus, the engine
// on the canvas, the background textures, the first planet, the scene,
// the hot keys and the 60 Hz timer), then the event loop.

#include <string>

// Start-up steps before the window: the option switches, the preset names,
// the noise tables (range 0.7) and the polled input.
void PrepareGenerator();

// Start-up steps once the engine runs on the canvas (paths relative to the
// current directory): the star, star-field and milky-way textures, the
// switches reset, the first planet (seed 7, level 1024, Generate, then
// "Temperate" with its update), the scene with the camera facing the
// planet, and the toolbar's pressed states.
void BuildWorld();

// Runs the program in the executable's folder. Returns the exit code: 0
// after the loop ends; 1, with the reason on standard error, when the
// window or its OpenGL canvas cannot be made.
int RunOrbiscape();
