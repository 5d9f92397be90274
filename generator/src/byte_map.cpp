#include "generator/byte_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "generator/argb.h"
#include "generator/parallel.h"
#include "generator/scalar.h"
#include "platform/debug_log.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/numeric.h"

using platform::Bank;
using platform::BankPtr;
using platform::Pixmap;
using platform::PixmapPtr;

namespace {

// The linear offset of (x, y) in 32-bit wrapping arithmetic, reduced modulo
// size to 0 .. size - 1.
size_t WrapOffset(int32_t x, int32_t y, int32_t width, int32_t offset, size_t size) {
  const int32_t linear = platform::WrapAdd(platform::WrapAdd(x, platform::WrapMul(y, width)), offset);
  int64_t r = static_cast<int64_t>(linear) % static_cast<int64_t>(size);
  if (r < 0) r += static_cast<int64_t>(size);
  return static_cast<size_t>(r);
}

PixmapPtr ToPixmap(const BankPtr& bank, int32_t width, int32_t height, int32_t alpha, int format) {
  PixmapPtr pixmap = Pixmap::Create(width, height, format);
  if (!pixmap) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t v = PeekBank2D(bank, x, y, width, 0);
      pixmap->WritePixel(x, y, static_cast<uint32_t>(MakeARGB(alpha != 0 ? alpha : v, v, v, v)));
    }
  }
  return pixmap;
}

// Where a coordinate falls between two cells, as SampleBilinear works it out.
struct BilinearAxis {
  int32_t i0 = 0, i1 = 0;     // Floor(f), Floor(f + 1)
  bool valid0 = false, valid1 = false;
  float t = 0;                // f - i0
};

BilinearAxis MakeAxis(float f, int32_t extent) {
  BilinearAxis a;
  a.i0 = platform::FloorToInt(f);
  a.i1 = platform::FloorToInt(f + 1.0f);
  a.t = f - static_cast<float>(a.i0);
  a.valid0 = a.i0 >= 0;
  a.valid1 = a.i1 <= extent - 1;
  return a;
}

// True when every index that counts as valid lies inside 0 .. extent - 1, so
// that the reads need no modulo.
bool AxisInside(const BilinearAxis& a, int32_t extent) {
  return (!a.valid0 || a.i0 <= extent - 1) && (!a.valid1 || a.i1 >= 0);
}

int32_t Bilinear(int32_t c00, int32_t c10, int32_t c01, int32_t c11, float tx, float ty) {
  const float top = Lerp(static_cast<float>(c00), static_cast<float>(c10), tx);
  const float bottom = Lerp(static_cast<float>(c01), static_cast<float>(c11), tx);
  return platform::TruncToInt(Lerp(top, bottom, ty));
}

}  // namespace

BankPtr LoadRawBank(const std::string& path, int skip, std::string* why) {
  if (skip != 0) return nullptr;
  return Bank::Load(path, why);
}

bool SaveRawBank(const BankPtr& bank, const std::string& path, std::string* error) {
  if (!bank) {
    if (error) *error = "no map";
    return false;
  }
  return bank->Save(path, error);
}

int32_t PeekBank2D(const Bank* bank, int32_t x, int32_t y, int32_t width, int32_t offset) {
  if (!bank || bank->Size() == 0) return 0;
  return bank->Data()[WrapOffset(x, y, width, offset, bank->Size())];
}

void PokeBank2D(Bank* bank, int32_t value, int32_t x, int32_t y, int32_t width) {
  if (!bank || bank->Size() == 0) return;
  bank->Data()[WrapOffset(x, y, width, 0, bank->Size())] = static_cast<uint8_t>(value);
}

PixmapPtr BankToPixmap(const BankPtr& bank, int32_t width, int32_t height, int32_t alpha) {
  return ToPixmap(bank, width, height, alpha, alpha == 1 ? platform::kFormatRGBA8888 : platform::kFormatRGB888);
}

PixmapPtr BankToPixmapRGBA(const BankPtr& bank, int32_t width, int32_t height, int32_t alpha) {
  return ToPixmap(bank, width, height, alpha, platform::kFormatRGBA8888);
}

