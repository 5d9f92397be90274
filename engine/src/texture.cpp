#include "engine/texture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "engine/brush.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "engine/image_cache.h"
#include "platform/debug_log.h"
#include "platform/error_report.h"
#include "platform/files.h"

using platform::PixmapPtr;

TList<TTexture> TTexture::texture_list;
TList<TTextureFilter> TTexture::filter_list;

namespace {

// Strip position i of a cube-map image goes to this face.
constexpr GLenum kStripFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
};
// cube_face n of BackBufferToTex copies into this face (the two y faces are
// swapped against the strip order).
constexpr GLenum kCopyFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
};

// Only a regular file counts: a FIFO in a texture's place would block the
// open for ever, and a folder reads as nothing. When it does not open,
// `why` gets the reason.
bool CanOpen(const std::string& path, std::string* why) {
  const int fd = platform::OpenRegularFile(path, why);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
  return s;
}

std::string CannotRead(const std::string& path, const std::string& why) {
  return "ERROR: Cannot read " + path + ": " + why;
}

// A texture file that cannot be read or decoded is said where the user
// looks once per file and reason, and to the debug log every time.
void SayUnreadable(const std::string& path, const std::string& why) {
  platform::DebugLog("ERROR: Cannot load texture: " + path);
  platform::ReportErrorOnce(CannotRead(path, why));
}

// width x height x count as one strip, or 0 when it would not fit an int.
int StripWidth(int width, int count) {
  const int64_t w = static_cast<int64_t>(width) * count;
  return w > INT32_MAX ? 0 : static_cast<int>(w);
}

}  // namespace

int TTexture::FreeTexture() {
  texture_list.Remove(this);
  pixmap.reset();
  cube_pixmap.fill(nullptr);
  for (GLuint name : gltex) glDeleteTextures(1, &name);
  gltex.clear();
  return 0;
}

TTexturePtr TTexture::CreateTexture(int width, int height, int flags, int frames,
                                    TTexturePtr texture) {
  if (flags & 128) return CreateCubeMapTexture(width, height, flags, std::move(texture));
  if (frames < 0) frames = 0;
  if (width <= 0 || height <= 0 || (frames > 0 && StripWidth(width, frames) == 0)) {
    platform::DebugLog("ERROR: Cannot create texture of size " + std::to_string(width) + " x " +
                       std::to_string(height));
    return nullptr;
  }
  PixmapPtr strip;
  if (frames > 0) {
    strip = platform::Pixmap::Create(width * frames, height, platform::kFormatRGBA8888);
    if (!strip) {
      platform::DebugLog("ERROR: Cannot create texture of size " + std::to_string(width) + " x " +
                         std::to_string(height));
      return nullptr;
    }
  }
  if (!texture) {
    texture = std::make_shared<TTexture>();
    texture_list.AddLast(texture);
  }
  texture->pixmap = strip;  // a new pixmap's pixels are zero
  texture->flags = flags;
  texture->no_frames = frames;
  texture->gltex.resize(frames, 0u);
  for (int i = 0; i < frames; ++i) {
    PixmapPtr frame = AdjustPixmap(strip->Window(width * i, 0, width, height));
    if (!frame) continue;
    texture->width = frame->Width();
    texture->height = frame->Height();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    texture->no_mipmaps = UploadPixmap(frame, GL_TEXTURE_2D, (flags & 8) != 0);
    texture->gltex[i] = name;
  }
  return texture;
}

TTexturePtr TTexture::LoadTexture(const std::string& file, int flags, TTexturePtr texture) {
  return LoadAnimTexture(file, flags, 0, 0, 0, 1, std::move(texture));
}

TTexturePtr TTexture::LoadAnimTexture(const std::string& file, int flags, int frame_w, int frame_h,
                                      int first, int count, TTexturePtr texture) {
  if (flags & 128) return LoadCubeMapTexture(file, flags, std::move(texture));
  std::string name = file;
  if (!FileFind(name)) return nullptr;
  const std::string abs = FileAbs(name);
  // Decode (or take the image decoded before) ahead of touching the texture
  // or the list, so that an unreadable image leaves no half-made texture
  // behind.
  std::string why;
  const TPreparedImagePtr image = TImageCache::Shared().Prepared(name, abs, FilterFlagsOf(name, flags), &why);
  if (!image) {
    SayUnreadable(name, why);
    return nullptr;
  }
  if (!texture) texture = std::make_shared<TTexture>();
  texture->file = name;
  texture->file_abs = abs;
  texture->flags = flags;
  texture->FilterFlags();
  texture_list.AddLast(texture);
  texture->pixmap = OwnView(image->pixmap);
  texture->UploadFrames(frame_w, frame_h, first, count, image.get());
  return texture;
}

