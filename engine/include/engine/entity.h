#pragma once
// TEntity: the base of every scene object. A local transform (position,
// rotation, scale) relative to an optional parent, the global matrix that
// results from the parent chain, the children, and the appearance, collision
// and animation settings.
//
// Callers use left-handed coordinates (x right, y up, z into the screen) and
// degrees; inside, an entity stores z and pitch negated toward OpenGL. Every
// transform rebuilds the global matrix at once (and its descendants'), so
// `mat` can be read at any time.
//
// Global flags: read-backs (EntityX .. EntityRoll) treat any non-zero flag
// as global; setters and EntityScaleX/Y/Z only the value 1.
//
// Entities are always owned by std::shared_ptr (they are made by the
// subclasses' creating functions); a child holds a weak link to its parent.
// Operations that take another entity accept a plain pointer and treat null
// as "none" (world space, no parent, no target).

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/brush.h"
#include "engine/list.h"
#include "engine/matrix.h"

class TEntity;
class TCollisionImpact;
class TSurface;
using TEntityPtr = std::shared_ptr<TEntity>;

class TEntity : public std::enable_shared_from_this<TEntity> {
 public:
  TList<TEntity> child_list;  // children in the order attached
  std::weak_ptr<TEntity> parent;
  TMatrix mat;                            // global matrix: parent's mat x local transform
  float px = 0.0f, py = 0.0f, pz = 0.0f;  // local position, z stored negated
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;  // local scale
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;  // local pitch (negated), yaw, roll
  float qw = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;
  std::string name;
  std::string class_name;  // "Pivot", "Mesh", "Camera", "Light", "Sprite", "Bone"
  int hide = 0;
  int order = 0;
  float alpha_order = 0.0f;
  int auto_fade = 0;
  float fade_near = 0.0f, fade_far = 0.0f;
  float fade_alpha = 0.0f;
  TBrushPtr brush = std::make_shared<TBrush>();
  float cull_radius = 0.0f;  // negative when fixed by the caller
  float radius_x = 1.0f, radius_y = 1.0f;
  float box_x = -1.0f, box_y = -1.0f, box_z = -1.0f;
  float box_w = 2.0f, box_h = 2.0f, box_d = 2.0f;
  int collision_type = 0;
  int no_collisions = 0;
  std::vector<std::shared_ptr<TCollisionImpact>> collision;
  int pick_mode = 0;
  int obscurer = 0;
  int anim = 0;
  int anim_render = 0;
  int anim_mode = 0;
  float anim_time = 0.0f;
  float anim_speed = 0.0f;
  int anim_seq = 0;
  int anim_trans = 0;
  int anim_dir = 1;
  std::vector<int> anim_seqs_first = std::vector<int>(1, 0);
  std::vector<int> anim_seqs_last = std::vector<int>(1, 0);
  int no_seqs = 0;
  int anim_update = 0;
  float old_x = 0.0f, old_y = 0.0f, old_z = 0.0f;
  std::weak_ptr<void> link;  // the link of the last EntityListAdd

  // Every entity created and not freed, sorted by `order`.
  static TList<TEntity> entity_list;
  // Result of the last TFormPoint, TFormVector or TFormNormal.
  static float tformed_x, tformed_y, tformed_z;

  TEntity() = default;
  TEntity(const TEntity&) = delete;
  TEntity& operator=(const TEntity&) = delete;
  virtual ~TEntity() = default;

  // A copy of this entity and its descendants, attached to `parent` (null:
  // a root), with correct global matrices.
  virtual TEntityPtr CopyEntity(TEntity* parent) = 0;
  // Per-frame work of the subclass (drawing, placing a light...). Returns 0.
  virtual int Update() = 0;
  // Takes the entity out of every engine list and its parent, releases its
  // brush and frees its descendants. Safe to call twice. Returns 0.
  virtual int FreeEntity();

  // Transforms; each returns 0.
  int PositionEntity(float x, float y, float z, int global);
  int MoveEntity(float x, float y, float z);
  int TranslateEntity(float x, float y, float z, int global);
  int ScaleEntity(float x, float y, float z, int global);
  int RotateEntity(float pitch, float yaw, float roll, int global);
  // Adds to the local angles; the flag is accepted and has no effect.
  int TurnEntity(float pitch, float yaw, float roll, int global);
  // Turns to face target's global position with the given roll; nothing
  // for a null target.
  int PointEntity(const TEntity* target, float roll);

