/*
 * Cameras set the viewport, clearing, fog and projection in Update. Update then records the
 * model-view and projection matrices, the viewport and the six frustum planes. Culling and
 * CameraProject work from those records until the next Update, so a camera never updated projects
 * nothing. The setters only store values, which take effect at that next Update. Creation puts
 * each camera in both entity_list and camera_list. CameraProject writes its result to static
 * fields that all cameras share, so the next call overwrites them.
 */
#include "engine/camera.h"

#include <cmath>

#include "degrees.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/pick.h"
#include "platform/numeric.h"

using namespace engine_detail;

// The cameras created or copied here; FreeEntity takes them out again.
TList<TCamera> TCamera::camera_list;
// The screen position found by the latest CameraProject of any camera.
float TCamera::projected_x = 0.0f;
float TCamera::projected_y = 0.0f;
float TCamera::projected_z = 0.0f;

// ---- creation, copy, freeing -------------------------------------------

TCameraPtr TCamera::CreateCamera(TEntity* parent) {
  auto camera = std::make_shared<TCamera>();
  // A new camera covers the whole window, TGlobal::width by TGlobal::height.
  camera->CameraViewport(0, 0, TGlobal::width, TGlobal::height);
  camera->class_name = "Camera";
  camera->AddParent(parent);
  camera->EntityListAdd(entity_list);
  camera->EntityListAdd(camera_list);
  if (TEntityPtr p = camera->parent.lock()) {
    camera->mat.Overwrite(p->mat);
    camera->UpdateMat(0);
  } else {
    camera->UpdateMat(1);
  }
  return camera;
}

TEntityPtr TCamera::CopyEntity(TEntity* parent_entity) {
  auto copy = std::make_shared<TCamera>();
  CopyCommon(*copy, parent_entity);
  copy->EntityListAdd(camera_list);
  copy->vx = vx;
  copy->vy = vy;
  copy->vwidth = vwidth;
  copy->vheight = vheight;
  copy->cls_r = cls_r;
  copy->cls_g = cls_g;
  copy->cls_b = cls_b;
  copy->cls_color = cls_color;
  copy->cls_zbuffer = cls_zbuffer;
  copy->range_near = range_near;
  copy->range_far = range_far;
  copy->zoom = zoom;
  copy->proj_mode = proj_mode;
  copy->fog_mode = fog_mode;
  copy->fog_r = fog_r;
  copy->fog_g = fog_g;
  copy->fog_b = fog_b;
  copy->fog_range_near = fog_range_near;
  copy->fog_range_far = fog_range_far;
  return copy;
}

int TCamera::FreeEntity() {
  // Holding self keeps the object alive until the function returns, even if the lists held its
  // last references.
  TEntityPtr self = weak_from_this().lock();
  TEntity::FreeEntity();
  camera_list.Remove(this);
  return 0;
}

int TCamera::EntityOrder(int new_order) {
  order = new_order;
  TEntityPtr self = weak_from_this().lock();
  // A freed camera stays out of the list.
  if (camera_list.Remove(this) > 0) EntityListAdd(camera_list);
  return 0;
}

// ---- settings ----------------------------------------------------------

int TCamera::CameraViewport(int x, int y, int width, int height) {
  // x is kept as given. y is turned from a top-based row into OpenGL's bottom-based one: window
  // height 600, height 200 and y 50 give vy 350.
  vx = x;
  // 32-bit wrapping, as the engine's int arithmetic is everywhere.
  vy = platform::WrapAdd(platform::WrapAdd(TGlobal::height, platform::WrapMul(height, -1)),
                         platform::WrapMul(y, -1));
  vwidth = width;
  vheight = height;
  return 0;
}

// Takes 0..255 components and stores them as 0..1.
int TCamera::CameraClsColor(float red, float green, float blue) {
  cls_r = red / 255.0f;
  cls_g = green / 255.0f;
  cls_b = blue / 255.0f;
  return 0;
}

// Update clears only on the value 1 exactly, so any other value skips that clear.
int TCamera::CameraClsMode(int clear_color, int clear_zbuffer) {
  cls_color = clear_color;
  cls_zbuffer = clear_zbuffer;
  return 0;
}

int TCamera::CameraRange(float near_range, float far_range) {
  range_near = near_range;
  range_far = far_range;
  return 0;
}

int TCamera::CameraZoom(float zoom_value) {
  zoom = zoom_value;
  return 0;
}

int TCamera::CameraProjMode(int mode) {
  proj_mode = mode;
  return 0;
}

int TCamera::CameraFogMode(int mode) {
  fog_mode = mode;
  return 0;
}

int TCamera::CameraFogColor(float red, float green, float blue) {
  fog_r = red / 255.0f;
  fog_g = green / 255.0f;
  fog_b = blue / 255.0f;
  return 0;
}

