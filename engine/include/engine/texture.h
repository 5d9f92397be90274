#pragma once
// TTexture: one OpenGL texture name per frame of an image (or one cube-map
// name), the settings the drawing applies to it and the prepared source
// pixmap. TTextureFilter: a name fragment whose flags every matching
// texture gets at load.
//
// Flags: 1 colour, 2 alpha from grey, 4 black mask, 8 mipmapped, 16 clamp u,
// 32 clamp v, 64 sphere map, 128 cube map (six faces from a horizontal strip).
// Every operation that makes GL names needs the engine's context current.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/list.h"
#include "platform/pixmap.h"

class TBrush;
class TTexture;
struct TPreparedImage;
using TTexturePtr = std::shared_ptr<TTexture>;

class TTextureFilter {
 public:
  std::string text;  // "" matches every name
  int flags = 0;
};

class TTexture : public std::enable_shared_from_this<TTexture> {
 public:
  std::string file;  // name as found by FileFind
  int flags = 0;
  int blend = 2;   // environment mode used by the drawing
  int coords = 0;  // UV set: 0, or 1 for any other value
  float u_scale = 1.0f, v_scale = 1.0f;
  float u_pos = 0.0f, v_pos = 0.0f;
  float angle = 0.0f;
  std::string file_abs;        // absolute form of `file`; the TextureName
  int width = 0, height = 0;   // size of the last frame's level 0
  platform::PixmapPtr pixmap;  // prepared strip or grid of frames
  std::vector<unsigned int> gltex = std::vector<unsigned int>(1, 0u);
  std::array<platform::PixmapPtr, 7> cube_pixmap{};  // reserved
  int no_frames = 1;
  int no_mipmaps = 0;  // last mipmap level uploaded
  int cube_face = 0;   // face BackBufferToTex copies into
  int cube_mode = 1;   // 1 reflection map, 2 normal map

  // Every texture made or loaded and not freed, in the order made.
  static TList<TTexture> texture_list;
  // Name filters in order of addition.
  static TList<TTextureFilter> filter_list;

  virtual ~TTexture() = default;

  // Takes the texture out of texture_list and deletes its GL names, pixmap
  // and frames; the object stays valid (with no frames) while referenced.
  // Returns 0.
  int FreeTexture();

  // A texture of `frames` frames of width x height (power-of-two adjusted),
  // pixels zero, for drawing into with BackBufferToTex. Appended to
  // texture_list when `texture` is null (else that object is filled). Flag
  // 128 makes a cube map. Null when a size is not positive or too large.
  static TTexturePtr CreateTexture(int width, int height, int flags, int frames,
                                   TTexturePtr texture = nullptr);
  // LoadAnimTexture(file, flags, 0, 0, 0, 1, texture).
  static TTexturePtr LoadTexture(const std::string& file, int flags, TTexturePtr texture = nullptr);
  // Loads an image file (PNG, JPEG, BMP) and cuts it into `count` frames of
  // frame_w x frame_h, numbered row by row from `first`; 0 x 0 means the
  // whole image. Null (texture list unchanged, a given texture untouched)
  // when the file cannot be found, opened or decoded; where the user looks
  // (platform::ReportErrorOnce: standard error and the program's status
  // bar) that is said as FileFind says it, and for a file found but not
  // read or decoded as "ERROR: Cannot read " + the name as found + ": " +
  // the reason (the system's or the decoder's message), once per file and
  // reason.
  static TTexturePtr LoadAnimTexture(const std::string& file, int flags, int frame_w, int frame_h,
                                     int first, int count, TTexturePtr texture = nullptr);
  // A cube map of six width x height faces, pixels zero. Null as CreateTexture.
  static TTexturePtr CreateCubeMapTexture(int width, int height, int flags,
                                          TTexturePtr texture = nullptr);
  // A cube map from a horizontal strip of six faces (-X, +Z, +X, -Z, +Y, -Y).
  // Returns an equal texture already in texture_list instead when there is
  // one. Null as LoadAnimTexture.
  static TTexturePtr LoadCubeMapTexture(const std::string& file, int flags,
                                        TTexturePtr texture = nullptr);

  // Settings read by the drawing at every frame; each returns 0.
  int TextureBlend(int b) {
    blend = b;
    return 0;
  }
  int TextureCoords(int c) {
    coords = c;
    return 0;
  }
  int ScaleTexture(float u, float v) {
    u_scale = 1.0f / u;
    v_scale = 1.0f / v;
    return 0;
  }
  int PositionTexture(float u, float v) {
    u_pos = -u;
    v_pos = -v;
    return 0;
  }
  int RotateTexture(float a) {
    angle = a;
    return 0;
  }
  int SetCubeFace(int face) {
    cube_face = face;
    return 0;
  }
  int SetCubeMode(int mode) {
    cube_mode = mode;
    return 0;
  }

  int TextureWidth() const { return width; }
  int TextureHeight() const { return height; }
  std::string TextureName() const { return file_abs; }
  int CountMipmaps() const { return no_mipmaps; }
  // width (height) div (level + 1) for 0 <= level <= no_mipmaps, else 0.
  int MipmapWidth(int level) const;
  int MipmapHeight(int level) const;

