/*
 * Reads a B3D model from a byte stream into meshes, bones, surfaces, brushes and textures, and
 * provides the tag, string, trimming and release helpers that the mesh loaders call. LoadB3D opens
 * the file, switches the current directory to the file's folder, and runs a Loader. The Loader's
 * Run loop peeks at each four-byte tag and hands the chunk to a Read method. These methods share
 * member state: the last node's values, the current mesh, the vertex pool, the open surface and
 * the current bone. The order of chunks therefore matters: VRTS must come before TRIS, and ANIM
 * sets the frame count that later BONE keys use. Every allocation is charged against a memory and
 * a work budget, and on failure Undo releases everything the load made.
 */
#include "engine/model.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/angle_units.h"
#include "engine/bone.h"
#include "engine/quaternion.h"
#include "engine/texture.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/numeric.h"

// Cleared at the start of each LoadB3D and set there to "File not found" or to the loader's first
// error when a load fails.
std::string TModel::last_error;

namespace {

using platform::ByteStream;

// Limits of one load. The format puts no bound on counts, and its surfaces
// copy the whole vertex pool before trimming, so a small hostile file could
// ask for quadratic memory or time; a load that would pass these fails.
constexpr int kMaxNodeLevels = 100;                  // nesting of NODE chunks
constexpr int kMaxAnimFrames = 1000000;              // frame count of one ANIM
constexpr int64_t kMemoryBudget = int64_t{1} << 28;  // bytes the load may hold
constexpr int64_t kWorkBudget = int64_t{1} << 25;    // steps of the costly passes
constexpr int64_t kWeightCost = 2;                   // steps per weight given to a vertex
constexpr int64_t kSurfaceCost = 32;                 // steps per surface of normal smoothing
constexpr int kMaxEntities = 16384;                  // entities one model may make
constexpr int64_t kEntityBytes = 1024;               // an entity with its brush
constexpr int64_t kTextureBytes = 65536;             // a loaded texture beyond its pixmap
constexpr int64_t kObjectBytes = 256;                // a texture or brush record
constexpr int64_t kKeyFrameBytes = 44;               // one frame of a bone's keys

// Used whenever the stream reports a failed read; because Fail keeps only the first message, a
// more specific earlier error is not replaced by this one.
const char* const kTruncated = "Invalid b3d file: unexpected end of file";

template <class T>
int64_t VecBytes(const std::vector<T>& v) {
  return static_cast<int64_t>(v.size() * sizeof(T));
}

// The first bone and weight arrays are counted four times because ReadAnim gives an anim surface
// four bone arrays and four weight arrays of equal length.
int64_t SurfaceBytes(const TSurface& s) {
  return VecBytes(s.vert_coords) + VecBytes(s.vert_col) + VecBytes(s.vert_norm) +
         VecBytes(s.vert_tex_coords0) + VecBytes(s.vert_tex_coords1) + VecBytes(s.tris) +
         VecBytes(s.vert_bone1_no) * 4 + VecBytes(s.vert_weight1) * 4;
}

// Entries from..from+count-1 of `a`, zeros where `a` has none.
template <class T>
std::vector<T> Slice(const std::vector<T>& a, size_t from, size_t count) {
  // Pads with value-initialized entries; for example a = {1,2,3}, from 2, count 3 gives {3,0,0}.
  std::vector<T> out(count, T{});
  for (size_t i = 0; i < count && from + i < a.size(); ++i) out[i] = a[from + i];
  return out;
}

// The working state of one load.
class Loader {
 public:
  // The loader keeps a reference to the stream, so the stream must outlive it; given_parent_ is
  // only used for a mesh that becomes the root.
  Loader(ByteStream& in, TEntity* given_parent) : in_(in), given_parent_(given_parent) {}

  // Reads the whole file. False (with error()) when the load fails.
  bool Run();
  // Frees every entity and texture this load made.
  void Undo();

  const std::string& error() const { return error_; }
  TEntityPtr root() const { return root_; }
  const std::vector<TEntityPtr>& entities() const { return made_; }
  std::vector<TEntityPtr> TopLevel() const;

 private:
  // Returns false in every case, so a caller can write return Fail(...) and stop its read at once.
  bool Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
  }
  // A cumulative total: ReadVrts and TrimSurface lower used_ directly when data shrinks, so the
  // total follows what the load currently holds. A load fails once the total exceeds 2^28 bytes.
  bool Charge(int64_t bytes) {
    used_ += bytes;
    return used_ <= kMemoryBudget || Fail("Invalid b3d file: model too large");
  }
  // Unlike memory, work is never refunded; the load fails once the sum of charged steps exceeds
  // 2^25.
  bool Work(int64_t steps) {
    work_ += steps;
    return work_ <= kWorkBudget || Fail("Invalid b3d file: model too complex");
  }
  // Reads are done in groups and the failure flag is checked once after each group, before any
  // value read in it is used.
  bool Truncated() const { return in_.Failed(); }
  // True when the next four bytes spell a chunk tag, or at the end: the end
  // of a chunk's list of entries.
  bool AtListEnd() { return in_.Eof() || TModel::NewTag(TModel::ReadTag(in_)) == 1; }

  bool UpdateLevel(int32_t length);
  bool ReadTexs();
  bool ReadBrus();
  bool ReadNode();
  bool ReadMesh();
  bool ReadVrts();
  bool ReadTris();
  bool ReadAnim();
  bool ReadBone();
  bool ReadKeys();

  // A mesh entity for the current node values.
  TMeshPtr MakeNodeMesh();
  bool FinishBone();
  bool BuildWeightIndex();
  void TrimSurface();
  // The entity is recorded before the limit check, so the one that crosses the limit is still
  // released by Undo.
  bool Made(const TEntityPtr& e) {
    made_.push_back(e);
    return made_.size() <= static_cast<size_t>(kMaxEntities) ||
           Fail("Invalid b3d file: too many nodes");
  }
  // Gives nullptr for -1 and for any id outside the brushes read so far; that nullptr is what
  // PaintEntity or PaintSurface then receives.
  const TBrush* BrushAt(int id) const {
    return (id >= 0 && static_cast<size_t>(id) < brushes_.size()) ? brushes_[id].get() : nullptr;
  }

