/*
 * Renders the world when render is 1 and draws text in white at the top left. When box is 1 the
 * text sits on a black box 16 high and 8 per character wide. The window is flipped when flip is 1
 * and a window exists.
 */
#include "generator/render_frame.h"

#include "engine/commands.h"
#include "engine/global.h"
#include "platform/draw2d.h"
#include "platform/graphics_window.h"

int32_t RenderFrameWithText(const std::string& text, int32_t flip, int32_t render, int32_t box) {
  if (render == 1) RenderWorld();
  BeginQuell2D();
  if (!text.empty()) {
    if (box == 1) {
      platform::SetColor(0, 0, 0);
      platform::DrawRect(0.0f, 0.0f, 8.0f * static_cast<float>(text.size()), 16.0f);
    }
    platform::SetColor(255, 255, 255);
    platform::DrawText(text, 0.0f, 0.0f);
  }
  if (flip == 1 && TGlobal::window) TGlobal::window->Flip(false);
  EndQuell2D();
  return 0;
}
