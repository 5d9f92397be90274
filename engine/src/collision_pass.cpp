/*
 * Sweeps each entity in a collision type list between its stored old position and its current
 * global position, and resolves contacts with the targets its rules name. ProcessCollisions walks
 * every type list in order and hands each entity to SweepMover. SweepMover builds one sweep and
 * repeats rounds: DetectTargets picks the nearest contact, colSweepRespond applies that rule's
 * response, and RecordImpact stores an impact, until nothing is hit or the response ends the
 * sweep. RecordImpact reads the shared colResult values after colSweepRespond for the same hit.
 * Each sweep ends by storing the entity's global position in old_x/y/z, which is where the next
 * pass starts.
 */
#include "engine/collision_pass.h"

#include <memory>

#include "col_placement.h"
#include "collision/col_results.h"
#include "collision/col_sweep.h"
#include "engine/collision_impact.h"
#include "engine/collision_lists.h"
#include "engine/collision_pair.h"
#include "engine/entity.h"
#include "engine/mesh.h"

using namespace engine_detail;

// False for null; otherwise the stored old position is compared exactly with the global position,
// so any float change counts as movement.
bool EntityMoved(const TEntity* entity) {
  if (!entity) return false;
  return entity->old_x != entity->EntityX(1) || entity->old_y != entity->EntityY(1) ||
         entity->old_z != entity->EntityZ(1);
}

namespace {

// Tests the sweep's current segment against every target of the rules for
// `type`; `nearest`, `method` and `response` name the earliest contact left
// in `hit`.
void DetectTargets(ColSweep& sweep, ColHit& hit, int type, TEntity& mover,
                   TEntityPtr& nearest, int& method, int& response) {
  // Computed once for the mover: one that has not moved since the last pass tests no target at all
  // and gets no contacts.
  const bool moved = EntityMoved(&mover);
  for (const auto& rule : rule_list) {
    if (rule->src_type != type) continue;
    // A rule whose destination type lies outside the list array is ignored rather than indexed.
    if (rule->des_type < 0 || rule->des_type >= kCollisionTypes) continue;
    const auto& targets = type_lists[rule->des_type];
    if (!targets) continue;
    for (const TEntityPtr& target : *targets) {
      // Hidden targets and the mover itself are never tested.
      if (target->Hidden() != 0 || target.get() == &mover || !moved) continue;
      const int rule_method = rule->col_method;
      // Polygon tests need a mesh target; any other method first describes the target's shape to
      // the sweep.
      if (rule_method == kColMethodPolygon && !IsMesh(*target)) continue;
      if (rule_method != kColMethodPolygon) SetTargetShape(sweep, *target);
      const ColMesh* tree = TargetTree(*target);
      // Each true result replaces nearest, method and response together, so all three always come
      // from the same rule and target.
      if (colSweepDetect(sweep, hit, TargetTransform(*target), tree, rule_method)) {
        nearest = target;
        method = rule_method;
        response = rule->response;
      }
    }
  }
}

// Only a polygon contact names a surface and triangle: a sphere or box
// contact leaves in the shared hit what an earlier, farther polygon contact
// put there.
void RecordImpact(TEntity& mover, const TEntityPtr& target, int method) {
  auto impact = std::make_shared<TCollisionImpact>();
  // These read the shared results that SweepMover's colSweepRespond call has just left for this
  // hit.
  impact->x = colResultX();
  impact->y = colResultY();
  impact->z = colResultZ();
  impact->nx = colResultNX();
  impact->ny = colResultNY();
  impact->nz = colResultNZ();
  impact->time = colResultTime();
  impact->ent = target;
  const bool polygon = method == kColMethodPolygon;
  auto* mesh = dynamic_cast<TMesh*>(target.get());
  // surf is null unless the target is a mesh and the method is polygon; tri is 0 for every
  // non-polygon contact.
  impact->surf = mesh && polygon ? mesh->GetSurface(colResultSurface()) : nullptr;
  impact->tri = polygon ? colResultTriangle() : 0;
  // no_collisions and the collision vector are reset together in SweepMover, so the count always
  // equals the number of records.
  ++mover.no_collisions;
  mover.collision.push_back(std::move(impact));
}

void SweepMover(TEntity& mover, int type) {
  // Records are cleared before the hidden check, so a hidden mover ends the pass with zero
  // collisions.
  mover.no_collisions = 0;
  mover.collision.clear();
  if (mover.Hidden() != 0) return;  // keeps its old position

  // Built from the current global position, the stored old position and the entity's radii.
  std::unique_ptr<ColSweep> sweep =
      colSweepNew({mover.EntityX(1), mover.EntityY(1), mover.EntityZ(1)},
                  {mover.old_x, mover.old_y, mover.old_z},
                  {mover.radius_x, mover.radius_y, mover.radius_x});
  for (;;) {
    // A fresh hit per round, so a contact from an earlier round does not carry into the next
    // detect.
    std::unique_ptr<ColHit> hit = colHitNew();
    TEntityPtr nearest;
    int method = 0;
    int response = 0;
    DetectTargets(*sweep, *hit, type, mover, nearest, method, response);
    // No target hit in this round: the sweep is done.
    if (!nearest) break;
    // The response is applied before the impact is recorded, and its result decides whether
    // another round follows.
    const bool go_on = colSweepRespond(*sweep, *hit, response);
    RecordImpact(mover, nearest, method);
    colHitFree(hit);
    if (!go_on) break;
  }
  // The entity is repositioned globally only when finishing returns true; otherwise it stays where
  // it was placed.
  if (colSweepFinish(*sweep)) mover.PositionEntity(colFinalX(), colFinalY(), colFinalZ(), 1);
  colSweepFree(sweep);
  // The current position becomes the old one, so the next pass sweeps only movement made after
  // this point.
  mover.old_x = mover.EntityX(1);
  mover.old_y = mover.EntityY(1);
  mover.old_z = mover.EntityZ(1);
}

}  // namespace

int ProcessCollisions() {
  // Types run in ascending order and each mover is fully resolved before the next, so later movers
  // test against positions already changed in this pass. Null type slots are skipped; the result
  // is always 0.
  for (int type = 0; type < kCollisionTypes; ++type) {
    const auto& movers = type_lists[type];
    if (!movers) continue;
    for (const TEntityPtr& mover : *movers) SweepMover(*mover, type);
  }
  return 0;
}