  // Layer `index` of the brush; null for an empty layer, a null brush or an
  // index outside 0..7.
  static TTexturePtr GetBrushTexture(const TBrush* brush, int index);
  // Removes every filter. Returns 0.
  static int ClearTextureFilters();
  // Appends a filter. Returns 0.
  static int TextureFilter(const std::string& text, int flags);

  // Copies the top-left width x height of the back buffer into mipmap level
  // `level` of frame `frame` (of face cube_face for a cube map: -X, +Z, +X,
  // -Z, -Y, +Y). Nothing for a frame or face out of range. Returns 0.
  int BackBufferToTex(int level, int frame);

  // 1 when `file` is a regular file that can be opened, else tries its bare
  // file name (which then replaces `file`). 0 when neither is, with "ERROR:
  // Cannot find texture: " + the bare name in the debug log, and where the
  // user looks the line FileFindQuiet gives, the first time it is given in
  // the run. Never waits on a FIFO.
  static int FileFind(std::string& file);
  // FileFind without a word: true when `file` or its bare name opens. When
  // neither does, `fault` (when given) gets why: "ERROR: Cannot find
  // texture: " + the bare name when nothing is at either (no entry, or a
  // link to none); else "ERROR: Cannot read " + the first of them that is
  // there, as tried + ": " + why it does not open: the system's message
  // ("Permission denied", "Is a directory", "Not a directory" for a file in
  // the place of a folder on the way) or "not a regular file" (a FIFO, a
  // device).
  static bool FileFindQuiet(std::string& file, std::string* fault = nullptr);
  // `file` prefixed with the current directory and "/" unless absolute (a
  // leading "/" or a ":"), with every "\" turned into "/".
  static std::string FileAbs(const std::string& file);
  // The first listed texture with equal file, flags, blend, scale, offset
  // and angle; null when none.
  TTexturePtr TexInList() const;
  // ORs in the flags of every filter whose text occurs in `file`. Returns 0.
  int FilterFlags();
  // `flags` with the flags of every filter whose text occurs in `file`.
  static int FilterFlagsOf(const std::string& file, int flags);
  // The pixmap resized to power-of-two sides, or itself when they already
  // are. Null for a null pixmap or when the resize cannot be made.
  static platform::PixmapPtr AdjustPixmap(const platform::PixmapPtr& p);
  // The smallest power of two >= n (1 for n <= 1; capped at 2^30).
  static int Pow2Size(int n);
  // A new RGBA pixmap with alpha = (red + green + blue) / 3 truncated.
  static platform::PixmapPtr ApplyAlpha(const platform::PixmapPtr& p);

  // The GL name of a frame; 0 for a frame out of range (a freed texture has
  // none).
  unsigned int GLName(int frame) const;

  // Used by the pixmap loaders: takes a freshly made image, converts it to
  // RGBA, applies flags 2 and 4, stores it in `pixmap` and uploads `count`
  // frames from `first` (frame sizes 0 = whole image). Returns 0.
  int PrepareFrames(const platform::PixmapPtr& image, int frame_w, int frame_h, int first,
                    int count);
  // The same for the six faces of a cube-map strip. Returns 0.
  int PrepareCubeFaces(const platform::PixmapPtr& image);
  // Uploads `count` frames from `first` of the prepared `pixmap`, as
  // PrepareFrames does after its preparation. With `cached` (the kept image
  // that `pixmap` shows) the whole image as one frame uploads the levels
  // kept with it. Returns 0.
  int UploadFrames(int frame_w, int frame_h, int first, int count, TPreparedImage* cached);
  // Uploads the six faces of the prepared `pixmap` into one new cube map.
  // Returns 0.
  int UploadCubeFaces();

  // The image converted to RGBA with flag 2 (alpha from grey, unless it has
  // alpha) and then flag 4 (black mask) applied; the image itself when it is
  // RGBA and neither applies. Null for a null image or a failed conversion.
  static platform::PixmapPtr PrepareImage(const platform::PixmapPtr& image, int flags);
  // Uploads an RGBA pixmap to the bound `target` at level 0 and, with
  // `mipmap`, each level halved from the one before down to 1 x 1.
  // Returns the last level uploaded (0 for a null pixmap).
  static int UploadPixmap(const platform::PixmapPtr& p, unsigned int target, bool mipmap);
  // The levels UploadPixmap uploads: `p`, then with `mipmap` each halved
  // from the one before down to 1 x 1 (ending early when a resize fails).
  // Empty for a null pixmap.
  static std::vector<platform::PixmapPtr> MipmapLevels(const platform::PixmapPtr& p, bool mipmap);
  // Uploads level i of the bound `target` from levels[i]. Returns the last
  // level uploaded (0 for none).
  static int UploadLevels(const std::vector<platform::PixmapPtr>& levels, unsigned int target);

 private:
  // A pixmap object of a texture's own showing the pixels of a kept image,
  // which stay shared.
  static platform::PixmapPtr OwnView(const platform::PixmapPtr& shared);
};