TTexturePtr TTexture::CreateCubeMapTexture(int width, int height, int flags, TTexturePtr texture) {
  if (width <= 0 || height <= 0 || StripWidth(width, 6) == 0) {
    platform::DebugLog("ERROR: Cannot create texture of size " + std::to_string(width) + " x " +
                       std::to_string(height));
    return nullptr;
  }
  PixmapPtr strip = platform::Pixmap::Create(width * 6, height, platform::kFormatRGBA8888);
  if (!strip) {
    platform::DebugLog("ERROR: Cannot create texture of size " + std::to_string(width) + " x " +
                       std::to_string(height));
    return nullptr;
  }
  if (!texture) {
    texture = std::make_shared<TTexture>();
    texture_list.AddLast(texture);
  }
  texture->pixmap = strip;
  texture->flags = flags;
  texture->no_frames = 1;
  texture->no_mipmaps = 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  texture->gltex.assign(1, name);
  for (int i = 0; i < 6; ++i) {
    PixmapPtr face = AdjustPixmap(strip->Window(width * i, 0, width, height));
    if (!face) continue;
    texture->width = face->Width();
    texture->height = face->Height();
    UploadPixmap(face, kStripFaces[i], false);
  }
  return texture;
}

TTexturePtr TTexture::LoadCubeMapTexture(const std::string& file, int flags, TTexturePtr texture) {
  std::string name = file;
  if (!texture) texture = std::make_shared<TTexture>();
  if (!FileFind(name)) return nullptr;
  texture->file = name;
  texture->file_abs = FileAbs(name);
  texture->flags = flags;
  texture->FilterFlags();
  TTexturePtr found = texture->TexInList();
  if (found && found != texture) return found;
  std::string why;
  const TPreparedImagePtr image = TImageCache::Shared().Prepared(name, texture->file_abs, texture->flags, &why);
  if (!image) {
    SayUnreadable(name, why);
    return nullptr;
  }
  if (!found) texture_list.AddLast(texture);
  texture->pixmap = OwnView(image->pixmap);
  texture->UploadCubeFaces();
  return texture;
}

int TTexture::MipmapWidth(int level) const {
  return (level >= 0 && level <= no_mipmaps) ? width / (level + 1) : 0;
}

int TTexture::MipmapHeight(int level) const {
  return (level >= 0 && level <= no_mipmaps) ? height / (level + 1) : 0;
}

TTexturePtr TTexture::GetBrushTexture(const TBrush* brush, int index) {
  if (!brush || index < 0 || index >= TBrush::kMaxLayers) return nullptr;
  return brush->tex[index];
}

int TTexture::ClearTextureFilters() {
  filter_list.Clear();
  return 0;
}

int TTexture::TextureFilter(const std::string& text, int flags) {
  auto filter = std::make_shared<TTextureFilter>();
  filter->text = text;
  filter->flags = flags;
  filter_list.AddLast(filter);
  return 0;
}

int TTexture::BackBufferToTex(int level, int frame) {
  const int y = TGlobal::height - height;
  if (flags & 128) {
    if (cube_face < 0 || cube_face > 5 || gltex.empty()) return 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, gltex[0]);
    glCopyTexImage2D(kCopyFaces[cube_face], level, GL_RGBA8, 0, y, width, height, 0);
  } else {
    if (frame < 0 || frame >= static_cast<int>(gltex.size())) return 0;
    glBindTexture(GL_TEXTURE_2D, gltex[frame]);
    glCopyTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, 0, y, width, height, 0);
  }
  return 0;
}

int TTexture::FileFind(std::string& file) {
  std::string fault;
  if (FileFindQuiet(file, &fault)) return 1;
  platform::DebugLog("ERROR: Cannot find texture: " + file);  // cut to its bare name
  // A missing file is said once per bare name for the run (the planet loads
  // its clouds twice per update and again on every update), one that is
  // there but cannot be opened once per file and reason.
  platform::ReportErrorOnce(fault);
  return 0;
}