int TCamera::CameraFogRange(float near_range, float far_range) {
  fog_range_near = near_range;
  fog_range_far = far_range;
  return 0;
}

// ---- per-frame set-up --------------------------------------------------

int TCamera::Update() {
  glViewport(vx, vy, vwidth, vheight);
  glScissor(vx, vy, vwidth, vheight);

  glClearColor(cls_r, cls_g, cls_b, 1.0f);
  // glClear obeys the depth mask, so the mask is switched on first, and it stays on afterwards. A
  // mask left off by earlier drawing would otherwise skip the depth clear.
  if (cls_color == 1 && cls_zbuffer == 1) {
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cls_color == 1) {
    glClear(GL_COLOR_BUFFER_BIT);
  } else if (cls_zbuffer == 1) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // Any positive fog_mode gives linear fog between the two fog ranges.
  if (fog_mode > 0) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, fog_range_near);
    glFogf(GL_FOG_END, fog_range_far);
    const GLfloat colour[4] = {fog_r, fog_g, fog_b, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
  } else {
    glDisable(GL_FOG);
  }

  const float aspect = static_cast<float>(vwidth) / static_cast<float>(vheight);
  float jx = 0.0f, jy = 0.0f;
  // During antialiasing passes the projection is shifted by that pass's entry of the 16-entry
  // jitter table; otherwise there is no shift.
  if (TGlobal::aa_enabled == 1 && TGlobal::aa_pass >= 0 && TGlobal::aa_pass < 16) {
    jx = TGlobal::jitter[TGlobal::aa_pass][0];
    jy = TGlobal::jitter[TGlobal::aa_pass][1];
  }
  // zoom is the inverse tangent of half the horizontal view. With zoom 1 and aspect 4/3, fovy = 2
  // atan(0.75), about 73.7 degrees, which makes the horizontal view 90 degrees.
  const float fovy = static_cast<float>(2.0 * std::atan(1.0f / (zoom * aspect)) * kRadToDeg);
  accPerspective(fovy, aspect, range_near, range_far, jx, jy, 0.0f, 0.0f, 1.0f);

  // The view matrix is the inverse of the camera's global matrix, and it replaces the model-view
  // that accFrustum left.
  const TMatrix view = mat.Inverse();
  glLoadMatrixf(&view.grid[0][0]);

  // These copies feed CameraProject; the frustum planes come from the same two matrices, read back
  // as floats.
  glGetDoublev(GL_MODELVIEW_MATRIX, mod_mat);
  glGetDoublev(GL_PROJECTION_MATRIX, proj_mat);
  glGetIntegerv(GL_VIEWPORT, viewport);
  ExtractFrustum();
  return 0;
}

int TCamera::accPerspective(float fovy, float aspect, float near_range, float far_range,
                            float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
  const float half = fovy / 2.0f;
  // near / cot(half) is near * tan(half): fovy 90 and near 1 give top 1, and right then equals
  // aspect.
  const float top = static_cast<float>(near_range / (CosDeg(half) / SinDeg(half)));
  const float bottom = -top;
  const float right = top * aspect;
  const float left = -right;
  return accFrustum(left, right, bottom, top, near_range, far_range, pixdx, pixdy, eyedx, eyedy,
                    focus);
}

