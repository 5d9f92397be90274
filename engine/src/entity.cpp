/*
 * Keeps each entity's local position (px, py, pz), Euler angles (rx, ry, rz) and scale, plus a
 * global matrix `mat` equal to its parent's `mat` followed by its own translate, rotate and scale.
 * Z and pitch are stored negated: setters negate them on the way in and readers negate them on the
 * way out. Transform setters end in Refresh, which rebuilds `mat` from the parent and pushes it
 * down to any children, so a parent's matrix must be current before a child's. Links remembered at
 * insertion let FreeEntity leave entity_list and its parent's child_list without walking them.
 * TFormPoint, TFormVector and TFormNormal return their results through the static tformed_x/y/z
 * fields, which the next such call overwrites.
 */
#include "engine/entity.h"

#include <cmath>

#include "degrees.h"
#include "engine/collision_lists.h"
#include "engine/texture.h"

using namespace engine_detail;

// InitCreated and CopyCommon add each entity here; FreeEntity takes it out again.
TList<TEntity> TEntity::entity_list;
// Results of the last TFormPoint, TFormVector or TFormNormal; read them before calling any of
// these again.
float TEntity::tformed_x = 0.0f;
float TEntity::tformed_y = 0.0f;
float TEntity::tformed_z = 0.0f;
// Scratch matrices kept between calls; each use starts with Overwrite or LoadIdentity, so whatever
// they held before does not matter.
TMatrix TEntity::tform_point_mat_;
TMatrix TEntity::tform_vector_mat_;

namespace {

// Snaps values within 0.0001 of zero, including -0.0, to +0.0 before atan2, so rounding noise
// cannot flip the sign of a half turn: atan2(-1e-8, -1) is about -180 degrees, but once snapped it
// is atan2(0, -1) = 180.
float SnapAngleArg(float v) { return (v >= -0.0001f && v <= 0.0001f) ? 0.0f : v; }

// Takes the world position of `entity` and of every descendant as their
// old position, so that the next collision pass does not sweep them.
void KeepPlace(TEntity& entity) {
  entity.old_x = entity.EntityX(1);
  entity.old_y = entity.EntityY(1);
  entity.old_z = entity.EntityZ(1);
  for (const TEntityPtr& child : entity.child_list) KeepPlace(*child);
}

}  // namespace

// ---- creation, copy, freeing -------------------------------------------

void TEntity::InitCreated(const std::string& cls, TEntity* parent_entity) {
  class_name = cls;
  AddParent(parent_entity);
  EntityListAdd(entity_list);
  // AddParent has already copied the parent's matrix; UpdateMat(0) then appends the local
  // transform, leaving parent × local.
  if (auto p = parent.lock()) {
    mat.Overwrite(p->mat);
    UpdateMat(0);
  } else {
    UpdateMat(1);
  }
}

void TEntity::CopyCommon(TEntity& copy, TEntity* parent_entity) {
  // Each child is copied with `copy` as its new parent before `copy` has its own matrix;
  // Refresh(true) further down corrects those children.
  for (const TEntityPtr& child : child_list) child->CopyEntity(&copy);
  copy.AddParent(parent_entity);
  copy.EntityListAdd(entity_list);
  // Type 0 and types at or beyond kCollisionTypes join no list; a type's list is created the first
  // time an entity of that type is copied.
  if (collision_type > 0 && collision_type < kCollisionTypes) {
    auto& list = type_lists[collision_type];
    if (!list) list = std::make_shared<TList<TEntity>>();
    list->AddLast(copy.shared_from_this());
  }
  if (pick_mode != 0) pickable_list.AddLast(copy.shared_from_this());

  copy.px = px;
  copy.py = py;
  copy.pz = pz;
  copy.sx = sx;
  copy.sy = sy;
  copy.sz = sz;
  copy.rx = rx;
  copy.ry = ry;
  copy.rz = rz;
  copy.qw = qw;
  copy.qx = qx;
  copy.qy = qy;
  copy.qz = qz;
  copy.name = name;
  copy.class_name = class_name;
  copy.order = order;
  // A copy always starts shown, whatever the source's hide flag.
  copy.hide = 0;
  copy.cull_radius = cull_radius;
  copy.radius_x = radius_x;
  copy.radius_y = radius_y;
  copy.box_x = box_x;
  copy.box_y = box_y;
  copy.box_z = box_z;
  copy.box_w = box_w;
  copy.box_h = box_h;
  copy.box_d = box_d;
  copy.collision_type = collision_type;
  copy.pick_mode = pick_mode;
  copy.obscurer = obscurer;

  // The copy's global matrix is its new parent's times its own local
  // transform; the copied children were attached before this matrix existed,
  // so they are brought up to date from it.
  copy.Refresh(true);
  // A new copy has not moved: swept from the origin, it would collide with
  // whatever lies between there and its place.
  KeepPlace(copy);
}