  ByteStream& in_;
  TEntity* given_parent_;
  std::string error_;
  int64_t used_ = 0;
  int64_t work_ = 0;

  // Stream position where the NODE chunk at each nesting level ends; UpdateLevel compares the
  // position of a new NODE against these values.
  std::vector<int64_t> chunk_end_ = std::vector<int64_t>(kMaxNodeLevels, 0);
  // -1 until the first NODE, so that NODE lands on level 0.
  int level_ = -1;
  // tag_ holds the last tag seen until a new one is read; prev_tag_ lets ReadTris tell whether the
  // chunk before it was also TRIS.
  std::string tag_, prev_tag_;
  std::vector<TTexturePtr> textures_;
  std::vector<TTexturePtr> new_textures_;  // appended to texture_list by this load
  std::vector<TBrushPtr> brushes_;

  // Values of the most recent NODE header; MakeNodeMesh and ReadBone copy them into the entity
  // that node produces.
  std::string node_name_;
  float node_px_ = 0.0f, node_py_ = 0.0f, node_pz_ = 0.0f;
  float node_sx_ = 0.0f, node_sy_ = 0.0f, node_sz_ = 0.0f;
  float node_rx_ = 0.0f, node_ry_ = 0.0f, node_rz_ = 0.0f;
  float node_qw_ = 0.0f, node_qx_ = 0.0f, node_qy_ = 0.0f, node_qz_ = 0.0f;

  // root_ is the first entity made; last_entity_ is the newest mesh or finished bone, which
  // becomes parent_ when the next NODE is nested one level deeper.
  TEntityPtr root_, last_entity_, parent_;
  std::vector<TEntityPtr> made_;
  TMeshPtr mesh_;
  // Brush id from the last MESH chunk, with -1 meaning none; it is applied to the mesh in
  // ReadTris.
  int mesh_brush_id_ = -1;
  // pool_ is the latest VRTS vertex set, held by a mesh that is in no list; ReadTris copies the
  // whole set into each new surface.
  TMeshPtr pool_mesh_;
  TSurfacePtr pool_;
  int pool_flags_ = 0;
  // Bytes charged for the current pool; they are refunded when the next VRTS replaces it.
  int64_t pool_bytes_ = 0;
  TSurfacePtr surf_;
  // True when no surface is open for a following TRIS chunk to extend.
  bool surf_trimmed_ = true;
  int64_t surf_bytes_ = 0;
  int tris_brush_id_ = -1;
  TBonePtr bone_;
  // Bone numbers run from 1 within one load; vertex bone slots store this number and FinishBone
  // uses it as the bone's position in the mesh's bones vector.
  int bone_no_ = 0;
  bool bone_finished_ = true;
  int bone_count_ = 0;
  // Frame count from the last ANIM chunk, kept even when there is no mesh; it sizes the key arrays
  // of later bones.
  int anim_frames_ = 0;
  // Cache key and result of BuildWeightIndex; lo greater than hi means the index is empty.
  const TMesh* weight_mesh_ = nullptr;
  int weight_surfaces_ = -1;
  int weight_lo_ = 1, weight_hi_ = 0;
  std::vector<size_t> weight_start_;
  std::vector<std::pair<TSurface*, size_t>> weight_entries_;
  // These are members, so a set with fewer than three values keeps the components left over from
  // the previous set or vertex.
  float tex_u_ = 0.0f, tex_v_ = 0.0f, tex_w_ = 0.0f;
};

// Reads the header and then runs the chunk loop until end of file; any false return leaves cleanup
// to LoadB3D's call to Undo.
bool Loader::Run() {
  // ReadTag only peeks, so the ReadInt that follows consumes the same four "BB3D" bytes.
  if (TModel::ReadTag(in_) != "BB3D") return Fail("Invalid b3d file");
  in_.ReadInt();  // tag
  in_.ReadInt();  // length, unused
  const int32_t version = in_.ReadInt();
  if (Truncated()) return Fail(kTruncated);
  // Integer division rejects versions of 100 and above: version 1 gives 0 and passes, while 100
  // gives 1 and fails.
  if (version / 100 > 0) return Fail("Invalid b3d file version");

  // Starting from "BB3D" gives the first real chunk a non-empty prev_tag_.
  tag_ = "BB3D";
  prev_tag_.clear();
  do {
    // Each pass peeks at four bytes. A known tag consumes its 8-byte header. Otherwise tag_ is
    // cleared, so the bytes are skipped one at a time. Chunk lengths are used only by NODE; every
    // other list ends where the next tag pattern appears.
    const std::string next = TModel::ReadTag(in_);
    int32_t length = 0;
    if (TModel::NewTag(next) == 1) {
      prev_tag_ = tag_;
      tag_ = next;
      in_.ReadInt();
      length = in_.ReadInt();
      if (Truncated()) return Fail(kTruncated);
    } else {
      tag_.clear();
    }

    bool ok = true;
    if (tag_ == "NODE") ok = UpdateLevel(length) && ReadNode();
    else if (tag_ == "TEXS") ok = ReadTexs();
    else if (tag_ == "BRUS") ok = ReadBrus();
    else if (tag_ == "MESH") ok = ReadMesh();
    else if (tag_ == "VRTS") ok = ReadVrts();
    else if (tag_ == "TRIS") ok = ReadTris();
    else if (tag_ == "ANIM") ok = ReadAnim();
    else if (tag_ == "BONE") ok = ReadBone();
    else if (tag_ == "KEYS") ok = ReadKeys();
    else if (!in_.Eof()) in_.Seek(in_.Pos() + 1);  // unknown data: one byte at a time
    // Stops at the first failed chunk.
    if (!ok) return false;
    // Catches failures from reads that were not checked inside a Read method, such as the trailing
    // tag peeks.
    if (Truncated()) return Fail(kTruncated);
  } while (!in_.Eof());
  return true;
}

