#pragma once
// Writes an RGB pixmap as a baseline JPEG file through libjpeg; the
// platform layer only reads JPEG, and only this build step writes one.

#include <string>

#include "platform/pixmap.h"

// `quality` 1..100. False when the pixmap is not RGB (format 4) or the file
// cannot be written; a partly written file is removed.
bool SaveJpeg(const platform::Pixmap& rgb, const std::string& path, int quality);
