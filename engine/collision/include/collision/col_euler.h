#pragma once
// Euler angles to a quaternion in the collision library's convention.

struct ColQuat {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Angles a1, a2, a3 in radians; the half angles -a1/2, a2/2, -a3/2 give
// w = c1 c2 c3 - s1 s2 s3, x = s1 c2 c3 - c1 s2 s3, y = c1 s2 c3 + s1 c2 s3,
// z = c1 c2 s3 + s1 s2 c3. Never fails.
ColQuat colEulerToQuat(float a1, float a2, float a3);
