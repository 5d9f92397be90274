// Drawing of a mesh: which surfaces need blending, and the draw itself.

#include "engine/mesh.h"
#include "engine/texture.h"

namespace {

bool Transparent(const TBrush& b) {
  if (b.alpha < 1.0f || b.blend == 2 || b.blend == 3 || (b.fx & 32)) return true;
  return b.tex[0] && (b.tex[0]->flags & 2);
}

}  // namespace

int TMesh::Alpha() {
  const int entity = (brush && Transparent(*brush)) ? 1 : 0;
  int any = entity;
  for (const TSurfacePtr& s : *surf_list) {
    int flag = entity;
    if (s->brush && Transparent(*s->brush)) flag = 1;
    if (fade_alpha != 0.0f) flag = 1;
    s->alpha_enable = flag;
    if (flag) any = 1;
  }
  return any;
}

int TMesh::Update() {
  // The fixed-function draw is added with the render loop.
  return 0;
}