// Leaves no trace of the load. Entities are unlinked and emptied, the loader's own references are
// dropped, and textures created by this load are taken out of the global texture_list and freed.
// Textures that LoadTexture returned from elsewhere are left alone.
void Loader::Undo() {
  TModel::ReleaseEntities(made_);
  made_.clear();
  root_.reset();
  last_entity_.reset();
  parent_.reset();
  mesh_.reset();
  bone_.reset();

  if (!new_textures_.empty()) {
    std::unordered_set<const TTexture*> mine;
    for (const TTexturePtr& t : new_textures_) mine.insert(t.get());
    for (auto it = TTexture::texture_list.begin(); it != TTexture::texture_list.end(); ++it) {
      if (mine.count(it->get()) != 0) it.link()->Remove();
    }
    for (const TTexturePtr& t : new_textures_) t->FreeTexture();
    new_textures_.clear();
  }
}

// The root comes first, followed by every other recorded entity with no parent, in creation order;
// such entities include level-0 siblings, which never receive a parent.
std::vector<TEntityPtr> Loader::TopLevel() const {
  std::vector<TEntityPtr> top;
  if (root_) top.push_back(root_);
  for (const TEntityPtr& e : made_) {
    if (e != root_ && !e->GetParent()) top.push_back(e);
  }
  return top;
}

// Raises the level by one on the assumption of a child, then pops levels while the new NODE header
// began at or after the enclosing chunk's end. The header is 8 bytes, so Pos - end >= 8 means it
// started outside. For example, with parent end 100, a header at 60 gives Pos 68 and stays a
// child, while a header at 100 gives Pos 108 and pops.
bool Loader::UpdateLevel(int32_t length) {
  const int old_level = level_;
  ++level_;
  while (level_ > 0 && in_.Pos() - chunk_end_[static_cast<size_t>(level_ - 1)] >= 8) --level_;
  if (level_ >= kMaxNodeLevels) return Fail("Invalid b3d file: nodes nested too deeply");
  chunk_end_[static_cast<size_t>(level_)] = in_.Pos() + length;
  if (level_ > old_level) {
    // One level deeper: the node's parent is the entity made last, which is either a mesh or a
    // finished bone.
    parent_ = level_ == 0 ? nullptr : last_entity_;
  } else if (level_ < old_level) {
    // The last child of the root, level - 1 times down.
    TEntityPtr p = level_ == 0 ? nullptr : root_;
    // Moving up: level 1 uses the root itself, and level 2 uses the root's last child. When the
    // level is unchanged, parent_ keeps its value.
    for (int i = 0; i < level_ - 1 && p; ++i) p = p->child_list.Last();
    parent_ = p;
  }
  return true;
}

bool Loader::ReadTexs() {
  // Reads texture entries until the next chunk tag or the end of the stream.
  while (!AtListEnd()) {
    const std::string name = TModel::b3dReadString(in_);
    int32_t flags = in_.ReadInt();
    const int32_t blend = in_.ReadInt();
    const float x = in_.ReadFloat();
    const float y = in_.ReadFloat();
    const float u_scale = in_.ReadFloat();
    const float v_scale = in_.ReadFloat();
    const float rotation = in_.ReadFloat();
    if (Truncated()) return Fail(kTruncated);
    if (!Charge(kObjectBytes)) return false;

    int coords = 0;
    // The bit is cleared from the flags passed to LoadTexture and recorded as coords 1 instead.
    if (flags & 0x10000) {
      flags &= ~0x10000;
      coords = 1;
    }
    auto texture = std::make_shared<TTexture>();
    texture->blend = blend;
    texture->coords = coords;
    texture->u_pos = x;
    texture->v_pos = y;
    texture->u_scale = u_scale;
    texture->v_scale = v_scale;
    // The file's rotation is converted with kRadToDeg before being stored as the texture's angle.
    texture->angle = static_cast<float>(static_cast<double>(rotation) * kRadToDeg);
    TTexturePtr loaded = TTexture::LoadTexture(name, flags, texture);
    // LoadTexture may return a different texture object; only when it returns the one made here is
    // the texture counted as new and charged, including pitch × height bytes for its pixmap.
    if (loaded == texture) {
      new_textures_.push_back(texture);
      int64_t bytes = kTextureBytes;
      if (texture->pixmap) {
        bytes += static_cast<int64_t>(texture->pixmap->Pitch()) * texture->pixmap->Height();
      }
      if (!Charge(bytes)) return false;
    }
    // Every entry is appended, including reused textures, so index i matches the texture id that
    // BRUS chunks refer to.
    textures_.push_back(loaded);
  }
  return true;
}

bool Loader::ReadBrus() {
  // A single texture count applies to every brush in this chunk.
  const int32_t n = in_.ReadInt();
  if (Truncated()) return Fail(kTruncated);
  while (!AtListEnd()) {
    const std::string name = TModel::b3dReadString(in_);
    const float red = in_.ReadFloat();
    const float green = in_.ReadFloat();
    const float blue = in_.ReadFloat();
    const float alpha = in_.ReadFloat();
    const float shine = in_.ReadFloat();
    const int32_t blend = in_.ReadInt();
    const int32_t fx = in_.ReadInt();
    if (Truncated()) return Fail(kTruncated);
    if (!Charge(kObjectBytes)) return false;

    TBrushPtr brush = TBrush::CreateBrush(255.0f, 255.0f, 255.0f);
    // Clamped to 0..kMaxLayers; a negative count also makes the id loop below read nothing.
    brush->no_texs = std::clamp(n, 0, TBrush::kMaxLayers);
    brush->name = name;
    brush->red = red;
    brush->green = green;
    brush->blue = blue;
    brush->alpha = alpha;
    brush->shine = shine;
    brush->blend = blend;
    brush->fx = fx;
    // All n ids are read even beyond the layer limit, so the next brush starts at the right byte.
    for (int32_t j = 0; j < n; ++j) {
      const int32_t id = in_.ReadInt();
      if (Truncated()) return Fail(kTruncated);
      // Ids of textures the file does not have, and layers beyond the
      // brush's eight, put no texture.
      if (id >= 0 && static_cast<size_t>(id) < textures_.size() && j < TBrush::kMaxLayers) {
        brush->tex[static_cast<size_t>(j)] = textures_[static_cast<size_t>(id)];
      }
    }
    brushes_.push_back(brush);
  }
  return true;
}

