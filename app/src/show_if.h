#pragma once
// The layer switches' one way of showing or hiding an entity.

#include "engine/commands.h"

// Shows `mesh` when `shown`, hides it otherwise.
inline void ShowIf(const TMeshPtr& mesh, bool shown) {
  if (shown) {
    ShowEntity(mesh);
  } else {
    HideEntity(mesh);
  }
}
