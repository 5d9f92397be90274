#pragma once
// Turning an entity through quaternions, so that a turn composes with the
// entity's current orientation instead of adding Euler angles: the star
// field's placement and the viewers' camera orbit use it.

#include "engine/entity.h"
#include "engine/quaternion.h"

// add <> 0: RotateEntity to the parent-relative angles plus the turn.
// add = 0: the entity's global orientation times the turn (pitch, yaw, roll
// in degrees), normalised and set as its parent-relative angles (the two
// agree for a root entity or one below an unrotated parent). Nothing for a
// null entity.
void TurnEntityQuat(TEntity* entity, float pitch, float yaw, float roll, int add);

// The quaternion of Euler angles in degrees (roll negated toward the
// engine's convention), sines and cosines in single precision.
TQuaternion EulerToQuat(float pitch, float yaw, float roll);
// The Hamilton product a * b.
TQuaternion QuatMultiply(const TQuaternion& a, const TQuaternion& b);
// Divides q by its length in place and returns it. A zero quaternion gives
// NaN components.
TQuaternion& QuatNormalize(TQuaternion& q);
// Euler angles in degrees of the unit quaternion (x, y, z, w); near pitch
// +-90 (gimbal lock) yaw is 0 and the roll takes the whole turn about the
// view axis.
void QuatToEulerAngles(float x, float y, float z, float w, float& pitch, float& yaw, float& roll);
