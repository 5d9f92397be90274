// Drawing of a mesh with the fixed-function pipeline: which surfaces need
// blending, and the draw itself (merged brush, blend, FX bits, material,
// texture layers, vertex arrays or buffers).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gl.h"
#include "engine/global.h"
#include "engine/hardware_info.h"
#include "engine/mesh.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

// Surfaces of this many triangles or more are drawn from vertex buffers.
constexpr int kBufferedTriangles = 250;

bool Transparent(const TBrush& b) {
  if (b.alpha < 1.0f || b.blend == 2 || b.blend == 3 || (b.fx & 32)) return true;
  return b.tex[0] && (b.tex[0]->flags & 2);
}

// Brings a surface's buffers up to date: the changed parts, or everything
// when it has none yet.
void RefreshBuffers(TSurface& s) {
  if (s.reset_vbo != 0) {
    s.UpdateVBO();
  } else if (s.vbo_id[0] == 0) {
    s.reset_vbo = TSurface::kVboAll;
    s.UpdateVBO();
  }
}

// True when texture units are selected per layer; without it every layer
// goes to the current unit and the last one drawn wins.
bool UnitsSelectable() {
  return THardwareInfo::vbo_support != 0 && glActiveTextureARB != nullptr &&
         glClientActiveTextureARB != nullptr;
}

void SelectUnit(int j) {
  glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(j));
  glClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(j));
}

size_t Elements(const std::vector<float>& a, size_t per) { return a.size() / per; }

