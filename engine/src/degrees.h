#pragma once
// Trigonometry in degrees, computed in double precision like the rest of the
// engine's angle arithmetic; callers round to float where they store.

#include <cmath>

#include "engine/angle_units.h"

namespace engine_detail {

inline double SinDeg(double a) { return std::sin(a * kDegToRad); }
inline double CosDeg(double a) { return std::cos(a * kDegToRad); }
inline double ACosDeg(double v) { return std::acos(v) * kRadToDeg; }
// atan2 in degrees, within (-180, 180].
inline double ATan2Deg(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

}  // namespace engine_detail
