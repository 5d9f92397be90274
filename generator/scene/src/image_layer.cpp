/*
 * Shows a layer only when it is wanted and its image exists.
 */
#include "generator/image_layer.h"

#include "generator/show_if.h"

void ShowImageLayer(Handle<TEntity> layer, bool shown, Handle<TTexture> image) {
  ShowIf(layer, shown && image);
}