bool TTexture::FileFindQuiet(std::string& file, std::string* fault) {
  std::string unreadable;
  // Nothing at the name (no entry, or a link to none) is a missing file;
  // anything else names the first place where something is in the way.
  const auto opens = [&](const std::string& name) {
    std::string why;
    if (CanOpen(name, &why)) return true;
    if (unreadable.empty() && why != platform::SystemMessage(ENOENT)) {
      unreadable = CannotRead(name, why);
    }
    return false;
  };
  if (opens(file)) return true;
  size_t cut = file.rfind('\\');
  if (cut != std::string::npos) file = file.substr(cut + 1);
  cut = file.rfind('/');
  if (cut != std::string::npos) file = file.substr(cut + 1);
  if (opens(file)) return true;
  if (fault) *fault = unreadable.empty() ? "ERROR: Cannot find texture: " + file : unreadable;
  return false;
}

std::string TTexture::FileAbs(const std::string& file) {
  std::string abs = file;
  const bool absolute =
      (!file.empty() && (file[0] == '/' || file[0] == '\\')) || file.find(':') != std::string::npos;
  if (!absolute) abs = platform::CurrentDir() + "/" + file;
  return ReplaceAll(abs, "\\", "/");
}

TTexturePtr TTexture::TexInList() const {
  for (const TTexturePtr& t : texture_list) {
    if (t->file == file && t->flags == flags && t->blend == blend && t->u_scale == u_scale &&
        t->v_scale == v_scale && t->u_pos == u_pos && t->v_pos == v_pos && t->angle == angle) {
      return t;
    }
  }
  return nullptr;
}

int TTexture::FilterFlags() {
  flags = FilterFlagsOf(file, flags);
  return 0;
}

int TTexture::FilterFlagsOf(const std::string& file, int flags) {
  for (const auto& filter : filter_list) {
    if (file.find(filter->text) != std::string::npos) flags |= filter->flags;
  }
  return flags;
}

PixmapPtr TTexture::AdjustPixmap(const PixmapPtr& p) {
  if (!p) return nullptr;
  const int w = Pow2Size(p->Width());
  const int h = Pow2Size(p->Height());
  if (w == p->Width() && h == p->Height()) return p;
  return p->Resize(w, h);
}

int TTexture::Pow2Size(int n) {
  int size = 1;
  while (size < n && size < (1 << 30)) size *= 2;
  return size;
}

PixmapPtr TTexture::ApplyAlpha(const PixmapPtr& p) {
  if (!p) return nullptr;
  // Grey and RGB pixels are read as they are, which gives the bytes their
  // conversion to RGBA would; other formats are converted first.
  const int format = p->Format();
  const bool direct = format == platform::kFormatI8 || format == platform::kFormatRGB888 ||
                      format == platform::kFormatRGBA8888;
  PixmapPtr src = direct ? p : p->Convert(platform::kFormatRGBA8888);
  if (!src) return nullptr;
  PixmapPtr out =
      platform::Pixmap::CreateForOverwrite(src->Width(), src->Height(), platform::kFormatRGBA8888);
  if (!out) return nullptr;
  const int bpp = src->BytesPerPixel();
  for (int y = 0; y < src->Height(); ++y) {
    const uint8_t* in = src->Row(y);
    uint8_t* o = out->Row(y);
    for (int x = 0; x < src->Width(); ++x, in += bpp, o += 4) {
      const int r = in[0];
      const int g = bpp == 1 ? r : in[1];
      const int b = bpp == 1 ? r : in[2];
      o[0] = static_cast<uint8_t>(r);
      o[1] = static_cast<uint8_t>(g);
      o[2] = static_cast<uint8_t>(b);
      o[3] = static_cast<uint8_t>((r + g + b) / 3);  // the truncated mean, in integers
    }
  }
  return out;
}

unsigned int TTexture::GLName(int frame) const {
  if (frame < 0 || frame >= static_cast<int>(gltex.size())) return 0;
  return gltex[frame];
}

