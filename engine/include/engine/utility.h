#pragma once
// TUtility: a smoothing step for values that follow a target.

class TUtility {
 public:
  // current + (target - current) x rate: rate 1 reaches the target, 0 stays.
  static float UpdateValue(float current, float target, float rate) {
    return current + (target - current) * rate;
  }
};
