#pragma once
// Features scattered over the sphere for the rocky and icy bodies' base
// maps: random points and directions, a bin grid that finds the features
// near a point without looking at all of them, and the two nearest sites of
// a cell pattern. All deterministic for the same seed.

#include <cstdint>
#include <vector>

#include "asset_random.h"
#include "nearest_two.h"
#include "sphere_grid.h"

// A uniformly random point of the unit sphere.
SpherePoint RandomSpherePoint(AssetRandom& random);

// Distance of two points of the unit sphere along the straight chord
// (about the angle in radians for near points).
double ChordDistance(const SpherePoint& a, const SpherePoint& b);

// The dot product of two points taken as vectors.
double Dot(const SpherePoint& a, const SpherePoint& b);

// Items with a centre and a reach (chord distance) on the unit sphere,
// binned by a cube grid over -1..1: Near gives the indices of every item
// whose reach may cover the point, and no others far from it.
class SphereBins {
 public:
  // cells per axis of the cube grid
  explicit SphereBins(int32_t cells);
  void Add(const SpherePoint& centre, double reach, int32_t index);
  const std::vector<int32_t>& Near(const SpherePoint& p) const;

 private:
  int32_t Cell(double v) const;
  int32_t cells_;
  std::vector<std::vector<int32_t>> bins_;
};

// Sites spread over the sphere (a cell pattern): the nearest and second
// nearest site of a point.
class SphereCells {
 public:
  SphereCells(AssetRandom& random, int32_t count);
  using Hit = NearestTwo;  // chord distances
  Hit Nearest(const SpherePoint& p) const;
  int32_t Count() const { return static_cast<int32_t>(sites_.size()); }

 private:
  std::vector<SpherePoint> sites_;
  SphereBins bins_;
};

// p bent by low-frequency noise and pulled back onto the sphere, so lines
// drawn on the result meander.
SpherePoint WarpOnSphere(const SpherePoint& p, double amount, double frequency, int32_t seed);
