/*
 * Compresses an RGB pixmap to a JPEG file: SaveJpeg checks the input and opens the file, Compress
 * turns libjpeg's fatal errors into a false return through a long jump, and any failure removes
 * the file.
 */
#include "jpeg_writer.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// base must stay the first member, because OnError casts the library's err pointer back to the
// whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(err->jump, 1);
}

void Silent(j_common_ptr) {}

// Only plain C data lives in this frame, so the long jump back from the
// library's error handler skips no destructor.
bool Compress(const platform::Pixmap& rgb, std::FILE* file, int quality) {
  jpeg_compress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = Silent;
  // setjmp returns 0 on the first pass and 1 when OnError jumps back; the struct is then destroyed
  // to free the library's memory.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(rgb.Width());
  info.image_height = static_cast<JDIMENSION>(rgb.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Full-resolution chroma: the dust lanes carry fine colour edges.
  info.comp_info[0].h_samp_factor = 1;
  info.comp_info[0].v_samp_factor = 1;
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  // next_scanline advances by one for each row written and ends at image_height.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.Row(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool SaveJpeg(const platform::Pixmap& rgb, const std::string& path, int quality) {
  if (rgb.Format() != platform::kFormatRGB888 || quality < 1 || quality > 100) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = Compress(rgb, file, quality);
  const bool closed = std::fclose(file) == 0;
  // A failed close can leave a truncated file, so it is removed as well.
  if (!ok || !closed) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}