int TEntity::FreeEntity() {
  TEntityPtr self = weak_from_this().lock();  // stay alive while leaving the lists
  // The remembered links take the entity out at once; a walk would make
  // freeing n children cost n^2. The walks remain for an entity whose link
  // has gone (it is then in no list, unless the lists were edited by hand).
  if (!Unlink(entity_link_)) entity_list.Remove(this);
  // These conditions mirror CopyCommon, so the entity is removed from exactly the lists it was
  // added to there.
  if (collision_type > 0 && collision_type < kCollisionTypes && type_lists[collision_type]) {
    type_lists[collision_type]->Remove(this);
  }
  if (pick_mode != 0) pickable_list.Remove(this);
  if (TEntityPtr p = parent.lock()) {
    if (!Unlink(parent_link_)) p->child_list.Remove(this);
  }
  // After this the entity holds no parent, brush or link; `self` keeps it alive until the function
  // returns.
  parent.reset();
  brush.reset();
  link.reset();
  // Each child leaves this list in its own FreeEntity; the walk goes on.
  for (const TEntityPtr& child : child_list) child->FreeEntity();
  return 0;
}

// ---- matrix plumbing ---------------------------------------------------

int TEntity::UpdateMat(int load_identity) {
  // Appends translate, rotate and scale to `mat`, in that order. With load_identity 1 the result
  // is the local transform alone; with any other value the current contents of `mat`, which
  // callers set to the parent's matrix first, are kept as the left factor.
  if (load_identity == 1) mat.LoadIdentity();
  mat.Translate(px, py, pz);
  mat.Rotate(rx, ry, rz);
  mat.Scale(sx, sy, sz);
  return 0;
}

int TEntity::AddParent(TEntity* parent_entity) {
  if (parent_entity) {
    parent = parent_entity->weak_from_this();
    mat.Overwrite(parent_entity->mat);
    // The child_list entry is the strong reference that keeps a child alive; `parent` is weak. The
    // returned link is kept so FreeEntity can unlink directly. A null parent only clears `parent`
    // and does not remove the entity from any old parent's child_list, so callers must do that
    // first.
    parent_link_ = parent_entity->child_list.AddLast(shared_from_this());
  } else {
    parent.reset();
  }
  return 0;
}

// Returns true only when the remembered link still holds this entity and removes it from its list.
// `link_ref` is cleared in every case, so a link is used at most once; on false the caller falls
// back to a list walk.
bool TEntity::Unlink(std::weak_ptr<TLink<TEntity>>& link_ref) {
  const std::shared_ptr<TLink<TEntity>> l = link_ref.lock();
  link_ref.reset();
  // A removed link leaves its list for good, so one still in a list is in
  // the one it was made for.
  if (!l || !l->InList() || l->Value().get() != this) return false;
  l->Remove();
  return true;
}

// Depth-first: each child is rebuilt from its parent's already updated matrix before its own
// children, so the order is always parent before descendants.
int TEntity::UpdateChildren(TEntity* entity) {
  if (!entity) return 0;
  for (const TEntityPtr& child : entity->child_list) {
    child->mat.Overwrite(entity->mat);
    child->UpdateMat(0);
    UpdateChildren(child.get());
  }
  return 0;
}

void TEntity::Refresh(bool always_children) {
  if (TEntityPtr p = parent.lock()) {
    mat.Overwrite(p->mat);
    UpdateMat(0);
  } else {
    UpdateMat(1);
  }
  if (always_children || !child_list.IsEmpty()) UpdateChildren(this);
}

// True when `other` is this entity or any entity up its parent chain. For example, with C under B
// under A, C->IsSelfOrAncestor(A) is true and A->IsSelfOrAncestor(C) is false.
bool TEntity::IsSelfOrAncestor(const TEntity* other) const {
  if (!other) return false;
  if (other == this) return true;
  for (TEntityPtr p = parent.lock(); p; p = p->parent.lock()) {
    if (p.get() == other) return true;
  }
  return false;
}

// ---- transforms --------------------------------------------------------

