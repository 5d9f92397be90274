/*
 * Converts a pixmap into a wxBitmap with an alpha channel, pixel by pixel.
 */
#include "native_bitmap.h"

#include <wx/image.h>

namespace platform::gui {

wxBitmap BitmapFromPixmap(const PixmapPtr& pixmap) {
  if (!pixmap) return wxBitmap();
  const int w = pixmap->Width();
  const int h = pixmap->Height();
  wxImage image(w, h, false);
  // The image is made with clear=false, so its RGB bytes hold nothing until the loop sets every
  // pixel. InitAlpha adds the separate alpha plane.
  image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = image.GetAlpha();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t argb = pixmap->ReadPixel(x, y);
      const size_t i = static_cast<size_t>(y) * w + x;
      // Each 0xAARRGGBB pixel is split into packed RGB triples and the alpha plane: 0x80FF0000
      // gives rgb 255,0,0 with alpha 128.
      rgb[i * 3 + 0] = static_cast<unsigned char>(argb >> 16);
      rgb[i * 3 + 1] = static_cast<unsigned char>(argb >> 8);
      rgb[i * 3 + 2] = static_cast<unsigned char>(argb);
      alpha[i] = static_cast<unsigned char>(argb >> 24);
    }
  }
  return wxBitmap(image);
}

}  // namespace platform::gui
