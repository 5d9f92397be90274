// TGlobal's world update, clearing and collision rules.

#include <vector>

#include "engine/collision_lists.h"
#include "engine/collision_pair.h"
#include "engine/collision_pass.h"
#include "engine/entity.h"
#include "engine/global.h"
#include "engine/pick.h"
#include "engine/texture.h"

int TGlobal::ClearCollisions() {
  rule_list.Clear();
  return 0;
}

int TGlobal::Collisions(int source_type, int destination_type, int method, int response) {
  // A rule is keyed by its ordered pair of types, so (1, 2) and (2, 1) are different rules.
  // Calling again with the same pair overwrites that rule's method and response and adds no
  // duplicate.
  for (const TCollisionPairPtr& rule : rule_list) {
    if (rule->src_type == source_type && rule->des_type == destination_type) {
      rule->col_method = method;
      rule->response = response;
      return 0;
    }
  }
  auto rule = std::make_shared<TCollisionPair>();
  rule->src_type = source_type;
  rule->des_type = destination_type;
  rule->col_method = method;
  rule->response = response;
  rule_list.AddLast(rule);
  return 0;
}

int TGlobal::ClearWorld(int entities, int /*brushes*/, int textures) {
  if (entities != 0) {
    // A child freed with its parent has left the list already and is
    // passed over by the walk.
    for (const TEntityPtr& e : TEntity::entity_list) e->FreeEntity();
    // Along with the entities, the collision rules, the pickable list and the last pick result are
    // dropped, so no pick refers to a freed entity.
    ClearCollisions();
    pickable_list.Clear();
    TPick::pick_entity = nullptr;
    TPick::pick_surface = nullptr;
  }
  if (textures != 0) {
    // Each FreeTexture removes its own texture from texture_list while this walk runs over that
    // list.
    for (const TTexturePtr& t : TTexture::texture_list) t->FreeTexture();
  }
  return 0;
}

int TGlobal::UpdateWorld(float speed) {
  // Each update resolves collisions first and only then steps the animations.
  ProcessCollisions();
  UpdateEntityAnims(speed);
  return 0;
}
