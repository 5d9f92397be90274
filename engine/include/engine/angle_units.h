#pragma once
// Radians in a degree and degrees in a radian, in double: every angle
// conversion of the engine and the planet's scene uses these two, so they
// all round alike.

inline constexpr double kDegToRad = 0.017453292519943295769;  // pi / 180
inline constexpr double kRadToDeg = 57.295779513082320877;    // 180 / pi
