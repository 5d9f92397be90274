// Cloud layers in clouds/. A layer is grey with no alpha: the loader takes
// alpha from grey, and the cloud sphere doubles the grey times the cloud
// colour, so grey is cover: black is clear sky, mid-grey a full-coloured
// but half-transparent veil, white an opaque cloud. The cloud shadow uses
// the same image. Each layer is an equirectangular map (u = longitude, v
// from the north pole to the south pole) computed on the unit sphere, so
// it joins at the date line and does not pinch at the poles.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_math.h"
#include "asset_random.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;

struct SpherePixel {
  Vec3 p;            // point on the unit sphere, y up
  double latitude;   // degrees, +90 north
  double longitude;  // degrees 0..360
  int x;             // the pixel
  int y;
};

SpherePixel PixelOnSphere(int x, int y, int width, int height) {
  const double lon = (x + 0.5) / width * 360.0;
  const double colat = (y + 0.5) / height * 180.0;
  const double l = lon * kPi / 180.0, c = colat * kPi / 180.0;
  return {{std::sin(c) * std::cos(l), std::cos(c), std::sin(c) * std::sin(l)}, 90.0 - colat, lon, x, y};
}

// `scale` 2 makes a half-size layer, for the smooth ones.
template <typename F>
FloatImage MakeLayer(F cover, int scale = 1) {
  FloatImage image(kWidth / scale, kHeight / scale, 1);
  image.FillGrey([&](int x, int y) { return Clamp01(cover(PixelOnSphere(x, y, image.Width(), image.Height()))); });
  return image;
}

// Large-scale parts of a full-size layer are computed every fourth pixel.
constexpr int kCoarse = 4;

Vec3 FromLatLon(double latitude, double longitude) {
  const double l = longitude * kPi / 180.0, c = (90.0 - latitude) * kPi / 180.0;
  return {std::sin(c) * std::cos(l), std::cos(c), std::sin(c) * std::sin(l)};
}

// Turns p about the unit axis by angle (radians), Rodrigues' formula.
Vec3 Rotate(Vec3 p, Vec3 axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return p * c + Cross(axis, p) * s + axis * (Dot(axis, p) * (1.0 - c));
}

// A vortex twists the sphere around its centre, most at the centre and not
// at all beyond its radius; noise sampled at the twisted point winds into
// spiral arms. Northern storms turn one way, southern ones the other.
struct Vortex {
  Vortex(Vec3 c, double r, double s) : centre(c), radius(r), spin(s), cos_radius(std::cos(r)) {}
  Vec3 centre;
  double radius;  // radians
  double spin;    // radians at the centre
  double cos_radius;
};

Vec3 Twist(Vec3 p, const std::vector<Vortex>& vortices) {
  for (const Vortex& v : vortices) {
    const double cosd = Dot(p, v.centre);
    if (cosd < v.cos_radius) continue;
    const double d = std::acos(std::min(1.0, cosd)) / v.radius;
    p = Rotate(p, v.centre, v.spin * (1.0 - d) * (1.0 - d));
  }
  return p;
}

std::vector<Vortex> ScatterVortices(uint64_t seed, int count, double lat_min, double lat_max, double r_min,
                                    double r_max, double spin) {
  AssetRandom random(seed);
  std::vector<Vortex> vortices;
  for (int i = 0; i < count; ++i) {
    const double north = random.Uniform() < 0.5 ? 1.0 : -1.0;
    const double lat = north * random.Uniform(lat_min, lat_max);
    const double lon = random.Uniform(0.0, 360.0);
    const double r = random.Uniform(r_min, r_max) * kPi / 180.0;
    vortices.emplace_back(FromLatLon(lat, lon), r, north * spin * random.Uniform(0.7, 1.3));
  }
  return vortices;
}

// Domain warp: a smooth noise vector by which p is moved.
Vec3 WarpOffset(const TextureNoise& noise, Vec3 p, int octaves) {
  return {noise.Fbm(p + Vec3{3.1, 0.0, 0.0}, octaves), noise.Fbm(p + Vec3{0.0, 5.7, 0.0}, octaves),
          noise.Fbm(p + Vec3{0.0, 0.0, 8.3}, octaves)};
}

