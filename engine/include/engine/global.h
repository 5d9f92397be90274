#pragma once
// TGlobal: the engine's world state and world functions (all static).
// InitEngine: prepares the engine once per run.
//
// Order of use: InitEngine; then Graphics3D, or (TGlobal::width and
// TGlobal::height set, an own OpenGL context current) GraphicsInit; then
// entities may be made and the frame loop may run.

#include <memory>
#include <string>

#include "engine/list.h"

namespace platform {
class GraphicsWindow;
}
class TCamera;
class TMesh;

// Prepares the engine's lists and tables. Must run before any other engine
// operation; later calls do nothing.
void InitEngine();

class TGlobal {
 public:
  static int width, height;  // size of the 3D graphics in pixels
  static int mode, depth, rate;
  static float ambient_r, ambient_g, ambient_b;  // 0..1, default 0.5
  static int vbo_enabled;                        // 1 when meshes may use vertex buffer objects
  static int aa_enabled;
  static int aa_passes;
  static int aa_pass;
  static float jitter[16][2];  // sub-pixel offset (x, y) of each pass

  // 1 when GraphicsInit found the GL_COLOR matrix stack usable and pushed
  // it; the 2D switch pops and pushes that stack only then.
  static int color_matrix_stack;
  // The window Graphics3D opened (null before, or when a program brought
  // its own context).
  static std::shared_ptr<platform::GraphicsWindow> window;
  // Whether Graphics3D shows its window (tests open it hidden). Default true.
  static bool window_visible;
  // The text of the last set-up failure; "" when there was none.
  static std::string last_error;

  // Opens a window of width x height (depth 0 for modes other than 0 and 1,
  // 16 for a depth of 0 in modes 0 and 1; a non-zero depth takes over the
  // screen), pacing flips at `rate`, with buffer flags (-1: back, depth and
  // accumulation buffers, 42), then GraphicsInit. Returns 0; -1 with a
  // message on standard error (signed with the program's name) and in
  // last_error when the window cannot open or the set-up fails.
  static int Graphics3D(int width, int height, int depth, int mode, int rate, int flags);
  // Chooses the accumulation passes: 0 off (pass count kept), 1 or 2 two
  // passes, 3 4 5 6 8 9 12 16 that many; any other value off with 0 passes.
  // A listed count on a current context without an accumulation buffer
  // leaves anti-aliasing off (as 0 does). Returns 0.
  static int AntiAlias(int samples);
  // Front faces as lines (non-zero) or filled (0). Returns 0.
  static int Wireframe(int enable);
  // Ambient light on a 0..255 scale, stored divided by 255. Returns 0.
  static int AmbientLight(float red, float green, float blue);

  // Collision rules: drops every rule of rule_list. Returns 0.
  static int ClearCollisions();
  // Adds the rule for (source type, destination type), or changes the method
  // (1 sphere, 2 polygon, 3 box) and response (1 stop, 2 slide, 3 slide
  // limited to horizontal travel) of the rule already there, keeping its
  // place. Values are stored unchecked; a type outside 0..99 matches no
  // entity. Returns 0.
  static int Collisions(int source_type, int destination_type, int method, int response);
  // entities non-zero: frees every entity (in entity_list order), the
  // collision rules, pickable_list and the picked entity and surface.
  // textures non-zero: frees every texture of TTexture::texture_list.
  // brushes is ignored. Returns 0.
  static int ClearWorld(int entities, int brushes, int textures);
  // Advances the world one frame: the collision pass (collision_pass.h),
  // then one animation step of every animated entity at `speed` (1 = the
  // entity's own speed). Returns 0.
  static int UpdateWorld(float speed);
  // The animation step of UpdateWorld. Returns 0.
  static int UpdateEntityAnims(float speed);

  // Draws one frame of the world: every camera of camera_list that is not
  // hidden, in list order (anti-aliased when AntiAlias switched it on and
  // the context has an accumulation buffer). Never flips. Returns 0.
  static int RenderWorld();
  // The anti-aliased frame: aa_passes jittered passes of every camera
  // averaged in the accumulation buffer over the whole window. Returns 0.
  static int RenderWorldAA();
  // Draws the world through one camera: its Update, the lights, then the
  // visible meshes in render order. Nothing for null. Returns 0.
  static int RenderCamera(TCamera* camera);
  // fade_alpha of the mesh from its distance to the camera: 0 up to
  // fade_near, rising linearly to 1 at fade_far. Nothing for null. Returns 0.
  static int AutoFade(TCamera* camera, TMesh* mesh);
  // Puts the current OpenGL context into the engine's 3D state: the default
  // texture filter ("", 9), GLEW, the hardware report, the buffer switch,
  // the saved 2D state on the attribute and matrix stacks, the enabled
  // states, light model, depth and alpha functions. Returns 0; -1 with a
  // message on standard error and in last_error when no context is current
  // (nothing is done on GL then) or GLEW fails (buffer objects stay off).
  static int GraphicsInit();
  // Enables lighting, depth test, fog, face culling, scissor test and
  // normalising, and the vertex, colour and normal arrays. Returns 0.
  static int EnableStates();
  // Inserts the mesh into a render list (front drawn first): background
  // layers (order > 0) by descending order, solid meshes, transparent
  // meshes far to near by alpha_order, overlay layers (order < 0) by
  // descending order. Nothing for null. Returns 0.
  static int RenderListAdd(TMesh* mesh, TList<TMesh>& list);
  // The per-frame update of every sprite in the render list for this
  // camera. Returns 0.
  static int UpdateSprites(TCamera* camera, TList<TMesh>& list);

 private:
  static void ReportError(const std::string& message);
};
