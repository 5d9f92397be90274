#pragma once
// Degrees in a radian, in double: the scene's angle conversions all use this
// one value, so they round alike.
inline constexpr double kDegreesPerRadian = 57.295779513082320876798154814105;
