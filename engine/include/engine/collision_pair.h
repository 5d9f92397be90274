#pragma once
// TCollisionPair: one collision rule. Entities of src_type that move are
// tested against the entities of des_type, whose shape col_method gives;
// a contact is answered by `response`. TGlobal::Collisions keeps at most one
// rule per (src_type, des_type) in rule_list (collision_lists.h).

#include <memory>

class TCollisionPair {
 public:
  int src_type = 0;    // collision type of the moving entities
  int des_type = 0;    // collision type of the entities they meet
  int col_method = 0;  // 1 sphere, 2 polygon, 3 box: the target's shape
  int response = 0;    // 1 stop, 2 slide, 3 slide limited to horizontal travel
};

using TCollisionPairPtr = std::shared_ptr<TCollisionPair>;