int32_t SampleBilinear(const BankPtr& bank, int32_t width, int32_t height, float fx, float fy) {
  const BilinearAxis ax = MakeAxis(fx, width);
  const BilinearAxis ay = MakeAxis(fy, height);
  const int32_t x0 = ax.valid0 ? ax.i0 : 0, x1 = ax.valid1 ? ax.i1 : 0;
  const int32_t y0 = ay.valid0 ? ay.i0 : 0, y1 = ay.valid1 ? ay.i1 : 0;
  const int32_t c00 = ax.valid0 && ay.valid0 ? PeekBank2D(bank, x0, y0, width, 0) : 0;
  const int32_t c10 = ax.valid1 && ay.valid0 ? PeekBank2D(bank, x1, y0, width, 0) : 0;
  const int32_t c11 = ax.valid1 && ay.valid1 ? PeekBank2D(bank, x1, y1, width, 0) : 0;
  const int32_t c01 = ax.valid0 && ay.valid1 ? PeekBank2D(bank, x0, y1, width, 0) : 0;
  return Bilinear(c00, c10, c01, c11, ax.t, ay.t);
}

BankPtr ResizeBank(const BankPtr& bank, int32_t width, int32_t height, float scale) {
  const float w = static_cast<float>(width) * scale;
  const float h = static_cast<float>(height) * scale;
  const int32_t size = platform::TruncToInt(w * h);
  if (size < 1) return std::make_shared<Bank>(0);
  auto result = std::make_shared<Bank>(static_cast<size_t>(size));

  // Corner-aligned steps: the first and last target cells sit on the first
  // and last source cells.
  const float rx = (w - 1.0f) / static_cast<float>(width - 1);
  const float ry = (h - 1.0f) / static_cast<float>(height - 1);
  const int32_t x_last = platform::TruncToInt(w - 1.0f);
  const int32_t y_last = platform::TruncToInt(h - 1.0f);
  const int32_t target_width = platform::TruncToInt(w);
  if (x_last < 0 || y_last < 0) return result;

  // fx depends on x only and fy on y only: work both out once.
  std::vector<BilinearAxis> xs(static_cast<size_t>(x_last) + 1), ys(static_cast<size_t>(y_last) + 1);
  bool inside = bank && width > 0 && height > 0 &&
                bank->Size() == static_cast<size_t>(width) * static_cast<size_t>(height) &&
                int64_t{y_last} * target_width + x_last < size && target_width > x_last;
  // Cell 0 always samples source cell 0: with a single source or target cell
  // the ratio is 0 / 0 and 0 / ratio would be NaN.
  for (int32_t x = 0; x <= x_last; ++x) {
    xs[x] = MakeAxis(x == 0 ? 0.0f : static_cast<float>(x) / rx, width);
    inside = inside && AxisInside(xs[x], width);
  }
  for (int32_t y = 0; y <= y_last; ++y) {
    ys[y] = MakeAxis(y == 0 ? 0.0f : static_cast<float>(y) / ry, height);
    inside = inside && AxisInside(ys[y], height);
  }

  // In the common case every read lies inside the source: the blend along x
  // of each source row that a target row reads is worked out once (the same
  // Lerp as per cell); row `height` stands for the missing rows (zeros).
  std::vector<std::vector<float>> horizontal;
  if (inside) {
    horizontal.resize(static_cast<size_t>(height) + 1);
    std::vector<char> needed(static_cast<size_t>(height) + 1, 0);
    needed[static_cast<size_t>(height)] = 1;
    for (const BilinearAxis& ay : ys) {
      if (ay.valid0) needed[static_cast<size_t>(ay.i0)] = 1;
      if (ay.valid1) needed[static_cast<size_t>(ay.i1)] = 1;
    }
    const uint8_t* src = bank->Data();
    ParallelFor(height + 1, [&](int32_t r_begin, int32_t r_end) {
      for (int32_t r = r_begin; r < r_end; ++r) {
        if (!needed[static_cast<size_t>(r)]) continue;
        std::vector<float>& line = horizontal[static_cast<size_t>(r)];
        line.resize(static_cast<size_t>(x_last) + 1);
        const uint8_t* row = r < height ? src + static_cast<size_t>(r) * width : nullptr;
        for (int32_t x = 0; x <= x_last; ++x) {
          const BilinearAxis& ax = xs[static_cast<size_t>(x)];
          const int32_t c0 = ax.valid0 && row ? row[ax.i0] : 0;
          const int32_t c1 = ax.valid1 && row ? row[ax.i1] : 0;
          line[static_cast<size_t>(x)] = Lerp(static_cast<float>(c0), static_cast<float>(c1), ax.t);
        }
      }
    });
  }

  Bank* out = result.get();
  // Below one target column (W < 1) Int(W) is 0 and every row writes the
  // same bytes (likewise when the offsets wrap): the last row written wins,
  // so such rows run in order.
  const bool distinct_writes = target_width > x_last && int64_t{y_last} * target_width + x_last < size;
  const auto rows = [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      const BilinearAxis& ay = ys[y];
      if (!inside) {
        // Reads and writes wrap modulo the banks' sizes.
        for (int32_t x = 0; x <= x_last; ++x) {
          const BilinearAxis& ax = xs[x];
          const int32_t x0 = ax.valid0 ? ax.i0 : 0, x1 = ax.valid1 ? ax.i1 : 0;
          const int32_t y0 = ay.valid0 ? ay.i0 : 0, y1 = ay.valid1 ? ay.i1 : 0;
          const int32_t c00 = ax.valid0 && ay.valid0 ? PeekBank2D(bank, x0, y0, width, 0) : 0;
          const int32_t c10 = ax.valid1 && ay.valid0 ? PeekBank2D(bank, x1, y0, width, 0) : 0;
          const int32_t c11 = ax.valid1 && ay.valid1 ? PeekBank2D(bank, x1, y1, width, 0) : 0;
          const int32_t c01 = ax.valid0 && ay.valid1 ? PeekBank2D(bank, x0, y1, width, 0) : 0;
          PokeBank2D(out, Bilinear(c00, c10, c01, c11, ax.t, ay.t), x, y, target_width);
        }
        continue;
      }
      const float* top = horizontal[static_cast<size_t>(ay.valid0 ? ay.i0 : height)].data();
      const float* bottom = horizontal[static_cast<size_t>(ay.valid1 ? ay.i1 : height)].data();
      uint8_t* dst = out->Data() + static_cast<size_t>(y) * target_width;
      const float ty = ay.t, ty1 = 1.0f - ay.t;
      for (int32_t x = 0; x <= x_last; ++x) {
        dst[x] = static_cast<uint8_t>(platform::TruncToInt(top[x] * ty1 + bottom[x] * ty));
      }
    }
  };
  if (distinct_writes) {
    ParallelFor(y_last + 1, rows);
  } else {
    rows(0, y_last + 1);
  }
  return result;
}

