#include "generator/image_layer.h"

#include "engine/commands.h"

void ShowImageLayer(Handle<TEntity> layer, bool shown, Handle<TTexture> image) {
  if (shown && image) {
    ShowEntity(layer);
  } else {
    HideEntity(layer);
  }
}
