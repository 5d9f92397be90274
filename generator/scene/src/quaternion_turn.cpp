/*
 * Turns entities by composing rotations as quaternions instead of adding Euler angles.
 * TurnEntityQuat reads the current angles and converts both them and the turn with EulerToQuat. It
 * multiplies them with QuatMultiply, renormalizes the product and converts it back with
 * QuatToEulerAngles before applying it. All angles are in degrees.
 */
#include "generator/quaternion_turn.h"

#include <cmath>

#include "engine/angle_units.h"
#include "engine/commands.h"

namespace {

float SinF(float degrees) { return static_cast<float>(std::sin(degrees / kRadToDeg)); }
float CosF(float degrees) { return static_cast<float>(std::cos(degrees / kRadToDeg)); }
float ATan2F(float a, float b) {
  return static_cast<float>(std::atan2(static_cast<double>(a), static_cast<double>(b)) *
                            kRadToDeg);
}

}  // namespace

// A nonzero add skips the quaternions and simply adds the turn to the angles read with argument 0.
void TurnEntityQuat(TEntity* entity, float pitch, float yaw, float roll, int add) {
  if (!entity) return;
  if (add != 0) {
    RotateEntity(entity, EntityPitch(entity, 0) + pitch, EntityYaw(entity, 0) + yaw,
                 EntityRoll(entity, 0) + roll, 0);
    return;
  }
  const TQuaternion q1 =
      EulerToQuat(EntityPitch(entity, 1), EntityYaw(entity, 1), EntityRoll(entity, 1));
  const TQuaternion q2 = EulerToQuat(pitch, yaw, roll);
  TQuaternion q = QuatMultiply(q1, q2);
  // Renormalizing stops float rounding in the product from reaching the angles read back.
  QuatNormalize(q);
  float p = 0.0f, y = 0.0f, r = 0.0f;
  QuatToEulerAngles(q.x, q.y, q.z, q.w, p, y, r);
  RotateEntity(entity, p, y, r, 0);
}

TQuaternion EulerToQuat(float pitch, float yaw, float roll) {
  // Half angles are used because a quaternion holds the sine and cosine of half the turn. Roll is
  // negated here and again in QuatToEulerAngles, so the two round-trip.
  const float p = pitch / 2.0f, y = yaw / 2.0f, r = -roll / 2.0f;
  const float sp = SinF(p), cp = CosF(p);
  const float sy = SinF(y), cy = CosF(y);
  const float sr = SinF(r), cr = CosF(r);
  TQuaternion q;
  q.w = cr * cp * cy + sr * sp * sy;
  q.x = sr * cp * cy - cr * sp * sy;
  q.y = cr * sp * cy + sr * cp * sy;
  q.z = cr * cp * sy - sr * sp * cy;
  return q;
}

TQuaternion QuatMultiply(const TQuaternion& a, const TQuaternion& b) {
  TQuaternion q;
  q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  q.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
  q.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
  return q;
}

TQuaternion& QuatNormalize(TQuaternion& q) {
  const auto length = static_cast<float>(
      std::sqrt(static_cast<double>(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z)));
  q.w /= length;
  q.x /= length;
  q.y /= length;
  q.z /= length;
  return q;
}

void QuatToEulerAngles(float x, float y, float z, float w, float& pitch, float& yaw, float& roll) {
  constexpr float kEpsilon = 0.00001f;
  // s is the sine of the pitch and c its cosine. c is zeroed near a pitch of ±90 degrees, where
  // yaw and roll cannot be told apart; there yaw becomes 0 and roll takes the whole remaining
  // turn.
  const float s = 2.0f * w * y - 2.0f * x * z;
  const float c2 = 1.0f - s * s;
  const float c =
      std::fabs(c2) > kEpsilon ? static_cast<float>(std::sqrt(static_cast<double>(c2))) : 0.0f;
  float a, b, cc, d;
  if (std::fabs(c) > kEpsilon) {
    a = (2.0f * y * z + 2.0f * w * x) / c;
    b = (1.0f - 2.0f * x * x - 2.0f * y * y) / c;
    cc = (2.0f * x * y + 2.0f * w * z) / c;
    d = (1.0f - 2.0f * y * y - 2.0f * z * z) / c;
  } else {
    a = 2.0f * w * x - 2.0f * y * z;
    b = 1.0f - 2.0f * x * x - 2.0f * z * z;
    cc = 0.0f;
    d = 1.0f;
  }
  // Example: for the identity quaternion (w = 1), s = 0, c = 1, a = cc = 0 and b = d = 1, so all
  // three angles are 0.
  pitch = ATan2F(s, c);
  yaw = ATan2F(cc, d);
  roll = -ATan2F(a, b);
}
