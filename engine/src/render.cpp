// The render loop: cameras in order, lights, the visible meshes sorted into
// a render list, and the accumulation-buffer anti-aliasing.

#include "engine/camera.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/sprite.h"
#include "platform/numeric.h"

namespace {

bool HasAccumBuffer() {
  GLint bits = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
  return bits > 0;
}

// Runs an accumulation-buffer operation over the whole window: the scissor
// box still holds the last camera's viewport, which would limit it.
template <class Op>
void WholeWindow(Op op) {
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  if (scissor) glDisable(GL_SCISSOR_TEST);
  op();
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void RenderVisibleCameras() {
  for (const TCameraPtr& camera : TCamera::camera_list) {
    if (camera->Hidden() == 1) continue;
    TGlobal::RenderCamera(camera.get());
  }
}

}  // namespace

int TGlobal::RenderWorld() {
  if (aa_enabled != 0) {
    if (aa_passes > 0 && HasAccumBuffer()) return RenderWorldAA();
    // Without an accumulation buffer the passes cannot be averaged: draw the
    // plain frame, without any pass's jitter.
    const int enabled = aa_enabled;
    aa_enabled = 0;
    RenderVisibleCameras();
    aa_enabled = enabled;
    return 0;
  }
  RenderVisibleCameras();
  return 0;
}

int TGlobal::RenderWorldAA() {
  WholeWindow([] { glClear(GL_ACCUM_BUFFER_BIT); });
  const int n = aa_passes;
  for (aa_pass = 0; aa_pass < n; ++aa_pass) {
    RenderVisibleCameras();
    WholeWindow([n] { glAccum(GL_ACCUM, 1.0f / static_cast<float>(n)); });
  }
  aa_pass = 0;
  WholeWindow([] { glAccum(GL_RETURN, 1.0f); });
  glFlush();
  return 0;
}

int TGlobal::RenderCamera(TCamera* camera) {
  if (!camera) return 0;
  camera->Update();
  for (const TLightPtr& light : TLight::light_list) light->Update();

  TList<TMesh> render_list;
  for (const TEntityPtr& entity : TEntity::entity_list) {
    auto* mesh = dynamic_cast<TMesh*>(entity.get());
    if (!mesh) continue;
    if (mesh->Hidden() == 1 || !mesh->brush || mesh->brush->alpha == 0.0f) continue;
    mesh->GetBounds();
    int visible = 1;
    if ((mesh->brush->fx & 16) == 0) {
      // Truncated: a mesh reaching less than one unit beyond the near plane
      // is not drawn.
      visible = platform::TruncToInt(camera->EntityInFrustum(mesh));
    }
    if (visible == 0) continue;
    if (mesh->auto_fade == 1) AutoFade(camera, mesh);
    mesh->alpha_order = mesh->Alpha() != 0 ? camera->EntityDistanceSquared(mesh) : 0.0f;
    RenderListAdd(mesh, render_list);
  }

  UpdateSprites(camera, render_list);
  for (const TMeshPtr& mesh : render_list) mesh->Update();
  return 0;
}

int TGlobal::AutoFade(TCamera* camera, TMesh* mesh) {
  if (!camera || !mesh) return 0;
  const float d = camera->EntityDistance(mesh);
  if (d > mesh->fade_near && d < mesh->fade_far) {
    mesh->fade_alpha = (d - mesh->fade_near) / (mesh->fade_far - mesh->fade_near);
  } else if (d <= mesh->fade_near) {
    mesh->fade_alpha = 0.0f;
  } else if (d >= mesh->fade_far) {
    mesh->fade_alpha = 1.0f;
  }
  return 0;
}

int TGlobal::RenderListAdd(TMesh* mesh, TList<TMesh>& list) {
  if (!mesh) return 0;
  auto value = std::static_pointer_cast<TMesh>(mesh->shared_from_this());
  const int k = mesh->order;
  const float a = mesh->alpha_order;

  if (k > 0 || (k == 0 && a <= 0.0f)) {
    // Background layers and solid meshes: from the front.
    for (auto link = list.FirstLink(); link; link = link->NextLink()) {
      const int o = link->Value()->order;
      if (k > 0 ? o <= k : o <= 0) {
        list.InsertBefore(link.get(), value);
        return 0;
      }
    }
    list.AddLast(value);
    return 0;
  }

  // Overlay layers and transparent meshes: from the back.
  for (TLink<TMesh>* link = list.LastLink(); link; link = link->PrevLink()) {
    const TMesh& other = *link->Value();
    bool after;
    if (k < 0) {
      after = other.order >= k;
    } else {
      after = other.order >= 0 && (other.alpha_order >= a || other.alpha_order == 0.0f);
    }
    if (after) {
      list.InsertAfter(link, value);
      return 0;
    }
  }
  list.AddFirst(value);
  return 0;
}

int TGlobal::UpdateSprites(TCamera* camera, TList<TMesh>& list) {
  for (const TMeshPtr& mesh : list) {
    if (auto* sprite = dynamic_cast<TSprite*>(mesh.get())) sprite->UpdateSprite(camera);
  }
  return 0;
}