Vec3 Warp(const TextureNoise& noise, Vec3 p, double amount, int octaves) {
  return p + WarpOffset(noise, p, octaves) * amount;
}

// Earth-like weather: a cloudy band at the equator, clear subtropics,
// storm tracks with cyclones at mid latitudes, a few tight hurricanes,
// and cirrus wisps. `bias` shifts the cover (negative: fewer clouds).
FloatImage MakeWeather(uint64_t seed, double bias, int cyclones, int hurricanes) {
  const TextureNoise noise(seed);
  const TextureNoise wisps(seed + 1);
  std::vector<Vortex> vortices = ScatterVortices(seed + 2, cyclones, 35.0, 68.0, 9.0, 18.0, 2.8);
  for (const Vortex& v : ScatterVortices(seed + 3, hurricanes, 10.0, 24.0, 3.0, 5.5, 7.0)) vortices.push_back(v);
  // Weather stretches along the latitude lines.
  auto stretch = [](Vec3 t) { return Vec3{t.x * 2.6, t.y * 4.0, t.z * 2.6}; };
  const CoarseField<Vec3> warp(kWidth, kHeight, kCoarse, [&](int x, int y) {
    return WarpOffset(noise, stretch(Twist(PixelOnSphere(x, y, kWidth, kHeight).p, vortices)), 4) * 0.5;
  });
  // Where heaps of cumulus and cirrus may form.
  const CoarseField<Vec3> gates(kWidth, kHeight, kCoarse, [&](int x, int y) {
    const Vec3 t = Twist(PixelOnSphere(x, y, kWidth, kHeight).p, vortices);
    return Vec3{SmoothStep(-0.1, 0.3, noise.Fbm(t * 5.0 + Vec3{4.4, 0, 0}, 3)),
                SmoothStep(0.15, 0.45, wisps.Fbm(t * 2.5, 3)), 0.0};
  });
  return MakeLayer([&](const SpherePixel& s) {
    const Vec3 t = Twist(s.p, vortices);
    const Vec3 q = stretch(t) + warp.At(s.x, s.y);
    const Vec3 gate = gates.At(s.x, s.y);
    const double a = std::fabs(s.latitude);
    const double climate = 0.2 * std::exp(-std::pow(a / 8.0, 2.0)) -
                           0.28 * std::exp(-std::pow((a - 25.0) / 10.0, 2.0)) +
                           0.16 * std::exp(-std::pow((a - 55.0) / 14.0, 2.0)) + 0.04;
    const double d = noise.Fbm(q, 7, 0.55) + climate + bias;
    // Soft, ragged edges; thick cores brighter than thin sheets.
    const double cover = SmoothStep(-0.08, 0.4, d) * (0.6 + 0.4 * SmoothStep(0.15, 0.7, d));
    // Fine grain: the texture of the cloud tops, and scattered small heaps
    // of cumulus where the sky is otherwise clear (they never reach 0.6,
    // so thicker cloud hides them).
    const double grain = wisps.Fbm(t * 28.0, 4, 0.6);
    const double texture = 0.82 + 0.18 * grain;
    double v = cover * texture;
    if (d > -0.3 && v < 0.6) {
      const double heaps = SmoothStep(0.1, 0.6, grain) * SmoothStep(-0.3, 0.05, d) * gate.x * 0.6;
      v = std::max(v, heaps * texture);
    }
    // Cirrus: thin streaks along the latitude lines, in a few places.
    if (gate.y > 0 && v < 0.45) {
      const Vec3 w{t.x * 5.0, t.y * 20.0, t.z * 5.0};
      v = std::max(v, 0.45 * std::pow(wisps.Ridged(w, 4), 4.0) * gate.y);
    }
    return v;
  });
}

// A latitude profile: knots (latitude, value) from north to south, joined
// by smooth steps.
double Profile(const std::vector<std::pair<double, double>>& knots, double latitude) {
  if (latitude >= knots.front().first) return knots.front().second;
  for (size_t i = 1; i < knots.size(); ++i) {
    if (latitude >= knots[i].first) {
      const double t = SmoothStep(knots[i - 1].first, knots[i].first, latitude);
      return Mix(knots[i - 1].second, knots[i].second, t);
    }
  }
  return knots.back().second;
}

