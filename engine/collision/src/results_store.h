#pragma once
// The library's one set of result values, written by the queries and read
// through the getters of collision/col_results.h.

#include "collision/col_records.h"

namespace colresults {

struct Results {
  ColVector point;
  ColVector normal;
  float time = 0.0f;
  int surface = 0;
  int triangle = 0;
  ColVector final_position;
};

Results& Store();

}  // namespace colresults
