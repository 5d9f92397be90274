#pragma once
// Trigonometry in degrees, computed in double precision like the rest of the
// engine's angle arithmetic; callers round to float where they store.

#include <cmath>

namespace engine_detail {

inline constexpr double kDegToRad = 0.017453292519943295769;  // pi / 180
inline constexpr double kRadToDeg = 57.295779513082320877;    // 180 / pi

inline double SinDeg(double a) { return std::sin(a * kDegToRad); }
inline double CosDeg(double a) { return std::cos(a * kDegToRad); }
inline double ACosDeg(double v) { return std::acos(v) * kRadToDeg; }
// atan2 in degrees, within (-180, 180].
inline double ATan2Deg(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

}  // namespace engine_detail
