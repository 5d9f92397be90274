#pragma once
// IconStrip: a horizontal strip of square icons (each as high as the
// image), cut from one image file. Free of the toolkit; the gadgets turn
// the icons into the toolkit's bitmaps.

#include <memory>
#include <string>

#include "platform/pixmap.h"

namespace platform::gui {

class IconStrip;
using IconStripPtr = std::shared_ptr<IconStrip>;

class IconStrip {
 public:
  // The strip of the image file: Width div Height icons. Null when the file
  // cannot be read or is narrower than it is high, with `why` (when given)
  // set to the reason (LoadPixmap's, or "narrower than it is high").
  static IconStripPtr Load(const std::string& path, std::string* why = nullptr);
  // The same from a pixmap (converted to RGBA). Null for null or a pixmap
  // narrower than it is high.
  static IconStripPtr FromPixmap(const PixmapPtr& pixmap);

  int Count() const { return count_; }
  // Width and height of one icon in pixels.
  int IconSize() const { return size_; }
  // Icon `index` as a new RGBA pixmap; null for an index outside 0..Count-1.
  PixmapPtr Icon(int index) const;
  // True when icon `index` shows nothing: every pixel fully transparent, or
  // every pixel of one colour. False for an index outside 0..Count-1.
  bool Blank(int index) const;

 private:
  PixmapPtr strip_;  // RGBA
  int count_ = 0;
  int size_ = 0;
};

}  // namespace platform::gui
