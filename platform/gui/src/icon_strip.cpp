/*
 * Cuts a horizontal strip image into square icons whose side is the strip's height. Load reads a
 * pixmap, and FromPixmap converts it to RGBA8888 and stores icon size and count. Icon copies out
 * one square; Blank tests whether one is fully transparent or a single colour.
 */
#include "platform/gui/icon_strip.h"

namespace platform::gui {

IconStripPtr IconStrip::Load(const std::string& path, std::string* why) {
  const PixmapPtr pixmap = LoadPixmap(path, why);
  if (!pixmap) return nullptr;
  IconStripPtr strip = FromPixmap(pixmap);
  // FromPixmap fails only on a strip narrower than high or a failed conversion, so the shape picks
  // the reason.
  if (!strip && why) *why = pixmap->Width() < pixmap->Height() ? "narrower than it is high" : "not enough memory";
  return strip;
}

IconStripPtr IconStrip::FromPixmap(const PixmapPtr& pixmap) {
  if (!pixmap || pixmap->Width() < pixmap->Height()) return nullptr;
  auto strip = std::make_shared<IconStrip>();
  strip->strip_ = pixmap->Convert(kFormatRGBA8888);
  if (!strip->strip_) return nullptr;
  strip->size_ = pixmap->Height();
  // Example: a 100x16 strip gives 6 icons; the 4 leftover columns are never used.
  strip->count_ = pixmap->Width() / pixmap->Height();
  return strip;
}

PixmapPtr IconStrip::Icon(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  const PixmapPtr window = strip_->Window(index * size_, 0, size_, size_);
  return window ? window->Copy() : nullptr;
}

bool IconStrip::Blank(int index) const {
  if (index < 0 || index >= count_) return false;
  const uint32_t first = strip_->ReadPixel(index * size_, 0);
  bool transparent = true;
  bool uniform = true;
  for (int y = 0; y < size_; ++y) {
    for (int x = index * size_; x < (index + 1) * size_; ++x) {
      const uint32_t argb = strip_->ReadPixel(x, y);
      // The top byte of the ARGB value is the alpha.
      transparent = transparent && (argb >> 24) == 0;
      uniform = uniform && argb == first;
    }
  }
  return transparent || uniform;
}

}  // namespace platform::gui
