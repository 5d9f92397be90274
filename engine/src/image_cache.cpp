#include "engine/image_cache.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <future>
#include <map>
#include <unordered_map>

#include "engine/texture.h"
#include "platform/files.h"

using platform::PixmapPtr;

int64_t TImageCache::budget = int64_t{64} << 20;

namespace {

// The flags that change the prepared pixels.
constexpr int kPixelFlags = 2 | 4;

// A file changed within this time of its reading may have been changed
// again within the file system's time resolution without its stamp showing
// it; such a file is compared by its bytes until it has been quiet longer.
constexpr int64_t kRacyNs = int64_t{2} * 1000000000;

struct FileEntry {
  platform::FileStamp stamp;
  uint64_t hash = 0;    // of the file's bytes
  int64_t read_ns = 0;  // wall clock before the bytes were read
  PixmapPtr decoded;                            // as the file holds it
  std::map<int, TPreparedImagePtr> prepared;  // by flags & kPixelFlags
  uint64_t last_use = 0;
};

std::unordered_map<std::string, FileEntry>& Files() {
  static std::unordered_map<std::string, FileEntry> files;
  return files;
}

uint64_t use_clock = 0;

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

// The stamp may miss a change made after the file was last read.
bool Racy(const FileEntry& entry) {
  return entry.read_ns - kRacyNs <= std::max(entry.stamp.modified_ns, entry.stamp.changed_ns);
}
int64_t decodes = 0;

int64_t PixmapBytes(const PixmapPtr& p) {
  return p ? static_cast<int64_t>(p->Pitch()) * p->Height() : 0;
}

// What a prefetch worker hands back: a file read, decoded and prepared.
struct Decoded {
  platform::FileStamp stamp;
  uint64_t hash = 0;
  int64_t read_ns = 0;
  PixmapPtr decoded;
  int flags = 0;
  TPreparedImagePtr image;
};
using DecodedPtr = std::shared_ptr<Decoded>;

// Files being prefetched, by key, and the worker runs (kept so that the
// program's end waits for them).
std::unordered_map<std::string, std::shared_future<DecodedPtr>>& Pending() {
  static std::unordered_map<std::string, std::shared_future<DecodedPtr>> pending;
  return pending;
}
std::vector<std::future<void>>& Lanes() {
  static std::vector<std::future<void>> lanes;
  return lanes;
}

// Runs on a worker: touches nothing shared.
DecodedPtr Decode(const std::string& path, int flags) {
  auto d = std::make_shared<Decoded>();
  d->stamp = platform::GetFileStamp(path);
  d->read_ns = NowNs();
  std::vector<uint8_t> bytes;
  if (d->stamp.size < 0 || !platform::ReadFileBytes(path, &bytes)) return nullptr;
  d->hash = Hash(bytes);
  d->decoded = platform::LoadPixmapFromMemory(bytes.data(), bytes.size());
  if (!d->decoded) return nullptr;
  d->flags = flags;
  d->image = std::make_shared<TPreparedImage>();
  d->image->pixmap = TTexture::PrepareImage(d->decoded, flags);
  if (!d->image->pixmap) return nullptr;
  if (flags & 8) TImageCache::Levels(*d->image, true);
  return d;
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
  add(entry.decoded);
  for (const auto& [flags, image] : entry.prepared) {
    add(image->pixmap);
    for (const PixmapPtr& level : image->levels) add(level);
  }
  return bytes;
}

// Drops the least recently used files until the rest fit the budget; the
// file in use stays whatever its size.
void Trim(const FileEntry* keep) {
  auto& files = Files();
  for (;;) {
    int64_t total = 0;
    auto oldest = files.end();
    for (auto it = files.begin(); it != files.end(); ++it) {
      total += EntryBytes(it->second);
      if (&it->second != keep && (oldest == files.end() || it->second.last_use < oldest->second.last_use)) {
        oldest = it;
      }
    }
    if (total <= TImageCache::budget || oldest == files.end()) return;
    files.erase(oldest);
  }
}

}  // namespace