bool Loader::ReadNode() {
  // Keys that follow a node belong to that node's bone only.
  bone_.reset();
  node_name_ = TModel::b3dReadString(in_);
  node_px_ = in_.ReadFloat();
  node_py_ = in_.ReadFloat();
  // The z position is negated here, and KEYS negates its z the same way.
  node_pz_ = -in_.ReadFloat();
  node_sx_ = in_.ReadFloat();
  node_sy_ = in_.ReadFloat();
  node_sz_ = in_.ReadFloat();
  node_qw_ = in_.ReadFloat();
  node_qx_ = in_.ReadFloat();
  node_qy_ = in_.ReadFloat();
  node_qz_ = in_.ReadFloat();
  if (Truncated()) return Fail(kTruncated);
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  // Euler angles come from the quaternion with qz negated, and pitch is negated again to give rx.
  TQuaternion::QuatToEuler(node_qw_, node_qx_, node_qy_, -node_qz_, pitch, yaw, roll);
  node_rx_ = -pitch;
  node_ry_ = yaw;
  node_rz_ = roll;

  // A node with neither MESH nor BONE becomes a plain mesh at once.
  const std::string next = TModel::ReadTag(in_);
  // A following MESH or BONE makes its own entity; for any other tag, this node makes none.
  if (next == "NODE" || next == "ANIM") return MakeNodeMesh() != nullptr;
  return true;
}

// Charges the entity, adds it to entity_list, and records it for release. The first entity made
// becomes the root under given_parent_. Later meshes are given a parent only when nested, so
// level-0 siblings stay apart.
TMeshPtr Loader::MakeNodeMesh() {
  if (!Charge(kEntityBytes)) return nullptr;
  auto m = std::make_shared<TMesh>();
  m->class_name = "Mesh";
  m->name = node_name_;
  m->px = node_px_;
  m->py = node_py_;
  m->pz = node_pz_;
  m->sx = node_sx_;
  m->sy = node_sy_;
  m->sz = node_sz_;
  m->rx = node_rx_;
  m->ry = node_ry_;
  m->rz = node_rz_;
  m->qw = node_qw_;
  m->qx = node_qx_;
  m->qy = node_qy_;
  m->qz = node_qz_;
  m->EntityListAdd(TEntity::entity_list);
  if (!Made(m)) return nullptr;
  last_entity_ = m;
  if (!root_) {
    root_ = m;
    m->AddParent(given_parent_);
  } else if (level_ > 0) {
    m->AddParent(parent_.get());
  }
  // Builds the local matrix from the quaternion (w and z negated), a translation in row 3 and a
  // scale. It is then prefixed with the parent's matrix, so mat accumulates down the hierarchy.
  TQuaternion::QuatToMat(-node_qw_, node_qx_, node_qy_, -node_qz_, m->mat);
  m->mat.grid[3][0] = node_px_;
  m->mat.grid[3][1] = node_py_;
  m->mat.grid[3][2] = node_pz_;
  m->mat.Scale(node_sx_, node_sy_, node_sz_);
  if (TEntityPtr p = m->GetParent()) {
    TMatrix t = p->mat.Copy();
    t.Multiply(m->mat);
    m->mat = t;
  }
  return m;
}

bool Loader::ReadMesh() {
  // The brush id is saved for ReadTris. mesh_ then stays the current mesh, which VRTS, TRIS, ANIM
  // and BONE attach to, until the next MESH; NODE does not clear it.
  mesh_brush_id_ = in_.ReadInt();
  if (Truncated()) return Fail(kTruncated);
  mesh_ = MakeNodeMesh();
  return mesh_ != nullptr;
}

bool Loader::ReadVrts() {
  // Refunds the previous pool's bytes before its replacement is charged.
  used_ -= pool_bytes_;  // the pool before goes
  pool_bytes_ = 0;
  pool_mesh_ = std::make_shared<TMesh>();  // joins no list
  pool_ = pool_mesh_->CreateSurface(nullptr);
  const int32_t flags = in_.ReadInt();
  const int32_t sets = in_.ReadInt();
  const int32_t per_set = in_.ReadInt();
  if (Truncated()) return Fail(kTruncated);
  pool_flags_ = flags;
  // Sets without values read nothing; only sets 0 and 1 are stored.
  const int32_t walked_sets = per_set > 0 ? sets : std::min(sets, 2);

  while (!AtListEnd()) {
    const float x = in_.ReadFloat();
    const float y = in_.ReadFloat();
    const float z = in_.ReadFloat();
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    if (flags & 1) {
      nx = in_.ReadFloat();
      ny = in_.ReadFloat();
      nz = in_.ReadFloat();
    }
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    if (flags & 2) {
      // Colour components are scaled by 255 while alpha is kept as read.
      r = in_.ReadFloat() * 255.0f;
      g = in_.ReadFloat() * 255.0f;
      b = in_.ReadFloat() * 255.0f;
      a = in_.ReadFloat();
    }
    if (Truncated()) return Fail(kTruncated);

    const int v = pool_->AddVertex(x, y, z, 0.0f, 0.0f, 0.0f);
    if (flags & 2) pool_->VertexColor(v, r, g, b, a);
    if (flags & 1) pool_->VertexNormal(v, nx, ny, nz);
    for (int32_t s = 0; s < walked_sets; ++s) {
      // A set's first three values are u, v and w; further ones are passed
      // over so that the next value read is the next set's.
      for (int32_t j = 0; j < per_set; ++j) {
        const float value = in_.ReadFloat();
        if (Truncated()) return Fail(kTruncated);
        if (j == 0) tex_u_ = value;
        if (j == 1) tex_v_ = value;
        if (j == 2) tex_w_ = value;
      }
      // Sets beyond index 1 are consumed but not stored.
      if (s <= 1) pool_->VertexTexCoords(v, tex_u_, tex_v_, tex_w_, s);
    }
    // Charges only the growth since the last vertex, so an oversized pool fails as soon as it
    // crosses the budget rather than at the end of the chunk.
    const int64_t bytes = SurfaceBytes(*pool_);
    if (!Charge(bytes - pool_bytes_)) return false;
    pool_bytes_ = bytes;
  }
  return true;
}

