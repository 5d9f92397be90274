#pragma once
// The two nearest of a run of distances, as cell patterns need them: the
// nearest site's index and distance and the second distance (the gap
// between the two marks the cell borders).

#include <cstdint>

struct NearestTwo {
  double first = 9.0, second = 9.0;  // farther than any two points of the unit square or sphere
  int32_t index = 0;

  // Takes site k at distance d into account.
  void Offer(double d, int32_t k) {
    if (d < first) {
      second = first;
      first = d;
      index = k;
    } else if (d < second) {
      second = d;
    }
  }
};
