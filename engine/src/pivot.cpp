/*
 * Makes new pivots and copies them, using only the common entity setup with no extra state.
 */
#include "engine/pivot.h"

TPivotPtr TPivot::CreatePivot(TEntity* parent) {
  auto pivot = std::make_shared<TPivot>();
  pivot->InitCreated("Pivot", parent);
  return pivot;
}

TEntityPtr TPivot::CopyEntity(TEntity* parent) {
  auto copy = std::make_shared<TPivot>();
  CopyCommon(*copy, parent);
  return copy;
}
