#pragma once
// TPivot: an entity with no content of its own, to carry a transform and
// group other entities.

#include "engine/entity.h"

class TPivot;
using TPivotPtr = std::shared_ptr<TPivot>;

class TPivot : public TEntity {
 public:
  // A new pivot below `parent` (null: a root), class "Pivot", in entity_list.
  static TPivotPtr CreatePivot(TEntity* parent);
  // A copy of the pivot and its descendants below `parent`.
  TEntityPtr CopyEntity(TEntity* parent) override;
  // Nothing. Returns 0.
  int Update() override { return 0; }
  int FreeEntity() override { return TEntity::FreeEntity(); }
};
