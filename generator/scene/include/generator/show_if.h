#pragma once
// The layer switches' one way of showing or hiding an entity, for the
// planet's scene and the programs' own layers alike.

#include "engine/commands.h"

// Shows `entity` when `shown`, hides it otherwise.
inline void ShowIf(Handle<TEntity> entity, bool shown) {
  if (shown) {
    ShowEntity(entity);
  } else {
    HideEntity(entity);
  }
}
