/*
 * Pairs each base-map family's file name with the function that generates it.
 */
#include "body_maps.h"

std::vector<std::pair<const char*, platform::BankPtr (*)(int32_t, int32_t)>> BodyMapFamilies() {
  return {{"craters", CreateCraterMap}, {"basins", CreateBasinMap}, {"dunes", CreateDuneMap},
          {"rifts", CreateRiftMap},     {"lanes", CreateLaneMap},   {"polygons", CreatePolygonMap}};
}
