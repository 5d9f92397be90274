#include "engine/image_cache.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <unordered_map>

#include "engine/texture.h"

using platform::PixmapPtr;

// The cache's records; in a named namespace, since its state holds them.
namespace image_cache_records {

// A file's bytes as read once: what tells later whether the file still
// holds them, and their image.
struct FileRead {
  platform::FileStamp stamp;  // taken before the bytes were read
  uint64_t hash = 0;          // of the bytes
  int64_t read_ns = 0;        // wall clock before the bytes were read
  PixmapPtr decoded;          // as the file holds it; null: not an image
};

// A kept file: its read and its images by flags & kPixelFlags.
struct FileEntry {
  FileRead read;
  std::map<int, TPreparedImagePtr> prepared;
  uint64_t last_use = 0;
};

// What a prefetch worker hands back: a file read, decoded and prepared.
struct Decoded {
  FileRead read;
  int flags = 0;
  TPreparedImagePtr image;
};
using DecodedPtr = std::shared_ptr<Decoded>;

}  // namespace image_cache_records

namespace {

using image_cache_records::Decoded;
using image_cache_records::DecodedPtr;
using image_cache_records::FileEntry;
using image_cache_records::FileRead;

// The flags that change the prepared pixels.
constexpr int kPixelFlags = 2 | 4;

// A file changed within this time of its reading may have been changed
// again within the file system's time resolution without its stamp showing
// it; such a file is compared by its bytes until it has been quiet longer.
constexpr int64_t kRacyNs = int64_t{2} * 1000000000;

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// FNV-1a over the bytes.
uint64_t Hash(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

FileRead DecodeBytes(const platform::FileStamp& stamp, int64_t read_ns, const std::vector<uint8_t>& bytes,
                     std::string* why = nullptr) {
  FileRead read;
  read.stamp = stamp;
  read.hash = Hash(bytes);
  read.read_ns = read_ns;
  read.decoded = platform::LoadPixmapFromMemory(bytes.data(), bytes.size(), why);
  return read;
}

// The stamp may miss a change made after the file was last read.
bool Racy(const FileRead& read) {
  return read.read_ns - kRacyNs <= std::max(read.stamp.modified_ns, read.stamp.changed_ns);
}

// Gives `image` its level 0 and, with `mipmap`, the rest of its chain, each
// level from the one above as the upload of an uncached image makes them.
// True when the chain grew to its end now.
bool GrowLevels(TPreparedImage& image, bool mipmap) {
  if (image.levels.empty()) {
    PixmapPtr level0 = TTexture::AdjustPixmap(image.pixmap);
    if (!level0) return false;
    image.levels.push_back(std::move(level0));
  }
  if (!mipmap || image.whole_chain) return false;
  image.levels = TTexture::MipmapLevels(image.levels.front(), true);
  image.whole_chain = true;
  return true;
}

// Runs on a worker: touches nothing shared.
DecodedPtr Decode(const std::string& path, int flags, const TImageCache::Stamper& stamper) {
  const platform::FileStamp stamp = stamper(path, nullptr);
  const int64_t read_ns = NowNs();
  std::vector<uint8_t> bytes;
  if (stamp.size < 0 || !platform::ReadImageFileBytes(path, &bytes)) return nullptr;
  auto d = std::make_shared<Decoded>();
  d->read = DecodeBytes(stamp, read_ns, bytes);
  if (!d->read.decoded) return nullptr;
  d->flags = flags;
  d->image = std::make_shared<TPreparedImage>();
  d->image->pixmap = TTexture::PrepareImage(d->read.decoded, flags);
  if (!d->image->pixmap) return nullptr;
  if (flags & 8) GrowLevels(*d->image, true);
  return d;
}

int64_t PixmapBytes(const PixmapPtr& p) {
  return p ? static_cast<int64_t>(p->Pitch()) * p->Height() : 0;
}

// Pixels an entry keeps; a pixmap shared by two of its parts counts once.
int64_t EntryBytes(const FileEntry& entry) {
  std::vector<const platform::Pixmap*> seen;
  int64_t bytes = 0;
  const auto add = [&](const PixmapPtr& p) {
    if (!p) return;
    for (const platform::Pixmap* s : seen) {
      if (s == p.get()) return;
    }
    seen.push_back(p.get());
    bytes += PixmapBytes(p);
  };
  add(entry.read.decoded);
  for (const auto& [flags, image] : entry.prepared) {
    add(image->pixmap);
    for (const PixmapPtr& level : image->levels) add(level);
  }
  return bytes;
}

platform::FileStamp DefaultStamp(const std::string& path, std::string* why) {
  return platform::GetFileStamp(path, why);
}

std::future<void> DefaultLaunch(std::function<void()> work) {
  return std::async(std::launch::async, std::move(work));
}

}  // namespace

struct TImageCache::State {
  int64_t budget = kDefaultBudget;
  Stamper stamper = DefaultStamp;
  Launcher launcher = DefaultLaunch;
  std::unordered_map<std::string, FileEntry> files;  // by key
  // Files being prefetched, by key, and the worker runs (kept so that the
  // cache's end waits for them).
  std::unordered_map<std::string, std::shared_future<DecodedPtr>> pending;
  std::vector<std::future<void>> lanes;
  uint64_t use_clock = 0;
  int64_t decodes = 0;