int TCamera::accFrustum(float left, float right, float bottom, float top, float near_range,
                        float far_range, float pixdx, float pixdy, float eyedx, float eyedy,
                        float focus) {
  // One pixel at the near plane is (right-left)/vwidth wide, so pixdx moves the view by that many
  // pixels. The eye offset is scaled by near/focus.
  const float dx = -(pixdx * (right - left) / static_cast<float>(vwidth) + eyedx * near_range / focus);
  const float dy =
      -(pixdy * (top - bottom) / static_cast<float>(vheight) + eyedy * near_range / focus);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // proj_mode 1 is perspective and 2 is orthographic with the same extents; any other value leaves
  // the identity projection.
  if (proj_mode == 1) {
    glFrustum(left + dx, right + dx, bottom + dy, top + dy, near_range, far_range);
  } else if (proj_mode == 2) {
    glOrtho(left + dx, right + dx, bottom + dy, top + dy, near_range, far_range);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(-eyedx, -eyedy, 0.0f);
  return 0;
}

// ---- view volume -------------------------------------------------------

void TCamera::FrustumFromMatrices(const float p[16], const float m[16], float planes[6][4]) {
  // Clip holds the projection times the model-view. Each plane is the w row plus or minus the x, y
  // or z row, in the order right, left, bottom, top, far, near. Each plane is then scaled to a
  // unit normal, so plane values are distances.
  float clip[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      clip[4 * i + j] = m[4 * i + 0] * p[j] + m[4 * i + 1] * p[4 + j] + m[4 * i + 2] * p[8 + j] +
                        m[4 * i + 3] * p[12 + j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    planes[0][i] = clip[4 * i + 3] - clip[4 * i + 0];
    planes[1][i] = clip[4 * i + 3] + clip[4 * i + 0];
    planes[2][i] = clip[4 * i + 3] + clip[4 * i + 1];
    planes[3][i] = clip[4 * i + 3] - clip[4 * i + 1];
    planes[4][i] = clip[4 * i + 3] - clip[4 * i + 2];
    planes[5][i] = clip[4 * i + 3] + clip[4 * i + 2];
  }
  for (int k = 0; k < 6; ++k) {
    const float len = std::sqrt(planes[k][0] * planes[k][0] + planes[k][1] * planes[k][1] +
                                planes[k][2] * planes[k][2]);
    // A degenerate projection gives a plane without a normal: keep it
    // unscaled rather than dividing by zero.
    if (len == 0.0f) continue;
    for (int i = 0; i < 4; ++i) planes[k][i] /= len;
  }
}

int TCamera::ExtractFrustum() {
  float p[16], m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  FrustumFromMatrices(p, m, frustum);
  return 0;
}

// Tests a sphere around the entity. It returns 0 when the sphere lies wholly outside any plane.
// Otherwise it returns the near plane's distance plus the radius, which grows the farther the
// entity lies in front.
float TCamera::EntityInFrustum(TEntity* entity) {
  if (!entity) return 0.0f;
  float x = entity->EntityX(1);
  float y = entity->EntityY(1);
  float z = entity->EntityZ(1);
  float radius = std::fabs(entity->cull_radius);

  if (auto* mesh = dynamic_cast<TMesh*>(entity)) {
    // For a mesh the centre is the middle of its bounds taken to world space, and the radius is
    // scaled by the largest global scale: scales 2, 3 and 1 give factor 3.
    TFormPoint(mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f,
               mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f,
               mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f, mesh, nullptr);
    x = TFormedX();
    y = TFormedY();
    z = TFormedZ();
    const float gx = entity->EntityScaleX(1);
    const float gy = entity->EntityScaleY(1);
    const float gz = entity->EntityScaleZ(1);
    float factor = gz;
    if (gx >= gy && gx >= gz) {
      factor = gx;
    } else if (gy >= gx && gy >= gz) {
      factor = gy;
    }
    radius = std::fabs(radius * factor);
  }

  float d = 0.0f;
  for (int k = 0; k < 6; ++k) {
    // z enters negated, as in CameraProject, to match the frame OpenGL's matrices use.
    d = frustum[k][0] * x + frustum[k][1] * y + frustum[k][2] * -z + frustum[k][3];
    // The sphere is culled only when its centre is at least radius behind the plane: radius 2 at
    // distance -2 is out, while -1.9 stays in.
    if (d <= -radius) return 0.0f;
  }
  return d + radius;
}

float TCamera::EntityInView(TEntity* entity) {
  if (!entity) return 0.0f;
  // The mesh bounds are refreshed before the test; EntityInFrustum on its own uses whatever bounds
  // are already stored.
  if (auto* mesh = dynamic_cast<TMesh*>(entity)) mesh->GetBounds();
  return EntityInFrustum(entity);
}

// ---- projection of points ----------------------------------------------

int TCamera::CameraProject(float x, float y, float z) {
  const double ox = x, oy = y, oz = -static_cast<double>(z);
  // Clip-space w of the point: zero in the eye plane, negative behind the
  // camera, where the perspective divide would mirror the point onto the
  // screen. Both count as not projectable (as does a camera never updated,
  // whose matrices are zero).
  double eye[4];
  for (int r = 0; r < 4; ++r) {
    eye[r] = mod_mat[r] * ox + mod_mat[4 + r] * oy + mod_mat[8 + r] * oz + mod_mat[12 + r];
  }
  const double w = proj_mat[3] * eye[0] + proj_mat[7] * eye[1] + proj_mat[11] * eye[2] +
                   proj_mat[15] * eye[3];
  GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
  // A failing gluProject also gives zeros.
  if (!(w > 0.0) || gluProject(ox, oy, oz, mod_mat, proj_mat, viewport, &wx, &wy, &wz) != GL_TRUE) {
    wx = wy = wz = 0.0;
  }
  // The results are relative to the viewport's top-left corner. y counts down from the viewport's
  // top, vy + vheight: with vy 350, vheight 200 and wy 450, projected_y is 100.
  projected_x = static_cast<float>(wx - vx);
  projected_y = static_cast<float>(platform::WrapAdd(vy, vheight) - wy);
  projected_z = static_cast<float>(wz);
  return 0;
}

TEntityPtr TCamera::CameraPick(float x, float y) const { return TPick::CameraPick(this, x, y); }