int TEntity::PositionEntity(float x, float y, float z, int global) {
  px = x;
  py = y;
  pz = -z;
  TEntityPtr p = parent.lock();
  // Turns a world position into a local one: subtract the parent's world position, then undo its
  // scale and rotation. Z is in stored, negated form, so adding EntityZ(1) (minus the parent's
  // matrix z) subtracts the parent's stored z. Example: an unrotated parent at x 10 with scale 2
  // and a global x of 14 give px = (14 - 10) / 2 = 2.
  if (global == 1 && p) {
    px = px - p->EntityX(1);
    py = py - p->EntityY(1);
    pz = pz + p->EntityZ(1);
    const float ap = p->EntityPitch(1);
    const float ay = p->EntityYaw(1);
    const float ar = p->EntityRoll(1);
    const float gx = p->EntityScaleX(1);
    const float gy = p->EntityScaleY(1);
    const float gz = p->EntityScaleZ(1);
    TMatrix m;
    m.LoadIdentity();
    m.Scale(1.0f / gx, 1.0f / gy, 1.0f / gz);
    m.RotateRoll(-ar);
    m.RotatePitch(ap);
    m.RotateYaw(-ay);
    m.Translate(px, py, pz);
    px = m.grid[3][0];
    py = m.grid[3][1];
    pz = m.grid[3][2];
  }
  Refresh();
  return 0;
}

int TEntity::MoveEntity(float x, float y, float z) {
  TMatrix m;
  m.LoadIdentity();
  // The offset is turned by the entity's own angles, so the move follows its facing rather than
  // the world axes.
  m.RotateYaw(ry);
  m.RotatePitch(rx);
  m.RotateRoll(rz);
  m.Translate(x, y, -z);
  px += m.grid[3][0];
  py += m.grid[3][1];
  pz += m.grid[3][2];
  Refresh(true);
  return 0;
}

int TEntity::TranslateEntity(float x, float y, float z, int global) {
  float ox = x, oy = y, oz = -z;
  TEntityPtr p = parent.lock();
  // With global and a parent, the offset is turned back through the parent's world rotation so the
  // move follows world axes; only rotation is undone here, not scale. Otherwise the offset is
  // added as given, with z negated.
  if (global == 1 && p) {
    TMatrix m;
    m.LoadIdentity();
    m.RotateRoll(-p->EntityRoll(1));
    m.RotatePitch(p->EntityPitch(1));
    m.RotateYaw(-p->EntityYaw(1));
    m.Translate(x, y, -z);
    ox = m.grid[3][0];
    oy = m.grid[3][1];
    oz = m.grid[3][2];
  }
  px += ox;
  py += oy;
  pz += oz;
  Refresh();
  return 0;
}

int TEntity::ScaleEntity(float x, float y, float z, int global) {
  sx = x;
  sy = y;
  sz = z;
  if (global == 1) {
    // Divides by each ancestor's local scale so that EntityScaleX(1) returns the requested value.
    // Example: parent sx 2, grandparent sx 3, global 12 gives sx = 2.
    for (TEntityPtr p = parent.lock(); p; p = p->parent.lock()) {
      sx /= p->sx;
      sy /= p->sy;
      sz /= p->sz;
    }
  }
  Refresh();
  return 0;
}

int TEntity::RotateEntity(float pitch, float yaw, float roll, int global) {
  rx = -pitch;
  ry = yaw;
  rz = roll;
  TEntityPtr p = parent.lock();
  // The parent's world angles are removed one axis at a time; pitch is added because rx is stored
  // negated. Example: parent yaw 30 and global yaw 90 give ry = 60.
  if (global == 1 && p) {
    rx = rx + p->EntityPitch(1);
    ry = ry - p->EntityYaw(1);
    rz = rz - p->EntityRoll(1);
  }
  Refresh();
  return 0;
}

int TEntity::TurnEntity(float pitch, float yaw, float roll, int /*global*/) {
  rx = rx - pitch;
  ry = ry + yaw;
  rz = rz + roll;
  Refresh();
  return 0;
}

int TEntity::PointEntity(const TEntity* target, float roll) {
  if (!target) return 0;
  const float tx = target->EntityX(1);
  const float ty = target->EntityY(1);
  const float tz = target->EntityZ(1);
  // The offset runs from target to self. A target straight along +x gives dx < 0 and dz = 0, so
  // yaw = atan2(-1, 0) = -90; a target above gives a negative pitch.
  const float dx = EntityX(1) - tx;
  const float dy = EntityY(1) - ty;
  const float dz = EntityZ(1) - tz;
  const float pitch =
      static_cast<float>(ATan2Deg(dy, std::sqrt(static_cast<double>(dx * dx + dz * dz))));
  const float yaw = static_cast<float>(ATan2Deg(dx, -dz));
  RotateEntity(pitch, yaw, roll, 1);
  return 0;
}

