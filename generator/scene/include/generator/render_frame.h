#pragma once
// One frame with a line of text over it, for quick looks during
// development; no program calls it.

#include <cstdint>
#include <string>

// render = 1: RenderWorld first. Then, in the 2D state: when text is not
// empty, box = 1 draws a black box of 8 x the text's length by 16 pixels at
// the top-left, and the text goes there in white; flip = 1 shows the frame
// without waiting (Graphics3D's window only). Returns 0.
int32_t RenderFrameWithText(const std::string& text, int32_t flip, int32_t render, int32_t box);
