#pragma once
// One frame of the 3D view, run for each paint of the canvas.

// In order: the canvas's context current, UpdateCamera, UpdateRotation,
// UpdateMinimap (320, 160, 16), wireframe by switch 6, the world update,
// RenderWorld, the frame count, the overlay unless switch 10 is set, and
// the flip without waiting.
void PaintFrame();