int TEntity::EntityParent(TEntity* new_parent, int global) {
  // A parent below (or equal to) this entity would close a loop.
  if (new_parent && new_parent->IsSelfOrAncestor(this)) return 0;
  // The world transform is read before detaching, while `mat` still includes the old parent.
  const float x = EntityX(1), y = EntityY(1), z = EntityZ(1);
  const float pi = EntityPitch(1), ya = EntityYaw(1), ro = EntityRoll(1);
  const float gx = EntityScaleX(1), gy = EntityScaleY(1), gz = EntityScaleZ(1);
  // Holds the entity alive while it is removed from the old parent's child_list, which may be its
  // only strong reference.
  TEntityPtr self = shared_from_this();
  if (TEntityPtr old = parent.lock()) {
    old->child_list.Remove(this);
    parent.reset();
  }
  px = x;
  py = y;
  pz = -z;
  rx = -pi;
  ry = ya;
  rz = ro;
  sx = gx;
  sy = gy;
  sz = gz;
  // With no new parent, the world values become the local ones and the entity stays where it was.
  // With global 1, the global setters re-derive local values under the new parent. Otherwise the
  // old world numbers are kept as local ones, so the entity moves with the new parent's transform.
  if (!new_parent) {
    UpdateMat(1);
  } else if (global == 1) {
    AddParent(new_parent);
    PositionEntity(x, y, z, 1);
    RotateEntity(pi, ya, ro, 1);
    ScaleEntity(gx, gy, gz, 1);
  } else {
    AddParent(new_parent);
    UpdateMat(0);
  }
  // The children follow at once rather than keeping stale matrices until the
  // next transform.
  if (!child_list.IsEmpty()) UpdateChildren(this);
  return 0;
}

// ---- read-backs --------------------------------------------------------

float TEntity::EntityX(int global) const { return global == 0 ? px : mat.grid[3][0]; }
// Global reads take row 3 of `mat`, the world translation; local reads return the stored fields.
float TEntity::EntityY(int global) const { return global == 0 ? py : mat.grid[3][1]; }
float TEntity::EntityZ(int global) const { return global == 0 ? -pz : -mat.grid[3][2]; }

// Global pitch comes from row 2 of `mat`: atan2 of its y part over the length of its x and z
// parts, which keeps it within [-90, 90]. Values within 0.0001 of zero are snapped to 0.
float TEntity::EntityPitch(int global) const {
  if (global == 0) return -rx;
  const float g20 = mat.grid[2][0], g22 = mat.grid[2][2];
  float a = static_cast<float>(
      ATan2Deg(mat.grid[2][1], std::sqrt(static_cast<double>(g20 * g20 + g22 * g22))));
  if (a >= -0.0001f && a <= 0.0001f) a = 0.0f;
  return a;
}

// Global yaw is taken from the x and z parts of row 2, and global roll from entries [0][1] and
// [1][1].
float TEntity::EntityYaw(int global) const {
  if (global == 0) return ry;
  return static_cast<float>(ATan2Deg(SnapAngleArg(mat.grid[2][0]), SnapAngleArg(mat.grid[2][2])));
}

float TEntity::EntityRoll(int global) const {
  if (global == 0) return rz;
  return static_cast<float>(ATan2Deg(SnapAngleArg(mat.grid[0][1]), SnapAngleArg(mat.grid[1][1])));
}

// The global scale is the product of local scales up the chain, ignoring rotation: sx 2 under a
// parent with sx 3 gives 6.
float TEntity::EntityScaleX(int global) const {
  float s = sx;
  if (global == 1) {
    for (TEntityPtr p = parent.lock(); p; p = p->parent.lock()) s *= p->sx;
  }
  return s;
}

float TEntity::EntityScaleY(int global) const {
  float s = sy;
  if (global == 1) {
    for (TEntityPtr p = parent.lock(); p; p = p->parent.lock()) s *= p->sy;
  }
  return s;
}

float TEntity::EntityScaleZ(int global) const {
  float s = sz;
  if (global == 1) {
    for (TEntityPtr p = parent.lock(); p; p = p->parent.lock()) s *= p->sz;
  }
  return s;
}

