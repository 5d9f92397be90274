#pragma once
// TImageCache: the images of texture files, decoded and prepared once and
// reused while the file stays the same. The texture loaders take their
// pixels from the program's one cache (Shared), so loading a file again (the
// planet loads its mask, detail, cloud and ring images anew on every update)
// costs no decoding, no conversion to RGBA, no alpha pass and no mipmap
// resizing: a texture made from the cache is texel for texel the one a fresh
// decode would give.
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
// (the one just asked for always stays). Used on the engine's one thread;
// only the decoding started by Prefetch runs on other threads.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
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
  // What tells one state of a file from another (platform::GetFileStamp),
  // with `why` (when given) set to the reason when there is no such file.
  using Stamper = std::function<platform::FileStamp(const std::string& path, std::string* why)>;
  // Runs `work` on a new thread and returns its end; throws when no thread
  // can be started (std::async with std::launch::async).
  using Launcher = std::function<std::future<void>(std::function<void()> work)>;

  // The default budget: 64 MiB.
  static constexpr int64_t kDefaultBudget = int64_t{64} << 20;

  // An empty cache with the default budget, stamps and threads.
  TImageCache();
  // Waits for the decoding its Prefetch started.
  ~TImageCache();
  TImageCache(const TImageCache&) = delete;
  TImageCache& operator=(const TImageCache&) = delete;

  // The cache the texture loaders use, made on first use and kept for the
  // run.
  static TImageCache& Shared();

  // Keeps at most `bytes` of pixels (default kDefaultBudget) from the next
  // load on; 0 or less keeps only the image last asked for. Returns 0.
  int SetBudget(int64_t bytes);
  // The bytes of pixels kept at most.
  int64_t Budget() const;

  // The image of `path` (opened as given, kept under `key`, normally its
  // absolute name) prepared for `flags` (only 2 and 4 count). Decodes the
  // file when it is not kept or has changed since. Null when the file
  // cannot be read or decoded (nothing is kept for it then), with `why`
  // (when given) set to the reason: the system's or the decoder's message,
  // "larger than ..." for a file beyond its format's bound (read no
  // further, platform::ReadImageFileBytes) or "not enough memory".
  TPreparedImagePtr Prepared(const std::string& path, const std::string& key, int flags,
                             std::string* why = nullptr);

  // The first `mipmap ? all : 1` upload levels of `image` (made on first
  // use and kept with it); empty when the power-of-two resize cannot be
  // made.
  std::vector<platform::PixmapPtr> Levels(TPreparedImage& image, bool mipmap);

  // Starts decoding and preparing texture files on worker threads (at most
  // two, fewer when the process may run on fewer than three processors), so
  // that their loads later find them ready: for a program to overlap its
  // image decoding with its other start-up work. Each entry is a file name
  // as given to LoadTexture, found as the loader finds it, with the flags it
  // will be loaded with (the name filters in place now are added; flag 8
  // makes the mipmap levels too). Files missing, kept already or under way
  // are passed over; so are the files of a worker that cannot be started,
  // which their loads then decode themselves. Returns the number of files
  // started.
  int Prefetch(const std::vector<std::pair<std::string, int>>& files);

  // Number of decodes so far (tells a reuse from a fresh decode).
  int64_t Decodes() const;
  // Bytes of pixels now kept.
  int64_t Bytes() const;
  // Waits for the files under way and drops every kept image. Returns 0.
  int Clear();

  // Replace how files are stamped and how workers are started, for tests
  // that need a change the stamp misses or a thread that cannot start;
  // null restores the default. The stamper is called on the workers too
  // (files prefetched before keep the one they started with). Each
  // returns 0.
  int SetStamper(Stamper stamper);
  int SetLauncher(Launcher launcher);

 private:
  // Prepared without the guard that turns a failed allocation into null.
  TPreparedImagePtr PreparedOrThrow(const std::string& path, const std::string& key, int flags, std::string* why);

  struct State;
  std::unique_ptr<State> state_;
};
