#pragma once
// TAnimationKeys: the key frames of one bone. Every array has one entry per
// frame 0..frames; a frame's flags say which of its values are keys (1
// position, 2 scale, 4 rotation).

#include <memory>
#include <vector>

class TAnimationKeys;
using TAnimationKeysPtr = std::shared_ptr<TAnimationKeys>;

class TAnimationKeys {
 public:
  int frames = 0;  // number of the last frame
  std::vector<int> flags = std::vector<int>(1, 0);
  std::vector<float> px = std::vector<float>(1, 0.0f);  // position, z negated
  std::vector<float> py = std::vector<float>(1, 0.0f);
  std::vector<float> pz = std::vector<float>(1, 0.0f);
  std::vector<float> sx = std::vector<float>(1, 0.0f);  // scale
  std::vector<float> sy = std::vector<float>(1, 0.0f);
  std::vector<float> sz = std::vector<float>(1, 0.0f);
  // Rotation quaternion in the engine's form (w and z negated against the
  // model file).
  std::vector<float> qw = std::vector<float>(1, 0.0f);
  std::vector<float> qx = std::vector<float>(1, 0.0f);
  std::vector<float> qy = std::vector<float>(1, 0.0f);
  std::vector<float> qz = std::vector<float>(1, 0.0f);

  // Keys for frames 0..frames, all zero (frames below 0 count as 0).
  static TAnimationKeysPtr Create(int frames);
  // A new object with the same frames and copies of all eleven arrays.
  TAnimationKeysPtr Copy() const;
  // The number of frames every array can answer for: the shortest array's
  // length.
  int Entries() const;
  // 1 when `frame` lies within every array and its flags contain `flag`,
  // else 0.
  int HasKey(long long frame, int flag) const;
};