// Sets up one texture layer on the current unit: binding, filters, wrap,
// coordinate generation, environment, coordinate array and matrix.
void SetUpLayer(const TTexture& tex, GLuint name, bool buffered, const TSurface& s) {
  const int flags = tex.flags;
  glEnable(GL_TEXTURE_2D);
  // A cube map's name cannot be bound to the 2D target (GL refuses and the
  // settings below would land on whatever was bound before).
  glBindTexture(GL_TEXTURE_2D, (flags & 128) ? 0 : name);

  if (flags & 4) {
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  if (flags & 8) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);

  if (flags & 64) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  } else {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }

  if (flags & 128) {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    GLint gen_mode = 0;
    if (tex.cube_mode == 1) gen_mode = GL_REFLECTION_MAP;
    if (tex.cube_mode == 2) gen_mode = GL_NORMAL_MAP;
    if (gen_mode != 0) {
      glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, gen_mode);
      glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, gen_mode);
      glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, gen_mode);
    }
  } else {
    glDisable(GL_TEXTURE_CUBE_MAP);
    if (!(flags & 64)) {
      glDisable(GL_TEXTURE_GEN_S);
      glDisable(GL_TEXTURE_GEN_T);
    }
    glDisable(GL_TEXTURE_GEN_R);
  }

  switch (tex.blend) {
    case 0:
    case 1:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      break;
    case 3:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
      break;
    case 4:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB_EXT);
      break;
    case 5:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
      break;
    default:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      break;
  }

  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const bool set1 = tex.coords != 0;
  if (buffered) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[set1 ? 2 : 1]);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  } else {
    glTexCoordPointer(2, GL_FLOAT, 0, set1 ? s.vert_tex_coords1.data() : s.vert_tex_coords0.data());
  }

  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (tex.u_pos != 0.0f || tex.v_pos != 0.0f) glTranslatef(tex.u_pos, tex.v_pos, 0.0f);
  if (tex.angle != 0.0f) glRotatef(tex.angle, 0.0f, 0.0f, 1.0f);
  if (tex.u_scale != 0.0f || tex.v_scale != 0.0f) glScalef(tex.u_scale, tex.v_scale, 1.0f);
  if (flags & 64) glScalef(1.0f, -1.0f, -1.0f);
  if (flags & 128) {
    glScalef(1.0f, -1.0f, -1.0f);
    // The inverse of the camera's rotation turns the generated eye-space
    // directions back into world directions.
    GLdouble mv[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    GLdouble inv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r) inv[4 * c + r] = mv[4 * r + c];
    }
    glMultMatrixd(inv);
  }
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
  static const TBrush kPlainBrush;
  const bool fog_on = glIsEnabled(GL_FOG) == GL_TRUE;

  glDisable(GL_ALPHA_TEST);
  if (order != 0) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  // Opaque surfaces first; each keeps its list position for its animated
  // copy.
  std::vector<std::pair<TSurface*, size_t>> surfaces;
  for (const TSurfacePtr& s : *surf_list) surfaces.emplace_back(s.get(), surfaces.size());
  std::stable_sort(surfaces.begin(), surfaces.end(),
                   [](const auto& a, const auto& b) { return a.first->Compare(*b.first) < 0; });
  std::vector<TSurface*> animated;
  if (anim != 0) {
    for (const TSurfacePtr& a : anim_surf_list) animated.push_back(a.get());
  }

  const auto* sprite = dynamic_cast<const TSprite*>(this);
  const TMatrix& draw_mat = sprite ? mat_sp : mat;
  const bool units = UnitsSelectable();
  const TBrush& e = brush ? *brush : kPlainBrush;
  std::vector<uint32_t> kept;  // the drawable triangles when some are not

  for (const auto& [sp, position] : surfaces) {
    TSurface& s = *sp;
    TSurface* a = position < animated.size() ? animated[position] : nullptr;
    const TBrush& b = s.brush ? *s.brush : kPlainBrush;

    // 1-2. Buffers for big surfaces only.
    const bool buffered = s.no_tris >= kBufferedTriangles && TGlobal::vbo_enabled != 0;
    if (s.no_tris < kBufferedTriangles && s.vbo_id[0] != 0) {
      s.FreeVBO();
      for (int i = 0; i < 6; ++i) s.vbo_id[i] = 0;
      s.reset_vbo = TSurface::kVboAll;
    }
    if (buffered) {
      RefreshBuffers(s);
      if (a) RefreshBuffers(*a);
    }
    const TSurface& positions = (anim_render != 0 && a) ? *a : s;

    // 3. Merge of the entity brush into the surface brush.
    const float red = e.red * b.red;
    const float green = e.green * b.green;
    const float blue = e.blue * b.blue;
    float alpha = e.alpha * b.alpha;
    float shine = e.shine;
    if (e.shine == 0.0f) {
      shine = b.shine;
    } else if (b.shine != 0.0f) {
      shine = e.shine * b.shine;
    }
    const int blend = e.blend != 0 ? e.blend : b.blend;
    const int fx = e.fx | b.fx;
    alpha -= fade_alpha;

    // 4-5. Blending.
    if (s.alpha_enable == 1) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    switch (blend) {
      case 0:
      case 1:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case 2:
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
      case 3:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
      default:
        break;
    }

    // 6. FX bits.
    float ambient[4] = {TGlobal::ambient_r, TGlobal::ambient_g, TGlobal::ambient_b, 1.0f};
    if (fx & 1) ambient[0] = ambient[1] = ambient[2] = 1.0f;
    if (fx & 2) {
      glEnable(GL_COLOR_MATERIAL);
    } else {
      glDisable(GL_COLOR_MATERIAL);
    }
    glShadeModel((fx & 4) ? GL_FLAT : GL_SMOOTH);
    if (fx & 8) glDisable(GL_FOG);
    if (fx & 16) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }

    // 7. Vertex arrays (the vertex, colour and normal arrays are enabled by
    // the 3D state).
    if (buffered) {
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, positions.vbo_id[0]);
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, s.vbo_id[5]);
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[3]);
      glNormalPointer(GL_FLOAT, 0, nullptr);
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[4]);
      glColorPointer(4, GL_FLOAT, 0, nullptr);
    } else {
      if (THardwareInfo::vbo_support != 0 && glBindBufferARB != nullptr) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
      }
      glVertexPointer(3, GL_FLOAT, 0, positions.vert_coords.data());
      glColorPointer(4, GL_FLOAT, 0, s.vert_col.data());
      glNormalPointer(GL_FLOAT, 0, s.vert_norm.data());
    }

    // The vertices every enabled array holds: a triangle reaching beyond
    // them is not drawn.
    size_t vertices = static_cast<size_t>(std::max(s.no_verts, 0));
    vertices = std::min({vertices, Elements(positions.vert_coords, 3), Elements(s.vert_norm, 3),
                         Elements(s.vert_col, 4)});

    // 8. Light model and material.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat colour[4] = {red, green, blue, alpha};
    glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    const GLfloat specular[4] = {shine, shine, shine, shine};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);

    // 9. Texture layers.
    const int layers = std::min(std::max(e.no_texs, b.no_texs), TBrush::kMaxLayers);
    for (int j = 0; j < layers; ++j) {
      const TTexture* tex = e.tex[j].get();
      int frame = e.tex_frame;
      if (!tex) {
        tex = b.tex[j].get();
        frame = b.tex_frame;
      }
      if (!tex) continue;
      // A freed texture has no GL name left: the layer draws as empty.
      const GLuint name = tex->GLName(frame);
      if (name == 0) continue;
      if (units) {
        if (j >= THardwareInfo::max_texture_units) continue;
        SelectUnit(j);
      }
      SetUpLayer(*tex, name, buffered, s);
      vertices = std::min(vertices, Elements(tex->coords != 0 ? s.vert_tex_coords1
                                                              : s.vert_tex_coords0, 2));
    }

    // 10. Draw.
    size_t triangles = static_cast<size_t>(std::max(s.no_tris, 0));
    triangles = std::min(triangles, s.tris.size() / 3);
    bool all_valid = triangles == static_cast<size_t>(std::max(s.no_tris, 0));
    for (size_t i = 0; all_valid && i < triangles * 3; ++i) {
      if (s.tris[i] >= vertices) all_valid = false;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(&draw_mat.grid[0][0]);
    if (all_valid) {
      if (triangles > 0) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * triangles), GL_UNSIGNED_INT,
                       buffered ? nullptr : s.tris.data());
      }
    } else {
      kept.clear();
      for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* c = &s.tris[3 * t];
        if (c[0] < vertices && c[1] < vertices && c[2] < vertices) kept.insert(kept.end(), c, c + 3);
      }
      if (!kept.empty()) {
        if (buffered) glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kept.size()), GL_UNSIGNED_INT,
                       kept.data());
      }
    }
    glPopMatrix();

    // 11. Reset of every layer, each unit's coordinate array included. The
    // unit reset last stays selected and the matrix mode at GL_TEXTURE: the
    // next drawing selects both again.
    for (int j = 0; j < layers; ++j) {
      if (units) {
        if (j >= THardwareInfo::max_texture_units) break;
        SelectUnit(j);
      }
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_TEXTURE_CUBE_MAP);
      glDisable(GL_TEXTURE_GEN_S);
      glDisable(GL_TEXTURE_GEN_T);
      glDisable(GL_TEXTURE_GEN_R);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    // 12. Fog back on for the next surface when FX 8 took it away.
    if (fog_on) glEnable(GL_FOG);
  }
  return 0;
}
