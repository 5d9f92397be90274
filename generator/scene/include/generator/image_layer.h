#pragma once
// The one rule for the layers drawn from an image (the planet's clouds,
// cloud shadow and glows, the minimap's clouds and cloud shadow, the sun,
// the sky's star field, milky way and stars): a layer whose image is
// missing is hidden. Untextured it would draw as a bare sphere, a blob of
// its vertex colour or a white sky.

#include "engine/commands_handle.h"
#include "engine/entity.h"
#include "engine/texture.h"

// Shows `layer` when `shown` and `image` is there, hides it otherwise.
// Nothing for a null layer.
void ShowImageLayer(Handle<TEntity> layer, bool shown, Handle<TTexture> image);