  // Drops the least recently used files until the rest fit the budget; the
  // file `keep` stays whatever its size.
  void Trim(const FileEntry* keep) {
    for (;;) {
      int64_t total = 0;
      auto oldest = files.end();
      for (auto it = files.begin(); it != files.end(); ++it) {
        total += EntryBytes(it->second);
        if (&it->second != keep && (oldest == files.end() || it->second.last_use < oldest->second.last_use)) {
          oldest = it;
        }
      }
      if (total <= budget || oldest == files.end()) return;
      files.erase(oldest);
    }
  }
};

TImageCache::TImageCache() : state_(std::make_unique<State>()) {}

TImageCache::~TImageCache() {
  for (std::future<void>& lane : state_->lanes) {
    if (lane.valid()) lane.wait();
  }
}

TImageCache& TImageCache::Shared() {
  static TImageCache cache;
  return cache;
}

int TImageCache::SetBudget(int64_t bytes) {
  state_->budget = bytes;
  return 0;
}

int64_t TImageCache::Budget() const { return state_->budget; }

TPreparedImagePtr TImageCache::Prepared(const std::string& path, const std::string& key, int flags,
                                        std::string* why) {
  try {
    return PreparedOrThrow(path, key, flags, why);
  } catch (const std::bad_alloc&) {
    // Whatever was kept of the file may be half made: it is read anew.
    state_->files.erase(key);
    if (why) *why = "not enough memory";
    return nullptr;
  }
}

TPreparedImagePtr TImageCache::PreparedOrThrow(const std::string& path, const std::string& key, int flags,
                                               std::string* why) {
  State& s = *state_;
  if (auto p = s.pending.find(key); p != s.pending.end()) {
    const DecodedPtr d = p->second.get();  // waits for the worker
    s.pending.erase(p);
    if (d) {
      ++s.decodes;
      FileEntry entry;
      entry.read = d->read;
      d->image->kept = true;
      entry.prepared[d->flags & kPixelFlags] = d->image;
      s.files[key] = std::move(entry);
    }
  }
  // The stamp taken now describes the bytes read after it (a change while
  // they are read shows as a different stamp at the next look).
  const platform::FileStamp stamp = s.stamper(path, why);
  if (stamp.size < 0) {
    s.files.erase(key);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  bool have_bytes = false;
  int64_t read_ns = 0;
  auto it = s.files.find(key);
  if (it != s.files.end()) {
    bool same = it->second.read.stamp == stamp;
    if (same && Racy(it->second.read)) {
      read_ns = NowNs();
      have_bytes = platform::ReadImageFileBytes(path, &bytes);
      same = have_bytes && Hash(bytes) == it->second.read.hash;
      if (same) it->second.read.read_ns = read_ns;
    }
    if (!same) {
      s.files.erase(it);  // replaced or written: decode anew
      it = s.files.end();
    }
  }
  if (it == s.files.end()) {
    if (!have_bytes) {
      read_ns = NowNs();
      if (!platform::ReadImageFileBytes(path, &bytes, why)) return nullptr;
    }
    ++s.decodes;
    FileEntry entry;
    entry.read = DecodeBytes(stamp, read_ns, bytes, why);
    if (!entry.read.decoded) return nullptr;
    it = s.files.emplace(key, std::move(entry)).first;
  }
  FileEntry& entry = it->second;
  entry.last_use = ++s.use_clock;
  TPreparedImagePtr& image = entry.prepared[flags & kPixelFlags];
  if (!image) {
    image = std::make_shared<TPreparedImage>();
    image->kept = true;
    image->pixmap = TTexture::PrepareImage(entry.read.decoded, flags);
  }
  TPreparedImagePtr result = image;
  if (!result->pixmap) {
    entry.prepared.erase(flags & kPixelFlags);
    if (why) *why = "not enough memory";
    return nullptr;
  }
  s.Trim(&entry);
  return result;
}

std::vector<PixmapPtr> TImageCache::Levels(TPreparedImage& image, bool mipmap) {
  // A chain that grew after the budget was checked is checked again. (A
  // prefetch worker's image is in no entry yet: it looks for none.)
  if (GrowLevels(image, mipmap) && image.kept) {
    const FileEntry* owner = nullptr;
    for (const auto& [key, entry] : state_->files) {
      for (const auto& [flags, kept] : entry.prepared) {
        if (kept.get() == &image) owner = &entry;
      }
    }
    if (owner) state_->Trim(owner);
  }
  if (image.levels.empty()) return {};
  if (!mipmap) return {image.levels.front()};
  return image.levels;
}

int64_t TImageCache::Decodes() const { return state_->decodes; }

int64_t TImageCache::Bytes() const {
  int64_t total = 0;
  for (const auto& [key, entry] : state_->files) total += EntryBytes(entry);
  return total;
}

int TImageCache::Prefetch(const std::vector<std::pair<std::string, int>>& files) {
  State& s = *state_;
  struct Job {
    std::string path;
    std::string key;
    int flags;
    int64_t size;
    std::shared_ptr<std::promise<DecodedPtr>> promise;
  };
  std::vector<Job> jobs;
  for (const auto& [file, given_flags] : files) {
    std::string name = file;
    if (!TTexture::FileFindQuiet(name)) continue;
    std::string key = TTexture::FileAbs(name);
    const int flags = TTexture::FilterFlagsOf(name, given_flags);
    if (s.pending.count(key) != 0) continue;
    if (auto it = s.files.find(key); it != s.files.end() && it->second.prepared.count(flags & kPixelFlags) != 0) {
      continue;
    }
    auto promise = std::make_shared<std::promise<DecodedPtr>>();
    s.pending.emplace(key, promise->get_future().share());
    const int64_t size = s.stamper(name, nullptr).size;
    jobs.push_back(Job{std::move(name), std::move(key), flags, size, std::move(promise)});
  }
  if (jobs.empty()) return 0;

  // Largest first, dealt out to the lanes in turn.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.size > b.size; });
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  const int lanes = std::clamp(cpus - 1, 1, 2);
  std::vector<std::vector<Job>> lane_jobs(static_cast<size_t>(lanes));
  for (size_t i = 0; i < jobs.size(); ++i) lane_jobs[i % lane_jobs.size()].push_back(jobs[i]);
  std::erase_if(s.lanes, [](const std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  int started = 0;
  for (const std::vector<Job>& lane : lane_jobs) {
    if (lane.empty()) continue;
    std::function<void()> work = [lane, stamper = s.stamper] {
      for (const Job& job : lane) {
        DecodedPtr d;
        try {
          d = Decode(job.path, job.flags, stamper);
        } catch (...) {
          d = nullptr;  // out of memory: the load decodes the file itself
        }
        job.promise->set_value(std::move(d));
      }
    };
    try {
      s.lanes.push_back(s.launcher(std::move(work)));
      started += static_cast<int>(lane.size());
    } catch (const std::exception&) {
      // No thread to be had: the loads decode these files on their own
      // thread, as without a prefetch.
      for (const Job& job : lane) s.pending.erase(job.key);
    }
  }
  return started;
}

int TImageCache::Clear() {
  for (auto& [key, future] : state_->pending) future.wait();
  state_->pending.clear();
  state_->files.clear();
  return 0;
}

int TImageCache::SetStamper(Stamper stamper) {
  state_->stamper = stamper ? std::move(stamper) : Stamper(DefaultStamp);
  return 0;
}

int TImageCache::SetLauncher(Launcher launcher) {
  state_->launcher = launcher ? std::move(launcher) : Launcher(DefaultLaunch);
  return 0;
}