PixmapPtr TTexture::PrepareImage(const PixmapPtr& image, int flags) {
  if (!image) return nullptr;
  const bool had_alpha = platform::FormatHasAlpha(image->Format());
  PixmapPtr p;
  if ((flags & 2) && !had_alpha) {
    p = ApplyAlpha(image);  // converts on the way
  } else {
    p = image->Format() == platform::kFormatRGBA8888 ? image
                                                     : image->Convert(platform::kFormatRGBA8888);
  }
  if (!p) return nullptr;
  if (p && (flags & 4)) p = p->MaskColor(0x000000);  // replaces any alpha from grey
  return p;
}

int TTexture::PrepareFrames(const PixmapPtr& image, int frame_w, int frame_h, int first,
                            int count) {
  pixmap = PrepareImage(image, flags);
  return UploadFrames(frame_w, frame_h, first, count, nullptr);
}

int TTexture::UploadFrames(int frame_w, int frame_h, int first, int count, TPreparedImage* cached) {
  if (count < 0) count = 0;
  no_frames = count;
  gltex.resize(count, 0u);
  if (!pixmap || count == 0) return 0;
  const int pw = pixmap->Width();
  const int ph = pixmap->Height();
  // A missing or oversized frame size means the image's own on that axis, so
  // the frame grid always has at least one column and one row.
  if (frame_w <= 0 || frame_w > pw) frame_w = pw;
  if (frame_h <= 0 || frame_h > ph) frame_h = ph;
  const int columns = pw / frame_w;
  const int rows = ph / frame_h;
  if (first < 0) first = 0;
  int column = first % columns;
  int row = (first / columns) % rows;
  const bool mipmap = (flags & 8) != 0;
  // The whole image as one frame has its levels made once with the image.
  const bool whole = cached && frame_w == pw && frame_h == ph;
  for (int i = 0; i < count; ++i) {
    const PixmapPtr frame = pixmap->Window(column * frame_w, row * frame_h, frame_w, frame_h);
    if (++column >= columns) {
      column = 0;
      if (++row >= rows) row = 0;  // frames past the last row start over
    }
    const std::vector<PixmapPtr> levels =
        whole ? TImageCache::Shared().Levels(*cached, mipmap) : MipmapLevels(AdjustPixmap(frame), mipmap);
    if (levels.empty()) continue;
    width = levels.front()->Width();
    height = levels.front()->Height();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    no_mipmaps = UploadLevels(levels, GL_TEXTURE_2D);
    gltex[i] = name;
  }
  return 0;
}

int TTexture::PrepareCubeFaces(const PixmapPtr& image) {
  pixmap = PrepareImage(image, flags);
  return UploadCubeFaces();
}

int TTexture::UploadCubeFaces() {
  no_frames = 1;
  no_mipmaps = 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  gltex.assign(1, name);
  if (!pixmap) return 0;
  const int face_w = pixmap->Width() / 6;
  if (face_w <= 0) return 0;
  for (int i = 0; i < 6; ++i) {
    PixmapPtr face = AdjustPixmap(pixmap->Window(face_w * i, 0, face_w, pixmap->Height()));
    if (!face) continue;
    width = face->Width();
    height = face->Height();
    UploadPixmap(face, kStripFaces[i], false);
  }
  return 0;
}

int TTexture::UploadPixmap(const PixmapPtr& p, unsigned int target, bool mipmap) {
  return UploadLevels(MipmapLevels(p, mipmap), target);
}

std::vector<PixmapPtr> TTexture::MipmapLevels(const PixmapPtr& p, bool mipmap) {
  std::vector<PixmapPtr> levels;
  if (!p) return levels;
  levels.push_back(p);
  int w = p->Width();
  int h = p->Height();
  while (mipmap && !(w == 1 && h == 1)) {
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
    PixmapPtr next = levels.back()->Resize(w, h);  // each level from the one above
    if (!next) break;
    levels.push_back(std::move(next));
  }
  return levels;
}

int TTexture::UploadLevels(const std::vector<PixmapPtr>& levels, unsigned int target) {
  int level = 0;
  for (const PixmapPtr& p : levels) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, p->Pitch() / p->BytesPerPixel());
    glTexImage2D(target, level, GL_RGBA8, p->Width(), p->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p->Pixels());
    ++level;
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);  // leave the default for other uploads
  return level > 0 ? level - 1 : 0;
}

PixmapPtr TTexture::OwnView(const PixmapPtr& shared) {
  return shared ? shared->Window(0, 0, shared->Width(), shared->Height()) : nullptr;
}
