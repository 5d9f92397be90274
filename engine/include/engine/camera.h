#pragma once
// TCamera: an entity through which the world is drawn. It owns a viewport
// on the window, how that viewport is cleared, a projection (perspective or
// orthographic, zoom, near and far range), linear fog and the view matrices
// and view-volume planes of its last frame.
//
// The render loop calls Update once per frame and camera (per pass with
// anti-aliasing); CameraProject, EntityInFrustum and EntityInView answer
// for the state that Update left, i.e. for the frame last drawn.
// Colours are given on a 0..255 scale and stored divided by 255.

#include <memory>

#include "engine/entity.h"
#include "engine/list.h"

class TCamera;
using TCameraPtr = std::shared_ptr<TCamera>;

class TCamera : public TEntity {
 public:
  int vx = 0, vy = 0;  // viewport origin, pixels from the window's left and bottom
  int vwidth = 0, vheight = 0;
  float cls_r = 0.0f, cls_g = 0.0f, cls_b = 0.0f;  // 0..1
  int cls_color = 1;                               // 1: clear the colour buffer
  int cls_zbuffer = 1;                             // 1: clear the depth buffer
  float range_near = 1.0f, range_far = 1000.0f;
  float zoom = 1.0f;  // 1 / tan(half the horizontal field of view)
  int proj_mode = 1;  // 1 perspective, 2 orthographic, other: identity
  int fog_mode = 0;   // above 0: linear fog
  float fog_r = 0.0f, fog_g = 0.0f, fog_b = 0.0f;
  float fog_range_near = 1.0f, fog_range_far = 1000.0f;
  double mod_mat[16] = {};   // modelview of the last Update
  double proj_mat[16] = {};  // projection of the last Update
  int viewport[4] = {};      // viewport of the last Update
  float frustum[6][4] = {};  // planes right, left, bottom, top, far, near

  // Every camera, in render order (by descending order, see EntityListAdd).
  static TList<TCamera> camera_list;
  // Result of the last CameraProject of any camera.
  static float projected_x, projected_y, projected_z;

  // A new camera below `parent` (null: a root) whose viewport is the whole
  // TGlobal::width x TGlobal::height area; class "Camera". Never null.
  static TCameraPtr CreateCamera(TEntity* parent);

  // A copy with every camera setting and copies of the descendants; its
  // matrices stay zero until its first Update.
  TEntityPtr CopyEntity(TEntity* parent) override;
  // Viewport, scissor, clear, fog, projection (jittered in anti-aliased
  // passes) and view; stores the matrices and the view volume. Needs the
  // GL context. Returns 0.
  int Update() override;
  // Frees it as an entity and takes it out of camera_list. Returns 0.
  int FreeEntity() override;
  // Sets the order and moves the camera to its place in camera_list.
  // Returns 0.
  int EntityOrder(int order) override;

  // x, y from the top-left of the graphics area: vy = TGlobal::height -
  // height - y. Returns 0.
  int CameraViewport(int x, int y, int width, int height);
  // Clear colour, 0..255 per channel. Returns 0.
  int CameraClsColor(float red, float green, float blue);
  // Only the value 1 switches a clear on. Returns 0.
  int CameraClsMode(int clear_color, int clear_zbuffer);
  int CameraRange(float near_range, float far_range);  // returns 0
  int CameraZoom(float zoom_value);                    // returns 0
  int CameraProjMode(int mode);                        // returns 0
  // TPick::CameraPick through this camera at window pixel (x, y), y
  // downward: the entity picked, or null.
  TEntityPtr CameraPick(float x, float y) const;
  int CameraFogMode(int mode);                         // returns 0
  // Fog colour, 0..255 per channel. Returns 0.
  int CameraFogColor(float red, float green, float blue);
  int CameraFogRange(float near_range, float far_range);  // returns 0
  // Projects the world point (x, y, z) with the last Update's matrices into
  // projected_x/y (pixels from the viewport's top-left, y down) and
  // projected_z (depth 0..1). A point that cannot be projected (in the eye
  // plane or behind the camera, or no Update yet) gives -vx, vy + vheight
  // and 0. Returns 0.
  int CameraProject(float x, float y, float z);
  static float ProjectedX() { return projected_x; }
  static float ProjectedY() { return projected_y; }
  static float ProjectedZ() { return projected_z; }
  // EntityInFrustum, after refreshing a mesh's bounds. 0 for null.
  float EntityInView(TEntity* entity);
  // Fills `frustum` from the current GL projection and modelview matrices.
  // Returns 0.
  int ExtractFrustum();
  // 0 when the entity's bounding sphere lies wholly behind a plane of the
  // last view volume (touching counts as behind), else its distance from
  // the near plane plus the radius. 0 for null.
  float EntityInFrustum(TEntity* entity);
  // The perspective of the given vertical field of view (degrees), shifted
  // by a sub-pixel offset; loads the projection. Returns 0.
  int accPerspective(float fovy, float aspect, float near_range, float far_range, float pixdx,
                     float pixdy, float eyedx, float eyedy, float focus);
  // Loads the projection of the box (shifted by the sub-pixel and eye
  // offsets) by proj_mode and resets the modelview. Returns 0.
  int accFrustum(float left, float right, float bottom, float top, float near_range,
                 float far_range, float pixdx, float pixdy, float eyedx, float eyedy,
                 float focus);

  // The view-volume planes of a projection and a modelview matrix (column
  // major): what ExtractFrustum does with the GL matrices.
  static void FrustumFromMatrices(const float projection[16], const float modelview[16],
                                  float planes[6][4]);
};
