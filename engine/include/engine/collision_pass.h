#pragma once
// The per-frame collision pass that TGlobal::UpdateWorld runs first.
//
// For each collision type 0 .. 99 in increasing order, each entity of that
// type (the mover, in the order it joined the type) that is shown and has
// moved since the last pass is swept from its old position (old_x, old_y,
// old_z) to its current world position as an ellipsoid with radii
// (radius_x, radius_y, radius_x). It meets the shown entities of the
// destination types of the rules for its type (rules in the order added,
// targets in type-list order), each by the rule's method; the earliest
// contact is answered by that rule's response, up to ten times. Each
// contact is recorded as an impact of the mover, the mover is placed where
// the sweep ends, and its old position becomes its world position.
// Movers are handled one after the other: later movers meet earlier ones at
// their corrected places.

class TEntity;

// Runs the pass over every collision type. Returns 0.
int ProcessCollisions();

// True when the entity's world position differs from its old position in
// any coordinate (compared exactly); false for null.
bool EntityMoved(const TEntity* entity);
