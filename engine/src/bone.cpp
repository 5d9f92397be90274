/*
 * Copies and frees bones. CopyEntity rebuilds a bone and its subtree under a new parent, carrying
 * over its pose, its rest values, its last sampled key pose and its skinning matrices. The copy
 * gets its own copy of the keys. FreeEntity drops the keys after the common entity freeing.
 */
#include "engine/bone.h"

TEntityPtr TBone::CopyEntity(TEntity* parent_entity) {
  auto copy = std::make_shared<TBone>();
  // The children come first, attached to a bone that is not yet placed.
  for (const TEntityPtr& child : child_list) child->CopyEntity(copy.get());
  copy->AddParent(parent_entity);
  copy->EntityListAdd(entity_list);
  if (TEntityPtr p = copy->parent.lock()) {
    // The copy's mat becomes the new parent's mat times this bone's mat. Without a parent it is
    // identity times it, which is the same matrix.
    copy->mat.Overwrite(p->mat);
  } else {
    copy->mat.LoadIdentity();
  }
  copy->mat.Multiply(mat);

  copy->px = px;
  copy->py = py;
  copy->pz = pz;
  copy->sx = sx;
  copy->sy = sy;
  copy->sz = sz;
  copy->rx = rx;
  copy->ry = ry;
  copy->rz = rz;
  copy->qw = qw;
  copy->qx = qx;
  copy->qy = qy;
  copy->qz = qz;
  copy->name = name;
  copy->class_name = class_name;
  copy->order = order;
  copy->hide = 0;

  copy->n_px = n_px;
  copy->n_py = n_py;
  copy->n_pz = n_pz;
  copy->n_sx = n_sx;
  copy->n_sy = n_sy;
  copy->n_sz = n_sz;
  copy->n_rx = n_rx;
  copy->n_ry = n_ry;
  copy->n_rz = n_rz;
  copy->n_qw = n_qw;
  copy->n_qx = n_qx;
  copy->n_qy = n_qy;
  copy->n_qz = n_qz;
  copy->kx = kx;
  copy->ky = ky;
  copy->kz = kz;
  copy->kqw = kqw;
  copy->kqx = kqx;
  copy->kqy = kqy;
  copy->kqz = kqz;
  // The keys are copied, not shared, so animating or freeing one bone leaves the other's keys
  // intact.
  copy->keys = keys ? keys->Copy() : nullptr;
  copy->mat2 = mat2;
  copy->inv_mat = inv_mat;
  copy->tform_mat = tform_mat;
  return copy;
}

int TBone::FreeEntity() {
  TEntity::FreeEntity();
  keys.reset();
  return 0;
}