// A point of the sphere stretched north-south, so that noise sampled there
// draws streaks along the latitude lines.
Vec3 Streaked(Vec3 p, double scale, double stretch) { return {p.x * scale, p.y * scale * stretch, p.z * scale}; }

// An oval storm at (latitude, longitude) with half-axes in degrees: 0 at
// its centre, 1 on its rim.
double OvalDistance(const SpherePixel& s, double latitude, double longitude, double half_lon, double half_lat) {
  double dlon = std::fabs(s.longitude - longitude);
  dlon = std::min(dlon, 360.0 - dlon) * std::cos(latitude * kPi / 180.0);
  const double dlat = s.latitude - latitude;
  return std::sqrt((dlon / half_lon) * (dlon / half_lon) + (dlat / half_lat) * (dlat / half_lat));
}

// Banded giant: bright zones (cloud) and dark belts (clear, the planet's
// colour shows) whose edges are churned by turbulence and small eddies,
// fine streaks along the bands, mottled polar regions, and an oval storm
// with a bright collar.
struct GiantStyle {
  uint64_t seed;
  std::vector<std::pair<double, double>> bands;
  double turbulence;  // degrees of latitude the band edges wander
  double streaks;     // strength of the fine streaks
  double polar;       // latitude beyond which the bands give way to mottling
  int eddies;
  double storm_lat, storm_lon, storm_w, storm_h;  // storm_w 0: none
};

FloatImage MakeGiant(const GiantStyle& style) {
  const TextureNoise noise(style.seed);
  const TextureNoise fine(style.seed + 1);
  std::vector<Vortex> eddies = ScatterVortices(style.seed + 2, style.eddies, 8.0, 55.0, 2.0, 5.0, 2.4);
  if (style.storm_w > 0) {
    // The oval storm turns against the planet (southern anticyclone).
    eddies.emplace_back(FromLatLon(style.storm_lat, style.storm_lon), style.storm_w * 1.25 * kPi / 180.0, 2.2);
  }
  const CoarseField<Vec3> warp(kWidth, kHeight, kCoarse, [&](int x, int y) {
    return WarpOffset(noise, Streaked(Twist(PixelOnSphere(x, y, kWidth, kHeight).p, eddies), 3.0, 3.0), 4) * 0.45;
  });
  return MakeLayer([&](const SpherePixel& s) {
    const Vec3 t = Twist(s.p, eddies);
    const Vec3 q = Streaked(t, 3.0, 3.0) + warp.At(s.x, s.y);
    const double wander = style.turbulence * noise.Fbm(q, 5, 0.6);
    const double lat_t = std::asin(std::clamp(t.y, -1.0, 1.0)) * 180.0 / kPi + wander;
    double v = Profile(style.bands, lat_t);
    v *= 1.0 + style.streaks * fine.Fbm(Streaked(t, 8.0, 10.0), 3, 0.6);
    // The bands break into mottled cells toward the poles.
    const double pole = SmoothStep(style.polar, style.polar + 12.0, std::fabs(s.latitude));
    if (pole > 0) v = Mix(v, 0.45 + 0.25 * fine.Fbm(t * 10.0, 5), pole);
    if (style.storm_w > 0) {
      const double e = OvalDistance(s, style.storm_lat, style.storm_lon, style.storm_w, style.storm_h);
      const double inside = SmoothStep(1.05, 0.7, e);
      const double collar = std::exp(-std::pow((e - 1.1) / 0.18, 2.0));
      v = Mix(v, 0.5 * v + 0.08 + 0.1 * std::exp(-e * e * 3.0), inside) + 0.3 * collar;
    }
    return v;
  });
}

// Jupiter-like: many sharp belts and zones.
GiantStyle Banded() {
  return {0xBA4D1,
          {{90, 0.45}, {62, 0.5},   {50, 0.32}, {45, 0.62}, {38, 0.28},  {32, 0.7},  {26, 0.18},  {20, 0.78},
           {15, 0.12}, {8, 0.22},   {4, 0.82},  {-4, 0.8},  {-8, 0.25},  {-12, 0.1}, {-18, 0.22}, {-22, 0.76},
           {-28, 0.2}, {-34, 0.68}, {-40, 0.3}, {-46, 0.6}, {-55, 0.34}, {-64, 0.5}, {-90, 0.45}},
          2.4,
          0.35,
          58.0,
          22,
          -22.0,
          210.0,
          9.0,
          4.5};
}

