#pragma once
// The program's two icon strips, 16 x 16 pixels per icon, RGBA with a
// transparent background: the toolbar's 25 icons (11 and 21 blank, which
// makes those items separators) and the menu's 6 (About, Exit, screenshot
// sizes, rocky planets, gas planets, the Deathstar).

#include "platform/pixmap.h"

inline constexpr int kIconSize = 16;
inline constexpr int kToolbarIconCount = 25;
inline constexpr int kMenuIconCount = 6;

platform::PixmapPtr MakeToolbarIcons();
platform::PixmapPtr MakeMenuIcons();