int32_t NormalFromHeight(const BankPtr& bank, int32_t width, int32_t x, int32_t y, float strength,
                         int32_t flip) {
  const auto h = [&](int32_t dx, int32_t dy) {
    const int32_t cx = ClampInt(x + dx, 0, width - 1);
    const int32_t cy = ClampInt(y + dy, 0, width - 1);
    return static_cast<float>(PeekBank2D(bank, cx, cy, width, 0));
  };
  const float diagonal = 1.0f / std::sqrt(2.0f);
  const float norm = 1.0f + 2.0f / std::sqrt(2.0f);
  // Each side's weighted sum; the slope points from high to low.
  const float left = h(-1, -1) * diagonal + h(-1, 0) + h(-1, 1) * diagonal;
  const float right = h(1, -1) * diagonal + h(1, 0) + h(1, 1) * diagonal;
  const float top = h(-1, -1) * diagonal + h(0, -1) + h(1, -1) * diagonal;
  const float bottom = h(-1, 1) * diagonal + h(0, 1) + h(1, 1) * diagonal;
  float dx = (left - right) / norm / 255.0f;
  float dy = (top - bottom) / norm / 255.0f;
  float dz = std::sqrt(1.0f - MinFloat(MaxFloat(0.0f, dx * dx + dy * dy), 1.0f));
  if (strength != 0.0f) {
    const float vz = dz / strength;
    const float len = std::sqrt(dx * dx + dy * dy + vz * vz);
    if (len > 0.0f) {
      dx /= len;
      dy /= len;
      dz = vz / len;
    }
  }
  const int32_t r = platform::TruncToInt(Remap(dx, 1.0f, -1.0f, 255.0f, 0.0f));
  const int32_t g = flip == 0 ? platform::TruncToInt(Remap(dy, 1.0f, -1.0f, 0.0f, 255.0f))
                              : platform::TruncToInt(Remap(dy, 1.0f, -1.0f, 255.0f, 0.0f));
  const int32_t b = platform::TruncToInt(Remap(dz, 1.0f, -1.0f, 255.0f, 0.0f));
  return MakeARGB(255, ClampInt(r, 0, 255), ClampInt(g, 0, 255), ClampInt(b, 0, 255));
}