  // Appearance; each returns 0 and does nothing on a freed entity.
  // Colour on a 0..255 scale, stored divided by 255 without clamping.
  int EntityColor(float red, float green, float blue);
  int EntityAlpha(float alpha);
  int EntityShininess(float shine);
  // As TBrush::BrushTexture on the entity brush: null empties the layer, an
  // index outside 0..7 changes nothing.
  int EntityTexture(const TTexturePtr& texture, int frame, int index);
  // Sets the entity brush's blend; a mesh also sets every surface brush's.
  virtual int EntityBlend(int blend);
  int EntityFX(int fx);
  int EntityAutoFade(float near_distance, float far_distance);
  // Copies the brush's values into the entity brush (textures shared), keeping
  // the entity brush's tex_frame; nothing for a null brush.
  int PaintEntity(const TBrush* brush);
  // Sets the draw order; a camera also moves to its place in the camera list.
  virtual int EntityOrder(int order);
  int ShowEntity();
  int HideEntity();
  // 1 when this entity or an ancestor is hidden, else 0.
  int Hidden() const;
  int NameEntity(const std::string& name);
  std::string EntityName() const { return name; }
  std::string EntityClass() const { return class_name; }
  // Fixes the culling radius (stored negated). Returns 0.
  int MeshCullRadius(float radius);

  // ---- key-frame animation ----
  // Sequence s runs from frame anim_seqs_first[s] to anim_seqs_last[s];
  // sequence 0 is the whole animation. A sequence number outside
  // 0..no_seqs changes nothing and reads as an empty sequence.
  //
  // Appends the animation of another model file as a new sequence after the
  // last frame (matching bones by name). Returns the new sequence's number;
  // 0 when the file does not exist or cannot be read, or when this entity or
  // that model has no animation.
  int LoadAnimSeq(const std::string& file);
  // A new sequence of frames first..last counted from the start of sequence
  // `seq`. Returns its number; 0 (nothing made) for a sequence outside
  // 0..no_seqs.
  int ExtractAnimSeq(int first, int last, int seq);
  // Plays sequence `seq`: mode 0 stop, 1 loop, 2 ping-pong, 3 once; `speed`
  // frames per world update; with trans > 0 it first blends from the current
  // pose over trans updates. Returns 0.
  int Animate(int mode, float speed, int seq, int trans);
  // Poses frame `time` of sequence `seq` at once (wrapped into the
  // sequence) and stops automatic animation. Returns 0.
  int SetAnimTime(float time, int seq);
  // The current sequence.
  int AnimSeq() const { return anim_seq; }
  // Last minus first frame of the current sequence.
  int AnimLength() const;
  // The current frame counted from the sequence's start; 0 while a
  // transition runs or when stopped.
  float AnimTime() const;
  // 1 while a transition runs or a playing mode is set, else 0.
  int Animating() const;

  // Re-attaches to `parent` (null: a root); global = 1 keeps the world
  // place, otherwise the old global values become the local ones. The
  // children's matrices follow. Refused (no change) when `parent` is this
  // entity or one of its descendants. Returns 0.
  int EntityParent(TEntity* parent, int global);
  // The parent, or null.
  TEntityPtr GetParent() const { return parent.lock(); }

  float EntityX(int global) const;
  float EntityY(int global) const;
  float EntityZ(int global) const;
  float EntityPitch(int global) const;
  float EntityYaw(int global) const;
  float EntityRoll(int global) const;
  // Local scale, or with global = 1 the product up the parent chain.
  float EntityScaleX(int global) const;
  float EntityScaleY(int global) const;
  float EntityScaleZ(int global) const;

  int CountChildren() const { return child_list.Count(); }
  // The n-th child counted from 1; null when there is none.
  TEntityPtr GetChild(int n) const;
  // The first entity named `name` below this one, depth-first; or null.
  TEntityPtr FindChild(const std::string& name) const;
  // `count` plus the number of all descendants of `entity` (0 for null).
  static int CountAllChildren(const TEntity* entity, int count);
  // The n-th descendant of `entity` (this one when null) in depth-first
  // pre-order, counting in `count` (start at 0); null when there is none.
  TEntityPtr GetChildFromAll(int n, int& count, const TEntity* entity = nullptr) const;

  // Distance between the global positions; 0 for a null other.
  float EntityDistance(const TEntity* other) const;
  float EntityDistanceSquared(const TEntity* other) const;
  float EntityDistanceSquared0(const TEntity* other) const;
  // Global yaw or pitch that would face the target; 0 for a null target.
  float DeltaYaw(const TEntity* target) const;
  float DeltaPitch(const TEntity* target) const;
  // grid[i][j] of the global matrix; 0 outside 0..3.
  float GetMatElement(int i, int j) const;

  // Point, direction or unit normal from `source`'s space into
  // `destination`'s (null: world); results in tformed_x/y/z. Each returns 0.
  static int TFormPoint(float x, float y, float z, const TEntity* source,
                        const TEntity* destination);
  static int TFormVector(float x, float y, float z, const TEntity* source,
                         const TEntity* destination);
  static int TFormNormal(float x, float y, float z, const TEntity* source,
                         const TEntity* destination);
  static float TFormedX() { return tformed_x; }
  static float TFormedY() { return tformed_y; }
  static float TFormedZ() { return tformed_z; }

