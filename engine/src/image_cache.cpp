#include "engine/image_cache.h"

#include <map>
#include <unordered_map>

#include "engine/texture.h"
#include "platform/files.h"

using platform::PixmapPtr;

int64_t TImageCache::budget = int64_t{64} << 20;

namespace {

// The flags that change the prepared pixels.
constexpr int kPixelFlags = 2 | 4;

struct FileEntry {
  platform::FileStamp stamp;
  PixmapPtr decoded;                            // as the file holds it
  std::map<int, TPreparedImagePtr> prepared;  // by flags & kPixelFlags
  uint64_t last_use = 0;
};

std::unordered_map<std::string, FileEntry>& Files() {
  static std::unordered_map<std::string, FileEntry> files;
  return files;
}

uint64_t use_clock = 0;
int64_t decodes = 0;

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

TPreparedImagePtr TImageCache::Prepared(const std::string& path, const std::string& key, int flags) {
  auto& files = Files();
  const platform::FileStamp stamp = platform::GetFileStamp(path);
  auto it = files.find(key);
  if (it != files.end() && (stamp.size < 0 || !(it->second.stamp == stamp))) {
    files.erase(it);  // replaced, written or gone: decode anew
    it = files.end();
  }
  if (it == files.end()) {
    if (stamp.size < 0) return nullptr;
    ++decodes;
    PixmapPtr decoded = platform::LoadPixmap(path);
    if (!decoded) return nullptr;
    // A file written while it was read would be kept under a stamp that
    // does not describe its pixels: take the stamp again and keep nothing
    // when it moved.
    FileEntry entry;
    entry.stamp = stamp;
    entry.decoded = std::move(decoded);
    it = files.emplace(key, std::move(entry)).first;
    if (!(platform::GetFileStamp(path) == stamp)) it->second.stamp = platform::FileStamp{};
  }
  FileEntry& entry = it->second;
  entry.last_use = ++use_clock;
  TPreparedImagePtr& image = entry.prepared[flags & kPixelFlags];
  if (!image) {
    image = std::make_shared<TPreparedImage>();
    image->pixmap = TTexture::PrepareImage(entry.decoded, flags);
  }
  TPreparedImagePtr result = image;
  if (!result->pixmap) {
    entry.prepared.erase(flags & kPixelFlags);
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
    // The chain grew after the budget was checked.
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

int TImageCache::Clear() {
  Files().clear();
  return 0;
}
