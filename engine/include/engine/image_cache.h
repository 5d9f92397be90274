#pragma once
// TImageCache: the images of texture files, decoded and prepared once and
// reused while the file stays the same. The texture loaders take their
// pixels from here, so loading a file again (the planet loads its mask,
// detail, cloud and ring images anew on every update) costs no decoding, no
// conversion to RGBA, no alpha pass and no mipmap resizing: a texture made
// from the cache is texel for texel the one a fresh decode would give.
//
// A file counts as unchanged while its size, modification and change times,
// inode and device are (platform::GetFileStamp); any difference decodes it
// anew. A file that was changed less than two seconds before it was read
// is besides compared by its bytes (hashed) until it has been quiet that
// long, since a second change within the file system's time resolution
// would not show in its stamp. The pixmaps handed out are shared between
// the textures of one file and must not be written to.
//
// Kept images beyond the byte budget are dropped, least recently used first
// (the one just asked for always stays). Called on the engine's one thread;
// only the decoding started by Prefetch runs on other threads.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/pixmap.h"

// One file's image prepared for one set of the flags that change pixels.
struct TPreparedImage {
  // RGBA, with alpha from grey (flag 2, when the file has no alpha) or the
  // black mask (flag 4) applied.
  platform::PixmapPtr pixmap;
  // The levels uploaded when the whole image is one frame: 0 is `pixmap` at
  // power-of-two size, each further level the one before halved. Grows on
  // the first mipmapped load.
  std::vector<platform::PixmapPtr> levels;
  bool whole_chain = false;  // levels go down to 1 x 1
  bool kept = false;         // held by the cache (not a worker's yet)
};
using TPreparedImagePtr = std::shared_ptr<TPreparedImage>;

class TImageCache {
 public:
  // Bytes of pixels kept at most (default 64 MiB).
  static int64_t budget;

  // The image of `path` (opened as given, kept under `key`, normally its
  // absolute name) prepared for `flags` (only 2 and 4 count). Decodes the
  // file when it is not kept or has changed since. Null when the file
  // cannot be read or decoded (nothing is kept for it then), with `why`
  // (when given) set to the reason: the system's or the decoder's message.
  static TPreparedImagePtr Prepared(const std::string& path, const std::string& key, int flags,
                                    std::string* why = nullptr);

  // The first `mipmap ? all : 1` upload levels of `image` (made on first
  // use and kept with it); empty when the power-of-two resize cannot be
  // made.
  static std::vector<platform::PixmapPtr> Levels(TPreparedImage& image, bool mipmap);

  // Starts decoding and preparing texture files on worker threads (at most
  // two, fewer when the process may run on fewer than three processors), so
  // that their loads later find them ready: for a program to overlap its
  // image decoding with its other start-up work. Each entry is a file name
  // as given to LoadTexture, found as the loader finds it, with the flags it
  // will be loaded with (the name filters in place now are added; flag 8
  // makes the mipmap levels too). Files missing, kept already or under way
  // are passed over. Returns the number of files started.
  static int Prefetch(const std::vector<std::pair<std::string, int>>& files);

  // Number of decodes so far (tells a reuse from a fresh decode).
  static int64_t Decodes();
  // Bytes of pixels now kept.
  static int64_t Bytes();
  // Drops every kept image. Returns 0.
  static int Clear();
};
