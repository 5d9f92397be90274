/*
 * Random points, chord distances, a cube-grid bin index and a two-nearest-site lookup on the unit
 * sphere. SphereCells draws its sites from the caller's AssetRandom, so the order of draws fixes
 * the pattern. It then registers each site in a 16-cell-per-axis SphereBins with one shared reach.
 * Nearest reads only the bin under the query point. WarpOnSphere bends a point by three noise
 * channels and projects it back onto the sphere.
 */
#include "sphere_features.h"

#include <algorithm>
#include <cmath>

#include <numbers>
#include "platform/numeric.h"

// A uniform height y with a uniform turn gives points uniform over the sphere's area, by
// Archimedes' hat-box theorem.
SpherePoint RandomSpherePoint(AssetRandom& random) {
  const double y = random.Uniform(-1.0, 1.0);
  const double turn = random.Uniform(0.0, 2.0 * std::numbers::pi);
  // The max stops rounding from making 1 - y*y slightly negative at the poles.
  const double r = std::sqrt(std::max(0.0, 1.0 - y * y));
  return {r * std::cos(turn), y, r * std::sin(turn)};
}

double ChordDistance(const SpherePoint& a, const SpherePoint& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double Dot(const SpherePoint& a, const SpherePoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

SphereBins::SphereBins(int32_t cells) : cells_(std::max(cells, 1)) {
  bins_.resize(static_cast<size_t>(cells_) * static_cast<size_t>(cells_) * static_cast<size_t>(cells_));
}

// Maps -1..1 onto 0..cells-1. For example, with 16 cells, v = 0.3 gives 1.3 * 0.5 * 16 = 10.4,
// which floors to 10; a centre plus reach beyond the cube clamps into an edge cell.
int32_t SphereBins::Cell(double v) const {
  return std::clamp(platform::FloorToInt((v + 1.0) * 0.5 * cells_), 0, cells_ - 1);
}

// The index goes into every cell of the axis-aligned box centre ± reach, so any point within reach
// finds it; adding the same index twice stores it twice.
void SphereBins::Add(const SpherePoint& centre, double reach, int32_t index) {
  const int32_t x0 = Cell(centre.x - reach), x1 = Cell(centre.x + reach);
  const int32_t y0 = Cell(centre.y - reach), y1 = Cell(centre.y + reach);
  const int32_t z0 = Cell(centre.z - reach), z1 = Cell(centre.z + reach);
  for (int32_t z = z0; z <= z1; ++z) {
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        bins_[static_cast<size_t>((z * cells_ + y) * cells_ + x)].push_back(index);
      }
    }
  }
}

const std::vector<int32_t>& SphereBins::Near(const SpherePoint& p) const {
  return bins_[static_cast<size_t>((Cell(p.z) * cells_ + Cell(p.y)) * cells_ + Cell(p.x))];
}

SphereCells::SphereCells(AssetRandom& random, int32_t count) : bins_(16) {
  for (int32_t i = 0; i < count; ++i) sites_.push_back(RandomSpherePoint(random));
  // Every point has a site within a few mean spacings (the spacing of
  // `count` even sites is about sqrt(4 pi / count)); Nearest falls back to
  // all sites when a bin holds too few.
  const double reach = 3.5 * std::sqrt(4.0 * std::numbers::pi / std::max(count, 1));
  for (int32_t i = 0; i < count; ++i) bins_.Add(sites_[static_cast<size_t>(i)], reach, i);
}

SphereCells::Hit SphereCells::Nearest(const SpherePoint& p) const {
  Hit hit;
  const auto consider = [&](int32_t k) { hit.Offer(ChordDistance(p, sites_[static_cast<size_t>(k)]), k); };
  const std::vector<int32_t>& near = bins_.Near(p);
  // A bin holding fewer than two sites cannot give a nearest pair, so every site is scanned
  // instead.
  if (near.size() >= 2) {
    for (const int32_t k : near) consider(k);
  } else {
    for (int32_t k = 0; k < Count(); ++k) consider(k);
  }
  return hit;
}

SpherePoint WarpOnSphere(const SpherePoint& p, double amount, double frequency, int32_t seed) {
  const SpherePoint q{p.x + amount * SphereNoise(p, frequency, 2, seed),
                      p.y + amount * SphereNoise(p, frequency, 2, seed + 13),
                      p.z + amount * SphereNoise(p, frequency, 2, seed + 29)};
  const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // A zero length can only come from the warp cancelling p exactly; then p is returned unbent.
  return length > 0 ? SpherePoint{q.x / length, q.y / length, q.z / length} : p;
}
