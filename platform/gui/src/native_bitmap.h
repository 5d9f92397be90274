#pragma once
// Pixmaps as the toolkit's bitmaps (with their alpha).

#include <wx/bitmap.h>

#include "platform/pixmap.h"

namespace platform::gui {

// The pixmap as a bitmap with an alpha channel; an empty bitmap for null.
wxBitmap BitmapFromPixmap(const PixmapPtr& pixmap);

}  // namespace platform::gui