// ---- hierarchy queries -------------------------------------------------

TEntityPtr TEntity::GetChild(int n) const {
  // Children are counted from 1: n = 1 returns the first; n <= 0 or past the end returns null.
  int i = 0;
  for (const TEntityPtr& child : child_list) {
    if (++i == n) return child;
  }
  return nullptr;
}

TEntityPtr TEntity::FindChild(const std::string& child_name) const {
  // Depth-first: a child's whole subtree is searched before its next sibling, and the first match
  // is returned.
  for (const TEntityPtr& child : child_list) {
    if (child->EntityName() == child_name) return child;
    if (TEntityPtr found = child->FindChild(child_name)) return found;
  }
  return nullptr;
}

// Counts descendants but not `entity` itself, adding them to `count`: two children with one child
// each add 4.
int TEntity::CountAllChildren(const TEntity* entity, int count) {
  if (!entity) return count;
  for (const TEntityPtr& child : entity->child_list) {
    ++count;
    count = CountAllChildren(child.get(), count);
  }
  return count;
}

// Same depth-first numbering as CountAllChildren, counted from 1. Because `count` is carried by
// reference through the recursion, callers start it at 0.
TEntityPtr TEntity::GetChildFromAll(int n, int& count, const TEntity* entity) const {
  if (!entity) entity = this;
  TEntityPtr result;
  for (const TEntityPtr& child : entity->child_list) {
    ++count;
    if (count == n) return child;
    if (!result) result = GetChildFromAll(n, count, child.get());
    if (result) return result;
  }
  return result;
}

// Reads the world translations straight from the matrices. The stored z sign does not matter once
// squared, so EntityDistanceSquared0 gives the same value. Returns 0 for a null entity.
float TEntity::EntityDistanceSquared(const TEntity* other) const {
  if (!other) return 0.0f;
  const float dx = other->mat.grid[3][0] - mat.grid[3][0];
  const float dy = other->mat.grid[3][1] - mat.grid[3][1];
  const float dz = other->mat.grid[3][2] - mat.grid[3][2];
  return dx * dx + dy * dy + dz * dz;
}

float TEntity::EntityDistance(const TEntity* other) const {
  return std::sqrt(EntityDistanceSquared(other));
}

float TEntity::EntityDistanceSquared0(const TEntity* other) const {
  if (!other) return 0.0f;
  const float dx = other->EntityX(1) - EntityX(1);
  const float dy = other->EntityY(1) - EntityY(1);
  const float dz = other->EntityZ(1) - EntityZ(1);
  return dx * dx + dy * dy + dz * dz;
}

// A target straight along +x gives -atan2(1, 0) = -90, the same yaw PointEntity would set.
float TEntity::DeltaYaw(const TEntity* target) const {
  if (!target) return 0.0f;
  const float dx = target->EntityX(1) - EntityX(1);
  const float dz = target->EntityZ(1) - EntityZ(1);
  return static_cast<float>(-ATan2Deg(dx, dz));
}

float TEntity::DeltaPitch(const TEntity* target) const {
  if (!target) return 0.0f;
  const float dx = target->EntityX(1) - EntityX(1);
  const float dy = target->EntityY(1) - EntityY(1);
  const float dz = target->EntityZ(1) - EntityZ(1);
  return static_cast<float>(-ATan2Deg(dy, std::sqrt(static_cast<double>(dx * dx + dz * dz))));
}

float TEntity::GetMatElement(int i, int j) const {
  if (i < 0 || i > 3 || j < 0 || j > 3) return 0.0f;
  return mat.grid[i][j];
}

// ---- transforming points -----------------------------------------------

int TEntity::TFormPoint(float x, float y, float z, const TEntity* source,
                        const TEntity* destination) {
  TMatrix& m = tform_point_mat_;
  // The source's matrix carries the point into world space; z is negated into stored form and
  // back.
  if (source) {
    m.Overwrite(source->mat);
    m.Translate(x, y, -z);
    x = m.grid[3][0];
    y = m.grid[3][1];
    z = -m.grid[3][2];
  }
  if (destination) {
    m.LoadIdentity();
    // Builds the inverse of the destination's world transform by walking up to the root and
    // undoing each level's scale, rotation and position in turn.
    for (const TEntity* e = destination; e;) {
      m.Scale(1.0f / e->sx, 1.0f / e->sy, 1.0f / e->sz);
      m.RotateRoll(-e->rz);
      m.RotatePitch(-e->rx);
      m.RotateYaw(-e->ry);
      m.Translate(-e->px, -e->py, -e->pz);
      TEntityPtr p = e->parent.lock();
      e = p.get();  // the parent outlives this walk: it is in entity_list
    }
    m.Translate(x, y, -z);
    x = m.grid[3][0];
    y = m.grid[3][1];
    z = -m.grid[3][2];
  }
  tformed_x = x;
  tformed_y = y;
  tformed_z = z;
  return 0;
}