  // ---- collisions and picking ----
  // Joins collision type `type` (0 leaves every type list), moving between
  // the type lists, and takes the world position as the old position, so
  // the next collision pass sweeps from here. recursive = 1 sets every
  // descendant too. A type outside 0..99 changes nothing. Returns 0.
  int EntityType(int type, int recursive);
  int GetEntityType() const { return collision_type; }
  // Ellipsoid radii (default 1, 1); a y radius of 0 takes the x radius.
  // An x radius of 0 is kept, and an entity with it is a sphere of its y
  // radius, as a mover and as a pick or sphere-collision target alike.
  // Returns 0.
  int EntityRadius(float radius_x, float radius_y);
  // Collision box: low corner (x, y, z) and size in the entity's own frame
  // (default -1, -1, -1, 2, 2, 2). Returns 0.
  int EntityBox(float x, float y, float z, float width, float height, float depth);
  // Pick mode 0 not pickable (default), 1 sphere, 2 polygon, 3 box; joins or
  // leaves pickable_list as the mode becomes or stops being non-zero.
  // Returns 0.
  int EntityPickMode(int mode, int obscurer);
  // Forgets the impacts and takes the world position as the old position.
  // Returns 0.
  int ResetEntity();
  // Impacts of the last collision pass over this entity's type, numbered
  // from 1; an index outside 1 .. CountCollisions gives 0, 0.0 or null.
  int CountCollisions() const { return no_collisions; }
  float CollisionX(int index) const;
  float CollisionY(int index) const;
  float CollisionZ(int index) const;
  float CollisionNX(int index) const;
  float CollisionNY(int index) const;
  float CollisionNZ(int index) const;
  float CollisionTime(int index) const;
  // Null also when the entity hit has since been released.
  TEntityPtr CollisionEntity(int index) const;
  std::shared_ptr<TSurface> CollisionSurface(int index) const;
  int CollisionTriangle(int index) const;
  // The first entity of collision type `type` this entity hit, else the
  // first entity of that type that recorded a hit on this one; or null.
  TEntityPtr EntityCollided(int type) const;
  // TPick::EntityPick from this entity.
  TEntityPtr EntityPick(float range) const;
  // TPick::LinePick and TPick::EntityVisible; this entity plays no part.
  TEntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz,
                      float radius) const;
  int EntityVisible(const TEntity* source, const TEntity* destination) const;
  // World-space bounding sphere: for a mesh the centre of its bounding box
  // and |cull_radius| times its largest world scale, for other entities the
  // world position and |cull_radius|. Returns 0.
  int BoundingSphereNew(float& x, float& y, float& z, float& radius);

  // Rebuilds `mat` from the local fields, from the identity (1) or onto the
  // matrix already there (0). Returns 0.
  int UpdateMat(int load_identity);
  // Sets the parent and, when not null, takes its matrix and joins the end
  // of its child list. Returns 0.
  int AddParent(TEntity* parent);
  // Refreshes the matrices of all descendants of `entity`. Returns 0.
  static int UpdateChildren(TEntity* entity);
  // Inserts this entity into `list`, kept sorted by `order`, highest first
  // (newest first among equal positive orders, oldest first among orders
  // of 0 or below). Returns 0.
  template <class T>
  int EntityListAdd(TList<T>& list);

  // True when `other` is this entity or one of its ancestors.
  bool IsSelfOrAncestor(const TEntity* other) const;

 protected:
  // The creation protocol: class name, parent, entity_list, matrix.
  void InitCreated(const std::string& class_name, TEntity* parent);
  // The copy protocol shared by the subclasses: copies the children of this
  // entity below `copy`, attaches `copy` to `parent`, adds it to the engine
  // lists, copies the transform and settings, and sets the matrices of the
  // copy and its copied children from their local transforms. The copy and
  // its copied descendants take their world positions as their old
  // positions, so their first collision pass sweeps nothing.
  void CopyCommon(TEntity& copy, TEntity* parent);
  // Brings `mat` and the descendants' matrices up to date.
  void Refresh(bool always_children = false);

 private:
  static TMatrix tform_point_mat_;
  static TMatrix tform_vector_mat_;
  // Where this entity stands in entity_list and in its parent's child_list,
  // so that FreeEntity leaves both without walking them.
  std::weak_ptr<TLink<TEntity>> entity_link_;
  std::weak_ptr<TLink<TEntity>> parent_link_;
  // Takes the entity out of the list `link_ref` stands in and forgets the
  // link; false when it stands in none.
  bool Unlink(std::weak_ptr<TLink<TEntity>>& link_ref);
};

template <class T>
int TEntity::EntityListAdd(TList<T>& list) {
  std::shared_ptr<T> self = std::static_pointer_cast<T>(shared_from_this());
  const int k = order;
  std::shared_ptr<TLink<T>> l;
  if (k > 0) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->order <= k || (*it)->order <= 0) {
        l = list.InsertBefore(it.link().get(), self);
        break;
      }
    }
    if (!l) l = list.AddLast(self);
  } else {
    for (TLink<T>* p = list.LastLink(); p; p = p->PrevLink()) {
      if (p->Value()->order >= k || p->Value()->order >= 0) {
        l = list.InsertAfter(p, self);
        break;
      }
    }
    if (!l) l = list.AddFirst(self);
  }
  link = l;
  if constexpr (std::is_same_v<T, TEntity>) {
    if (&list == &entity_list) entity_link_ = l;
  }
  return 0;
}