void Loader::TrimSurface() {
  // Runs at most once per surface; it cuts the arrays to vmin..vmax through TrimVerts and lowers
  // used_ by the bytes that were freed.
  if (!surf_ || surf_trimmed_) return;
  TModel::TrimVerts(*surf_);
  surf_trimmed_ = true;
  const int64_t bytes = SurfaceBytes(*surf_);
  used_ -= surf_bytes_ - bytes;
  surf_bytes_ = bytes;
}

bool Loader::ReadTris() {
  const int32_t brush_id = in_.ReadInt();
  if (Truncated()) return Fail(kTruncated);
  if (!mesh_ || !pool_) return Fail("Invalid b3d file: triangles without a mesh");

  // Consecutive TRIS chunks with the same brush keep filling one open surface. TRIS 2 then TRIS 2
  // gives one surface; TRIS 2 then TRIS 3 trims the first surface and starts another. Each new
  // surface copies the whole pool.
  const bool same = prev_tag_ == "TRIS" && brush_id == tris_brush_id_ && surf_ && !surf_trimmed_;
  tris_brush_id_ = brush_id;
  if (!same) {
    // When the previous chunk was not TRIS, the last surface was already trimmed when its run
    // ended.
    if (prev_tag_ == "TRIS") TrimSurface();
    surf_ = mesh_->CreateSurface(nullptr);
    surf_->vert_coords = pool_->vert_coords;
    surf_->vert_col = pool_->vert_col;
    surf_->vert_norm = pool_->vert_norm;
    surf_->vert_tex_coords0 = pool_->vert_tex_coords0;
    surf_->vert_tex_coords1 = pool_->vert_tex_coords1;
    surf_->no_verts = pool_->no_verts;
    surf_trimmed_ = false;
    surf_bytes_ = SurfaceBytes(*surf_);
    if (!Charge(surf_bytes_ + kObjectBytes)) return false;
  }

  // Indices are checked against the full pool before trimming, so vmin and vmax record pool vertex
  // numbers.
  const int32_t count = surf_->no_verts;
  while (!AtListEnd()) {
    const int32_t v0 = in_.ReadInt();
    const int32_t v1 = in_.ReadInt();
    const int32_t v2 = in_.ReadInt();
    if (Truncated()) return Fail(kTruncated);
    if (v0 < 0 || v1 < 0 || v2 < 0 || v0 >= count || v1 >= count || v2 >= count) {
      return Fail("Invalid b3d file: triangle vertex out of range");
    }
    surf_->vmin = std::min({surf_->vmin, v0, v1, v2});
    surf_->vmax = std::max({surf_->vmax, v0, v1, v2});
    const size_t before = surf_->tris.size();
    surf_->AddTriangle(v0, v1, v2);
    // Charges the real growth of the tris array, however many entries AddTriangle appends.
    const int64_t grown = static_cast<int64_t>((surf_->tris.size() - before) * sizeof(uint32_t));
    surf_bytes_ += grown;
    if (!Charge(grown)) return false;
  }

  if (mesh_brush_id_ != -1) mesh_->PaintEntity(BrushAt(mesh_brush_id_));
  if (brush_id != -1) surf_->PaintSurface(BrushAt(brush_id));
  // Peeks ahead. Normals are computed once per run, over the whole mesh, and only when the VRTS
  // chunk carried none (flag bit 0); the cost covers surfaces, vertices and triangles.
  const bool run_ends = TModel::ReadTag(in_) != "TRIS";
  if (!(pool_flags_ & 1) && run_ends) {
    const int64_t size = static_cast<int64_t>(mesh_->CountSurfaces()) * kSurfaceCost +
                         mesh_->CountVertices() + mesh_->CountTriangles();
    if (!Work(size)) return false;
    mesh_->UpdateNormals();
  }
  if (run_ends) TrimSurface();
  return true;
}