TPreparedImagePtr TImageCache::Prepared(const std::string& path, const std::string& key, int flags,
                                        std::string* why) {
  auto& files = Files();
  if (auto p = Pending().find(key); p != Pending().end()) {
    const DecodedPtr d = p->second.get();  // waits for the worker
    Pending().erase(p);
    if (d) {
      ++decodes;
      FileEntry entry;
      entry.stamp = d->stamp;
      entry.hash = d->hash;
      entry.read_ns = d->read_ns;
      entry.decoded = d->decoded;
      d->image->kept = true;
      entry.prepared[d->flags & kPixelFlags] = d->image;
      files[key] = std::move(entry);
    }
  }
  const platform::FileStamp stamp = platform::GetFileStamp(path, why);
  if (stamp.size < 0) {
    files.erase(key);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  bool have_bytes = false;
  auto it = files.find(key);
  if (it != files.end()) {
    bool same = it->second.stamp == stamp;
    if (same && Racy(it->second)) {
      const int64_t now = NowNs();
      have_bytes = platform::ReadFileBytes(path, &bytes);
      same = have_bytes && Hash(bytes) == it->second.hash;
      if (same) it->second.read_ns = now;
    }
    if (!same) {
      files.erase(it);  // replaced or written: decode anew
      it = files.end();
    }
  }
  if (it == files.end()) {
    FileEntry entry;
    entry.read_ns = NowNs();
    if (!have_bytes && !platform::ReadFileBytes(path, &bytes, why)) return nullptr;
    ++decodes;
    entry.decoded = platform::LoadPixmapFromMemory(bytes.data(), bytes.size(), why);
    if (!entry.decoded) return nullptr;
    // The stamp taken now describes the bytes read (a change while they
    // were read shows as a different stamp at the next look).
    entry.stamp = stamp;
    entry.hash = Hash(bytes);
    it = files.emplace(key, std::move(entry)).first;
  }
  FileEntry& entry = it->second;
  entry.last_use = ++use_clock;
  TPreparedImagePtr& image = entry.prepared[flags & kPixelFlags];
  if (!image) {
    image = std::make_shared<TPreparedImage>();
    image->kept = true;
    image->pixmap = TTexture::PrepareImage(entry.decoded, flags);
  }
  TPreparedImagePtr result = image;
  if (!result->pixmap) {
    entry.prepared.erase(flags & kPixelFlags);
    if (why) *why = "not enough memory";
    return nullptr;
  }
  Trim(&entry);
  return result;
}

std::vector<PixmapPtr> TImageCache::Levels(TPreparedImage& image, bool mipmap) {
  if (image.levels.empty()) {
    PixmapPtr level0 = TTexture::AdjustPixmap(image.pixmap);
    if (!level0) return {};
    image.levels.push_back(std::move(level0));
  }
  if (mipmap && !image.whole_chain) {
    // Each level from the one above, as the upload of an uncached image.
    image.levels.resize(1);
    for (;;) {
      const PixmapPtr& cur = image.levels.back();
      int w = cur->Width(), h = cur->Height();
      if (w == 1 && h == 1) break;
      if (w > 1) w /= 2;
      if (h > 1) h /= 2;
      PixmapPtr next = cur->Resize(w, h);
      if (!next) break;
      image.levels.push_back(std::move(next));
    }
    image.whole_chain = true;
    // The chain grew after the budget was checked. (A prefetch worker's
    // image is in no entry yet: it looks for none.)
    if (!image.kept) return image.levels;
    const FileEntry* owner = nullptr;
    for (const auto& [key, entry] : Files()) {
      for (const auto& [flags, kept] : entry.prepared) {
        if (kept.get() == &image) owner = &entry;
      }
    }
    if (owner) Trim(owner);
  }
  if (!mipmap) return {image.levels.front()};
  return image.levels;
}

int64_t TImageCache::Decodes() { return decodes; }

int64_t TImageCache::Bytes() {
  int64_t total = 0;
  for (const auto& [key, entry] : Files()) total += EntryBytes(entry);
  return total;
}

int TImageCache::Prefetch(const std::vector<std::pair<std::string, int>>& files) {
  struct Job {
    std::string path;
    int flags;
    int64_t size;
    std::shared_ptr<std::promise<DecodedPtr>> promise;
  };
  std::vector<Job> jobs;
  for (const auto& [file, given_flags] : files) {
    // Found as the loaders find it, quietly.
    std::string name = file;
    if (platform::FileType(name) != platform::kFileRegular) {
      size_t cut = name.rfind('\\');
      if (cut != std::string::npos) name = name.substr(cut + 1);
      cut = name.rfind('/');
      if (cut != std::string::npos) name = name.substr(cut + 1);
      if (platform::FileType(name) != platform::kFileRegular) continue;
    }
    const std::string key = TTexture::FileAbs(name);
    const int flags = TTexture::FilterFlagsOf(name, given_flags);
    if (Pending().count(key) != 0) continue;
    if (auto it = Files().find(key); it != Files().end() && it->second.prepared.count(flags & kPixelFlags) != 0) {
      continue;
    }
    auto promise = std::make_shared<std::promise<DecodedPtr>>();
    Pending().emplace(key, promise->get_future().share());
    jobs.push_back(Job{name, flags, platform::GetFileStamp(name).size, std::move(promise)});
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
  auto& runs = Lanes();
  std::erase_if(runs, [](const std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  for (auto& lane : lane_jobs) {
    if (lane.empty()) continue;
    runs.push_back(std::async(std::launch::async, [lane = std::move(lane)] {
      for (const Job& job : lane) {
        DecodedPtr d;
        try {
          d = Decode(job.path, job.flags);
        } catch (...) {
          d = nullptr;  // out of memory: the load decodes the file itself
        }
        job.promise->set_value(std::move(d));
      }
    }));
  }
  return static_cast<int>(jobs.size());
}

int TImageCache::Clear() {
  for (auto& [key, future] : Pending()) future.wait();
  Pending().clear();
  Files().clear();
  return 0;
}
