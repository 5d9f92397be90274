/*
 * One function-local Results record holds every query result; the collision sources write it
 * through Store() and each getter here reads one field of it, so a value stays until the next
 * query overwrites it.
 */
#include "collision/col_results.h"

#include "results_store.h"

namespace colresults {

Results& Store() {
  static Results results;
  return results;
}

}  // namespace colresults

using colresults::Store;

// The final position is written only by colSweepFinish; point, normal, time, surface and triangle
// are written by the detect and pick calls.
float colFinalX() { return Store().final_position.x; }
float colFinalY() { return Store().final_position.y; }
float colFinalZ() { return Store().final_position.z; }
float colResultX() { return Store().point.x; }
float colResultY() { return Store().point.y; }
float colResultZ() { return Store().point.z; }
float colResultNX() { return Store().normal.x; }
float colResultNY() { return Store().normal.y; }
float colResultNZ() { return Store().normal.z; }
float colResultTime() { return Store().time; }
int colResultSurface() { return Store().surface; }
int colResultTriangle() { return Store().triangle; }