bool Loader::ReadAnim() {
  in_.ReadInt();  // flags, unused
  const int32_t frames = in_.ReadInt();
  in_.ReadFloat();  // frames per second, unused
  if (Truncated()) return Fail(kTruncated);
  if (frames < 0 || frames > kMaxAnimFrames) return Fail("Invalid b3d file: frame count out of range");
  // Stored before the mesh check, so bones read without a mesh still get key arrays of this size.
  anim_frames_ = frames;
  if (!mesh_) return true;

  mesh_->anim = 1;
  // Sequence 0 spans frames 0 through the frame count.
  mesh_->anim_seqs_first[0] = 0;
  mesh_->anim_seqs_last[0] = frames;
  // Anim surfaces pair with surfaces by position: a repeated ANIM adds them
  // only for surfaces that have none yet.
  int position = 0;
  const int have = mesh_->anim_surf_list.Count();
  for (const TSurfacePtr& s : *mesh_->surf_list) {
    if (++position <= have) continue;
    auto a = std::make_shared<TSurface>();
    // After a TRIS run the surface has been trimmed, so index i in these arrays stands for pool
    // vertex vmin + i. BuildWeightIndex maps pool vertices to surfaces on that basis.
    const size_t n = static_cast<size_t>(std::max(s->no_verts, 0)) + 1;
    a->no_verts = s->no_verts;
    a->vert_coords = s->vert_coords;
    for (std::vector<int>* b : {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no,
                                &a->vert_bone4_no}) {
      b->assign(n, 0);
    }
    for (std::vector<float>* w : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3,
                                  &a->vert_weight4}) {
      w->assign(n, 0.0f);
    }
    a->vmin = s->vmin;
    a->vmax = s->vmax;
    if (!Charge(SurfaceBytes(*a) + kObjectBytes)) return false;
    mesh_->anim_surf_list.AddLast(a);
  }
  return true;
}

// The anim surfaces of the current mesh by pool vertex: entry e of
// weight_entries_ (surface, vertex in it) for pool vertex v lies in
// weight_start_[v - lo] .. weight_start_[v - lo + 1]. Built once per mesh
// and anim surface count, so that each weight touches only the surfaces
// whose range holds its vertex.
bool Loader::BuildWeightIndex() {
  const int count = mesh_->anim_surf_list.Count();
  // The index is rebuilt only when the mesh or its anim surface count changes, for example after a
  // repeated ANIM adds surfaces.
  if (weight_mesh_ == mesh_.get() && weight_surfaces_ == count) return true;
  weight_mesh_ = mesh_.get();
  weight_surfaces_ = count;
  weight_entries_.clear();
  weight_start_.clear();
  weight_lo_ = 1;
  weight_hi_ = 0;

  std::vector<std::pair<TSurface*, int64_t>> usable;  // surface, vertices it can take
  for (const TSurfacePtr& a : mesh_->anim_surf_list) {
    // Skips surfaces with no valid vertex range, such as those that never received triangles.
    if (a->vmin < 0 || a->vmax < a->vmin) continue;
    const size_t arrays = std::min({a->vert_bone1_no.size(), a->vert_bone2_no.size(),
                                    a->vert_bone3_no.size(), a->vert_bone4_no.size(),
                                    a->vert_weight1.size(), a->vert_weight2.size(),
                                    a->vert_weight3.size(), a->vert_weight4.size()});
    // Limited by the shortest bone or weight array, so every index i stays inside all eight
    // arrays.
    const int64_t n = std::min(static_cast<int64_t>(a->vmax) - a->vmin + 1,
                               static_cast<int64_t>(arrays));
    if (n <= 0) continue;
    if (usable.empty() || a->vmin < weight_lo_) weight_lo_ = a->vmin;
    if (usable.empty() || a->vmin + n - 1 > weight_hi_) weight_hi_ = static_cast<int>(a->vmin + n - 1);
    usable.emplace_back(a.get(), n);
  }
  if (usable.empty()) return true;
  const size_t span = static_cast<size_t>(weight_hi_ - weight_lo_) + 1;
  int64_t total = 0;
  for (const auto& u : usable) total += u.second;
  // Work and memory are charged before anything is allocated.
  if (!Work(total + static_cast<int64_t>(span))) return false;
  if (!Charge(total * static_cast<int64_t>(sizeof(weight_entries_[0])) +
              static_cast<int64_t>(span * sizeof(size_t)))) {
    return false;
  }
  // A counting sort. Take surface A covering pool vertices 0..2 and surface B covering 2..3. The
  // counts are [0,1,1,2,1], the prefix sums are [0,1,2,4,5], and vertex 2 maps to entries 2..3,
  // which are (A,2) and (B,0).
  weight_start_.assign(span + 1, 0);
  for (const auto& u : usable) {
    const size_t lo = static_cast<size_t>(u.first->vmin - weight_lo_);
    for (int64_t i = 0; i < u.second; ++i) ++weight_start_[lo + static_cast<size_t>(i) + 1];
  }
  for (size_t i = 0; i < span; ++i) weight_start_[i + 1] += weight_start_[i];
  weight_entries_.resize(static_cast<size_t>(total));
  std::vector<size_t> fill(weight_start_.begin(), weight_start_.end() - 1);
  for (const auto& u : usable) {
    const size_t lo = static_cast<size_t>(u.first->vmin - weight_lo_);
    for (int64_t i = 0; i < u.second; ++i) {
      weight_entries_[fill[lo + static_cast<size_t>(i)]++] = {u.first, static_cast<size_t>(i)};
    }
  }
  return true;
}