int32_t CountBaseMaps(const std::string& style, int32_t lod) {
  for (int32_t i = 1; i <= 20; ++i) {
    const std::string path = "maps/" + std::to_string(lod) + "/" + style + std::to_string(i) + ".raw";
    const int fd = platform::OpenRegularFile(path, nullptr, true);
    if (fd < 0) return i - 1;
    ::close(fd);
  }
  return 20;
}

namespace {

// A map file that is missing, unreadable or shorter than its level's map is
// said where the user looks, once per file and fault for the run: the
// climate and city maps are read again on every update.
void SayDamagedMap(const std::string& path, const std::string& why) {
  platform::ReportErrorOnce("ERROR: Cannot read " + path + ": " + why);
}

void SayIfShort(const std::string& path, size_t have, size_t size) {
  if (have > 0 && have < size) {
    SayDamagedMap(path, "only " + std::to_string(have) + " of " + std::to_string(size) + " bytes");
  }
}

}  // namespace

BankPtr LoadMapOrZero(const std::string& path, size_t size) {
  // One byte beyond the level's map tells a longer file, whose first bytes
  // are the map; nothing past them is read.
  std::string why;
  BankPtr bank = Bank::LoadHead(path, size == SIZE_MAX ? size : size + 1, &why);
  if (bank && bank->Size() > 0) {
    if (bank->Size() > size) {
      bank->Resize(size);
    } else {
      SayIfShort(path, bank->Size(), size);
    }
    return bank;
  }
  platform::DebugLog("Map file missing or empty, using zeros: " + path);
  SayDamagedMap(path, bank ? "empty file" : why);
  return std::make_shared<Bank>(size);
}

BankPtr ReloadMapOrZero(BankPtr reuse, const std::string& path, size_t size) {
  const bool reusable = reuse && reuse.use_count() == 1;
  if (reusable) {
    std::string why;
    if (std::FILE* f = platform::OpenRegularFileStream(path, &why)) {
      struct stat info {};
      const long long length = fstat(fileno(f), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
      // What the result holds: the whole of a file up to the level's size,
      // the first `size` bytes of a longer one.
      const size_t want = reuse->Size();
      const auto held = std::min<unsigned long long>(static_cast<unsigned long long>(std::max(length, 0LL)), size);
      bool read = false;
      if (length > 0 && want > 0 && held == want) {
        // A file read whole must end there (it may have grown meanwhile).
        uint8_t extra = 0;
        read = std::fread(reuse->Data(), 1, want, f) == want &&
               (want == size || std::fread(&extra, 1, 1, f) == 0) && !std::ferror(f);
      }
      std::fclose(f);
      if (read) {
        SayIfShort(path, want, size);
        return reuse;
      }
      // An empty file gives zeros below; any other goes the usual way.
      if (length != 0) {
        reuse = nullptr;
        return LoadMapOrZero(path, size);
      }
      why = "empty file";
    }
    if (reuse->Size() == size) {
      platform::DebugLog("Map file missing or empty, using zeros: " + path);
      SayDamagedMap(path, why);
      std::fill(reuse->Data(), reuse->Data() + size, uint8_t{0});
      return reuse;
    }
  }
  reuse = nullptr;
  return LoadMapOrZero(path, size);
}