// Saturn-like: broad, soft, pale bands.
GiantStyle Pale() {
  return {0xBA4D2,
          {{90, 0.5},
           {70, 0.48},
           {60, 0.62},
           {48, 0.5},
           {36, 0.66},
           {24, 0.55},
           {12, 0.72},
           {-12, 0.72},
           {-24, 0.55},
           {-36, 0.66},
           {-48, 0.5},
           {-60, 0.62},
           {-70, 0.48},
           {-90, 0.5}},
          1.0,
          0.16,
          74.0,
          8,
          0,
          0,
          0,
          0};
}

// A six-sided jet stream around the north pole, as on Saturn: a dark line
// where the distance from the pole meets a hexagon.
double PolarHexagon(const SpherePixel& s) {
  if (s.latitude < 60.0) return 0.0;
  const double r = 90.0 - s.latitude;
  const double sector = std::fmod(s.longitude, 60.0) - 30.0;
  const double edge = 12.0 * std::cos(30.0 * kPi / 180.0) / std::cos(sector * kPi / 180.0);
  return std::exp(-std::pow((r - edge) / 0.9, 2.0));
}

FloatImage MakeSaturnBands() {
  const FloatImage bands = MakeGiant(Pale());
  FloatImage image(kWidth, kHeight, 1);
  image.FillGrey([&](int x, int y) {
    const double lon = (x + 0.5) / kWidth * 360.0;
    const double lat = 90.0 - (y + 0.5) / kHeight * 180.0;
    const SpherePixel s{{}, lat, lon, x, y};
    return Clamp01(*bands.Pixel(x, y) - 0.3 * PolarHexagon(s));
  });
  return image;
}

// Ice giant: an even veil with faint bands and a brighter polar hood.
FloatImage MakeVeil() {
  const TextureNoise noise(0x1CE61);
  return MakeLayer(
      [&](const SpherePixel& s) {
        const Vec3 q = Warp(noise, Streaked(s.p, 3.0, 4.0), 0.3, 3);
        const double lat = s.latitude + 2.0 * noise.Fbm(q, 4);
        const double bands = 0.05 * std::sin(lat * 0.12) + 0.03 * std::sin(lat * 0.31 + 1.0);
        const double hood = 0.16 * SmoothStep(55.0, 80.0, std::fabs(lat));
        return 0.48 + bands + hood + 0.04 * noise.Fbm(Streaked(s.p, 10.0, 8.0), 2);
      },
      2);
}

// Neptune-like: a thin veil with a dark oval storm and bright, streaky
// high clouds riding the latitude lines.
FloatImage MakeStorms() {
  const TextureNoise noise(0x57024);
  const TextureNoise high(0x57025);
  // The slow parts every fourth pixel: the wandering of the bands and where
  // streaks may form.
  const CoarseField<Vec3> slow(kWidth, kHeight, kCoarse, [&](int x, int y) {
    const SpherePixel s = PixelOnSphere(x, y, kWidth, kHeight);
    const Vec3 q = Warp(noise, Streaked(s.p, 3.0, 4.0), 0.3, 3);
    return Vec3{noise.Fbm(q, 4), SmoothStep(0.0, 0.4, high.Fbm(s.p * 3.0 + Vec3{2.0, 0, 0}, 3)), 0.0};
  });
  return MakeLayer([&](const SpherePixel& s) {
    const Vec3 slow_here = slow.At(s.x, s.y);
    const double lat = s.latitude + 3.0 * slow_here.x;
    double v = 0.34 + 0.06 * std::sin(lat * 0.14) + 0.05 * noise.Fbm(Streaked(s.p, 8.0, 8.0), 3);
    const double round = OvalDistance(s, -22.0, 120.0, 11.0, 6.0);
    if (round < 1.8) {
      // The dark spot with a ragged edge, and bright companion clouds along
      // its rim.
      const double e = round * (1.0 + 0.18 * high.Fbm(s.p * 14.0, 3));
      v = Mix(v, 0.05 + 0.12 * e * e, SmoothStep(1.05, 0.6, e));
      v += 0.45 * std::exp(-std::pow((e - 1.2) / 0.15, 2.0)) *
           SmoothStep(-0.3, 0.3, high.Fbm(Streaked(s.p, 8.0, 3.0), 3));
    }
    // Streaks of high cloud at the storm latitudes.
    const double a = std::fabs(s.latitude);
    const double belt = std::exp(-std::pow((a - 28.0) / 7.0, 2.0)) + 0.8 * std::exp(-std::pow((a - 48.0) / 5.0, 2.0));
    if (belt * slow_here.y > 1e-3)
      v += 0.8 * belt * slow_here.y * std::pow(high.Ridged(Streaked(s.p, 4.0, 16.0), 3), 3.0);
    return v;
  });
}