bool Loader::ReadBone() {
  // Charges the entity plus key storage for anim_frames_ + 1 frames before anything is made.
  if (!Charge(kEntityBytes + static_cast<int64_t>(anim_frames_ + 1) * kKeyFrameBytes)) return false;
  bone_ = std::make_shared<TBone>();
  if (!Made(bone_)) return false;
  ++bone_count_;
  bone_no_ = bone_count_;
  bone_finished_ = false;

  // The weight index is built only when there is a current mesh.
  if (mesh_ && !BuildWeightIndex()) return false;
  while (!AtListEnd()) {
    const int32_t v = in_.ReadInt();
    const float w = in_.ReadFloat();
    if (Truncated()) return Fail(kTruncated);
    // Weights are still read when there is no mesh or the vertex lies in no surface's range, but
    // they are dropped.
    if (!mesh_ || v < weight_lo_ || v > weight_hi_) continue;
    const size_t slot = static_cast<size_t>(v - weight_lo_);
    const size_t from = weight_start_[slot], to = weight_start_[slot + 1];
    // The cost grows with the number of surfaces holding the vertex, so shared vertices cost more.
    if (!Work(1 + static_cast<int64_t>(to - from) * kWeightCost)) return false;
    for (size_t e = from; e < to; ++e) {
      TSurface& a = *weight_entries_[e].first;
      const size_t i = weight_entries_[e].second;
      int& b1 = a.vert_bone1_no[i];
      int& b2 = a.vert_bone2_no[i];
      int& b3 = a.vert_bone3_no[i];
      int& b4 = a.vert_bone4_no[i];
      float& w1 = a.vert_weight1[i];
      float& w2 = a.vert_weight2[i];
      float& w3 = a.vert_weight3[i];
      float& w4 = a.vert_weight4[i];
      // Four slots by falling weight; an equal weight goes after.
      if (w > w1) {
        b4 = b3, w4 = w3, b3 = b2, w3 = w2, b2 = b1, w2 = w1, b1 = bone_no_, w1 = w;
      } else if (w > w2) {
        b4 = b3, w4 = w3, b3 = b2, w3 = w2, b2 = bone_no_, w2 = w;
      } else if (w > w3) {
        b4 = b3, w4 = w3, b3 = bone_no_, w3 = w;
      } else if (w > w4) {
        b4 = bone_no_, w4 = w;
      }
    }
  }

  TBone& b = *bone_;
  b.class_name = "Bone";
  b.name = node_name_;
  b.px = b.n_px = node_px_;
  b.py = b.n_py = node_py_;
  b.pz = b.n_pz = node_pz_;
  b.sx = b.n_sx = node_sx_;
  b.sy = b.n_sy = node_sy_;
  b.sz = b.n_sz = node_sz_;
  b.rx = b.n_rx = node_rx_;
  b.ry = b.n_ry = node_ry_;
  b.rz = b.n_rz = node_rz_;
  b.qw = b.n_qw = node_qw_;
  b.qx = b.n_qx = node_qx_;
  b.qy = b.n_qy = node_qy_;
  b.qz = b.n_qz = node_qz_;
  b.keys = TAnimationKeys::Create(anim_frames_);
  // A bone becomes the root only when no entity came before it; otherwise it is attached only when
  // nested.
  if (!root_) {
    root_ = bone_;  // a bone root stays apart from the given parent
  } else if (level_ > 0) {
    b.AddParent(parent_.get());
  }
  // Like a mesh matrix but without scale, and combined with the parent's matrix only when that
  // parent is a bone, so the accumulation runs through bone ancestors alone. The inverse is stored
  // alongside it.
  TQuaternion::QuatToMat(-b.n_qw, b.n_qx, b.n_qy, -b.n_qz, b.mat);
  b.mat.grid[3][0] = b.n_px;
  b.mat.grid[3][1] = b.n_py;
  b.mat.grid[3][2] = b.n_pz;
  if (TEntityPtr p = b.GetParent()) {
    if (dynamic_cast<TBone*>(p.get())) {
      TMatrix t = p->mat.Copy();
      t.Multiply(b.mat);
      b.mat = t;
    }
  }
  b.inv_mat = b.mat.Inverse();
  // With no KEYS following, the bone is finished now; otherwise ReadKeys finishes it after the
  // last KEYS chunk.
  if (TModel::ReadTag(in_) != "KEYS") return FinishBone();
  return true;
}

// Idempotent through bone_finished_. The bone joins entity_list only here, and only here becomes
// last_entity_, so a NODE nested under it uses it as parent.
bool Loader::FinishBone() {
  if (!bone_ || bone_finished_) return true;
  bone_finished_ = true;
  bone_->EntityListAdd(TEntity::entity_list);
  if (mesh_) {
    const size_t n = static_cast<size_t>(bone_no_);
    // Grows the mesh's bones vector to bone_no_ entries, so this bone sits at bone_no_ - 1. If
    // bones 1 and 2 belonged to another mesh, this mesh's first two entries stay default.
    if (mesh_->bones.size() < n) {
      if (!Charge(static_cast<int64_t>((n - mesh_->bones.size()) * sizeof(TBonePtr)))) {
        return false;
      }
      mesh_->bones.resize(n);
    }
    mesh_->bones[n - 1] = bone_;
  }
  last_entity_ = bone_;
  return true;
}

bool Loader::ReadKeys() {
  const int32_t flags = in_.ReadInt();
  if (Truncated()) return Fail(kTruncated);
  while (!AtListEnd()) {
    const int32_t frame = in_.ReadInt();
    // Components whose flag bit is absent stay zero and are never written to the arrays.
    float px = 0.0f, py = 0.0f, pz = 0.0f, sx = 0.0f, sy = 0.0f, sz = 0.0f;
    float qw = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;
    if (flags & 1) {
      px = in_.ReadFloat();
      py = in_.ReadFloat();
      pz = -in_.ReadFloat();
    }
    if (flags & 2) {
      sx = in_.ReadFloat();
      sy = in_.ReadFloat();
      sz = in_.ReadFloat();
    }
    if (flags & 4) {
      // The w and z components are negated, as in the node matrices.
      qw = -in_.ReadFloat();
      qx = in_.ReadFloat();
      qy = in_.ReadFloat();
      qz = -in_.ReadFloat();
    }
    if (Truncated()) return Fail(kTruncated);
    // Keys for frames the bone's arrays do not have are dropped.
    if (!bone_ || !bone_->keys || frame < 0 || frame >= bone_->keys->Entries()) continue;
    TAnimationKeys& k = *bone_->keys;
    const size_t f = static_cast<size_t>(frame);
    // Flags are added, not replaced: keys with flags 1 and then 4 on the same frame leave 5.
    k.flags[f] = platform::WrapAdd(k.flags[f], flags);
    if (flags & 1) {
      k.px[f] = px;
      k.py[f] = py;
      k.pz[f] = pz;
    }
    if (flags & 2) {
      k.sx[f] = sx;
      k.sy[f] = sy;
      k.sz[f] = sz;
    }
    if (flags & 4) {
      k.qw[f] = qw;
      k.qx[f] = qx;
      k.qy[f] = qy;
      k.qz[f] = qz;
    }
  }
  // The end of a KEYS run finishes the bone.
  if (TModel::ReadTag(in_) != "KEYS") return FinishBone();
  return true;
}

