#include "engine/light.h"

#include "engine/gl.h"

TList<TLight> TLight::light_list;
int TLight::light_count = 0;
int TLight::light_limit = 8;
int TLight::light_numbers[8] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                                GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};
int TLight::light_counter = 0;

namespace {

// The settings that belong to a light of this type, sent to GL light n.
// Sent at every Update as well as at creation: the round-robin numbering
// may hand a light a GL light that another light set up before.
void SendTypeSettings(GLenum n, int light_type) {
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(n, GL_SPECULAR, specular);
  if (light_type > 1) glLightf(n, GL_QUADRATIC_ATTENUATION, 0.0f);
  if (light_type == 3) glLightf(n, GL_SPOT_EXPONENT, 10.0f);
}

}  // namespace

TLightPtr TLight::CreateLight(int type, TEntity* parent) {
  auto light = std::make_shared<TLight>();
  light->light_type = type;
  light->class_name = "Light";
  if (light_count >= light_limit) return nullptr;

  ++light_count;
  const GLenum n = static_cast<GLenum>(light_numbers[light_count - 1]);
  glEnable(n);
  SendTypeSettings(n, type);

  light_list.AddLast(light);
  light->AddParent(parent);
  light->EntityListAdd(entity_list);
  if (TEntityPtr p = light->parent.lock()) {
    light->mat.Overwrite(p->mat);
    light->UpdateMat(0);
  } else {
    light->UpdateMat(1);
  }
  return light;
}

TEntityPtr TLight::CopyEntity(TEntity* parent_entity) {
  // A copy is a light like any other: it takes a GL light in the round
  // robin, so it must count, and a ninth must not exist.
  if (light_count >= light_limit) return nullptr;
  auto copy = std::make_shared<TLight>();
  CopyCommon(*copy, parent_entity);
  ++light_count;
  light_list.AddLast(copy);
  copy->light_type = light_type;
  copy->range = range;
  copy->red = red;
  copy->green = green;
  copy->blue = blue;
  copy->inner_ang = inner_ang;
  copy->outer_ang = outer_ang;
  return copy;
}

int TLight::Update() {
  ++light_counter;
  if (light_counter > light_count) light_counter = 1;
  const GLenum n = static_cast<GLenum>(light_numbers[light_counter - 1]);

  if (Hidden() == 1) {
    glDisable(n);
    return 0;
  }
  glEnable(n);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(&mat.grid[0][0]);

  const GLfloat directional[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat positional[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(n, GL_POSITION, light_type <= 1 ? directional : positional);
  const GLfloat diffuse[4] = {red, green, blue, 1.0f};
  glLightfv(n, GL_DIFFUSE, diffuse);
  SendTypeSettings(n, light_type);
  if (light_type > 1) glLightf(n, GL_LINEAR_ATTENUATION, range);
  if (light_type == 3) {
    const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};
    glLightfv(n, GL_SPOT_DIRECTION, direction);
    glLightf(n, GL_SPOT_CUTOFF, outer_ang);
  } else {
    // Point and directional lights shine all round, also on a GL light that
    // a spot light used before.
    glLightf(n, GL_SPOT_CUTOFF, 180.0f);
  }

  glPopMatrix();
  return 0;
}

int TLight::FreeEntity() {
  TEntityPtr self = weak_from_this().lock();
  TEntity::FreeEntity();
  // Only a light still in the list gives up its GL light: freeing twice
  // must not take a GL light from one that is still in use.
  if (light_list.Remove(this) > 0 && light_count > 0) {
    --light_count;
    glDisable(static_cast<GLenum>(light_numbers[light_count]));
  }
  return 0;
}

int TLight::LightRange(float light_range) {
  range = 1.0f / light_range;
  return 0;
}

int TLight::LightColor(float r, float g, float b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  return 0;
}

int TLight::LightConeAngles(float inner, float outer) {
  inner_ang = inner / 2.0f;
  outer_ang = outer / 2.0f;
  return 0;
}