// Thick haze, as on Venus: bright, nearly even cover with dark V-shaped
// streaks pointing along the equator (the haze turns faster at low
// latitudes), and bright collars near the poles.
FloatImage MakeHaze() {
  const TextureNoise noise(0x4A2E);
  return MakeLayer(
      [&](const SpherePixel& s) {
        const double lon = s.longitude * kPi / 180.0 + 1.1 * std::fabs(s.latitude) * kPi / 180.0;
        const double lat = s.latitude * kPi / 180.0;
        const Vec3 c{2.0 * std::cos(lon), 2.0 * std::sin(lon), 5.0 * lat};
        const Vec3 q = Warp(noise, c, 0.4, 4);
        const double chevrons = noise.Fbm(q, 6, 0.55);
        const double collar = 0.12 * std::exp(-std::pow((std::fabs(s.latitude) - 66.0) / 6.0, 2.0));
        return 0.66 + 0.16 * chevrons + collar + 0.04 * noise.Fbm(s.p * 24.0, 3);
      },
      2);
}

// Not weather: the battle station's surface marks, laid over its plated
// sphere as a cloud layer turning with the planet. Drawn with a dark cloud
// colour, grey here is darkness: the equatorial trench, and the concave
// dish of the big gun in the northern hemisphere with its rings and
// focusing point.
FloatImage MakeBattleStation() {
  // Placed on the sunlit side that the programs first look at.
  const Vec3 dish = FromLatLon(28.0, 150.0);
  const double dish_radius = 15.0;  // degrees
  return MakeLayer([&](const SpherePixel& s) {
    const double trench =
        SmoothStep(1.1, 0.55, std::fabs(s.latitude)) + 0.35 * SmoothStep(1.9, 1.2, std::fabs(s.latitude));
    const double d = std::acos(std::clamp(Dot(s.p, dish), -1.0, 1.0)) * 180.0 / kPi / dish_radius;
    double bowl = 0.0;
    if (d < 1.05) {
      // The bowl is dark toward its far side (its own shadow), with
      // concentric ridges and a dark rim.
      const double ring = 0.5 + 0.5 * std::cos(d * 2.0 * kPi * 4.0);
      bowl = 0.45 + 0.25 * d + 0.12 * ring;
      bowl = Mix(bowl, 0.9, std::exp(-std::pow((d - 1.0) / 0.035, 2.0)));
      bowl = Mix(bowl, 0.95, SmoothStep(0.09, 0.05, d));
      bowl *= SmoothStep(1.05, 1.0, d);
    }
    return std::max(trench, bowl);
  });
}

}  // namespace

std::vector<TextureJob> CloudJobs() {
  return {
      {"clouds/clouds1.png", [] { return MakeWeather(0xC10D1, 0.0, 14, 3); }},
      {"clouds/clouds2.png", [] { return MakeWeather(0xC10D2, -0.28, 8, 0); }},
      {"clouds/clouds3.png", [] { return MakeWeather(0xC10D3, 0.22, 12, 4); }},
      {"clouds/haze1.png", MakeHaze},
      {"clouds/bands1.png", [] { return MakeGiant(Banded()); }},
      {"clouds/bands2.png", MakeSaturnBands},
      {"clouds/bands3.png", MakeVeil},
      {"clouds/storms1.png", MakeStorms},
      {"clouds/deathstar.png", MakeBattleStation},
  };
}