// Sends load errors to the platform reporter under the program's name.
void Report(const std::string& message) { platform::ReportUnderProgramName(message); }

}  // namespace

TModel::Result TModel::LoadB3D(const std::string& file, TEntity* parent) {
  Result result;
  // Cleared on every call, so a success leaves it empty.
  last_error.clear();
  std::unique_ptr<ByteStream> in = ByteStream::Open(file);
  if (!in) {
    last_error = "File not found";
    Report(last_error + ": " + file);
    return result;
  }

  // Texture names in the file are relative to the model's folder.
  const std::string saved_dir = platform::CurrentDir();
  // Splits at the last forward or back slash; a slash at position 0 means the root "/".
  const size_t slash = file.find_last_of("\\/");
  if (slash != std::string::npos) {
    platform::ChangeDir(slash == 0 ? std::string("/") : file.substr(0, slash));
  }

  Loader loader(*in, parent);
  const bool ok = loader.Run();
  in->Close();
  // The directory is restored before the result is checked, so both success and failure restore
  // it.
  if (slash != std::string::npos) platform::ChangeDir(saved_dir);

  if (!ok) {
    // A failed load releases all it made before reporting, so the caller receives only the
    // failure.
    loader.Undo();
    last_error = loader.error();
    Report(last_error + ": " + file);
    return result;
  }
  result.ok = true;
  result.root = loader.root();
  result.top_level = loader.TopLevel();
  // On success the caller holds every made entity and can release them together with
  // ReleaseEntities.
  result.entities = loader.entities();
  return result;
}

TMeshPtr TModel::LoadAnimB3D(const std::string& file, TEntity* parent) {
  // A null root or a root that is a bone yields nullptr through the cast.
  return std::dynamic_pointer_cast<TMesh>(LoadB3D(file, parent).root);
}

int TModel::TrimVerts(TSurface& s) {
  // A surface without triangles is left unchanged.
  if (s.no_tris <= 0) return 0;
  const int a = s.vmin;
  const int b = s.vmax;
  // Only a range the surface holds can be cut out.
  if (a < 0 || b < a || b >= s.no_verts) return 0;
  const size_t from = static_cast<size_t>(a);
  const size_t n = static_cast<size_t>(b - a) + 1;
  // With vmin 5 and vmax 7, n is 3: coordinates are taken from index 15, nine of them, and
  // triangle indices 5, 6 and 7 become 0, 1 and 2. Arrays shorter than the range are zero-filled,
  // and vmin and vmax keep their pool values.
  s.vert_coords = Slice(s.vert_coords, from * 3, n * 3);
  s.vert_norm = Slice(s.vert_norm, from * 3, n * 3);
  s.vert_col = Slice(s.vert_col, from * 4, n * 4);
  s.vert_tex_coords0 = Slice(s.vert_tex_coords0, from * 2, n * 2);
  s.vert_tex_coords1 = Slice(s.vert_tex_coords1, from * 2, n * 2);
  const size_t nt = std::min(static_cast<size_t>(s.no_tris) * 3, s.tris.size());
  for (size_t i = 0; i < nt; ++i) s.tris[i] -= static_cast<uint32_t>(a);
  s.no_verts = static_cast<int>(n);
  // The arrays now hold exactly no_verts entries: the next AddVertex must
  // grow them from there.
  s.vert_array_size = 1;
  // Returns 0 whether or not the surface was trimmed.
  return 0;
}

// Reads up to a zero byte or a failed read; the zero byte is consumed and not stored.
std::string TModel::b3dReadString(ByteStream& stream) {
  std::string text;
  for (;;) {
    const int c = stream.ReadByte();
    if (stream.Failed() || c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

// Reads up to four bytes and seeks back, so the stream does not move. Near the end the string is
// shorter, and NewTag matches none.
std::string TModel::ReadTag(ByteStream& stream) {
  const int64_t pos = stream.Pos();
  uint8_t bytes[4];
  const int n = stream.ReadUpTo(bytes, 4);
  stream.Seek(pos);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

// Returns 1 only for the nine chunk tags; "BB3D" is not among them and is checked only by Run's
// header test.
int TModel::NewTag(const std::string& text) {
  static const char* const kTags[] = {"TEXS", "BRUS", "NODE", "ANIM", "MESH",
                                      "VRTS", "TRIS", "BONE", "KEYS"};
  for (const char* t : kTags) {
    if (text == t) return 1;
  }
  return 0;
}

// First detaches members from any parent outside the set, such as the given parent. Then each
// member is removed from entity_list and its child, parent, brush, anim surface, bone and key
// references are cleared. Members that never joined entity_list have an empty link and are
// skipped.
void TModel::ReleaseEntities(const std::vector<TEntityPtr>& entities) {
  std::unordered_set<const TEntity*> own;
  for (const TEntityPtr& e : entities) own.insert(e.get());
  for (const TEntityPtr& e : entities) {
    if (TEntityPtr p = e->GetParent(); p && own.count(p.get()) == 0) p->child_list.Remove(e.get());
  }
  for (const TEntityPtr& e : entities) {
    // Made by the reader, so their list link is the one in entity_list.
    if (auto l = std::static_pointer_cast<TLink<TEntity>>(e->link.lock())) l->Remove();
    e->link.reset();
    e->child_list.Clear();
    e->parent.reset();
    e->brush.reset();
    if (auto* m = dynamic_cast<TMesh*>(e.get())) {
      m->anim_surf_list.Clear();
      m->bones.clear();
    } else if (auto* b = dynamic_cast<TBone*>(e.get())) {
      b->keys.reset();
    }
  }
}
