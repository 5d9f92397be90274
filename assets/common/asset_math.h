#pragma once
// Constants shared by the generators of the build-time data.

#include <numbers>

inline constexpr double kPi = std::numbers::pi;