int TEntity::TFormVector(float x, float y, float z, const TEntity* source,
                         const TEntity* destination) {
  // Clearing the translation row and column leaves only rotation and scale, so a direction is not
  // shifted by the source's position; the destination walk likewise skips translation.
  TMatrix& m = tform_vector_mat_;
  if (source) {
    m.Overwrite(source->mat);
    m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0.0f;
    m.grid[0][3] = m.grid[1][3] = m.grid[2][3] = 0.0f;
    m.grid[3][3] = 1.0f;
    m.Translate(x, y, -z);
    x = m.grid[3][0];
    y = m.grid[3][1];
    z = -m.grid[3][2];
  }
  if (destination) {
    m.LoadIdentity();
    for (const TEntity* e = destination; e;) {
      m.Scale(1.0f / e->sx, 1.0f / e->sy, 1.0f / e->sz);
      m.RotateRoll(-e->rz);
      m.RotatePitch(-e->rx);
      m.RotateYaw(-e->ry);
      TEntityPtr p = e->parent.lock();
      e = p.get();
    }
    m.Translate(x, y, -z);
    x = m.grid[3][0];
    y = m.grid[3][1];
    z = -m.grid[3][2];
  }
  tformed_x = x;
  tformed_y = y;
  tformed_z = z;
  return 0;
}

int TEntity::TFormNormal(float x, float y, float z, const TEntity* source,
                         const TEntity* destination) {
  TFormVector(x, y, z, source, destination);
  const float len =
      std::sqrt(tformed_x * tformed_x + tformed_y * tformed_y + tformed_z * tformed_z);
  if (len > 0.0f) {  // a zero vector stays zero
    tformed_x /= len;
    tformed_y /= len;
    tformed_z /= len;
  }
  return 0;
}

// ---- appearance and settings -------------------------------------------

int TEntity::EntityColor(float red, float green, float blue) {
  // Without a brush this does nothing. Colours given as 0–255 are stored as 0–1: 255 becomes 1.0
  // and 128 about 0.502.
  if (!brush) return 0;
  brush->red = red / 255.0f;
  brush->green = green / 255.0f;
  brush->blue = blue / 255.0f;
  return 0;
}

int TEntity::EntityAlpha(float a) {
  if (brush) brush->alpha = a;
  return 0;
}

int TEntity::EntityShininess(float s) {
  if (brush) brush->shine = s;
  return 0;
}

int TEntity::EntityTexture(const TTexturePtr& texture, int frame, int index) {
  if (brush) brush->BrushTexture(texture, frame, index);
  return 0;
}

int TEntity::EntityBlend(int blend) {
  if (brush) brush->blend = blend;
  return 0;
}

int TEntity::EntityFX(int fx) {
  if (brush) brush->fx = fx;
  return 0;
}

int TEntity::EntityAutoFade(float near_distance, float far_distance) {
  auto_fade = 1;
  fade_near = near_distance;
  fade_far = far_distance;
  return 0;
}

int TEntity::PaintEntity(const TBrush* b) {
  if (brush && b) brush->PaintFrom(*b);
  return 0;
}

int TEntity::EntityOrder(int new_order) {
  order = new_order;
  return 0;
}

int TEntity::ShowEntity() {
  hide = 0;
  return 0;
}

int TEntity::HideEntity() {
  hide = 1;
  return 0;
}

// An entity counts as hidden if it or any ancestor has hide 1, so ShowEntity on a child does not
// reveal it under a hidden parent.
int TEntity::Hidden() const {
  if (hide == 1) return 1;
  for (TEntityPtr p = parent.lock(); p; p = p->parent.lock()) {
    if (p->hide == 1) return 1;
  }
  return 0;
}

int TEntity::NameEntity(const std::string& new_name) {
  name = new_name;
  return 0;
}

int TEntity::MeshCullRadius(float radius) {
  cull_radius = -radius;
  return 0;
}
