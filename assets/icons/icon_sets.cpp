/*
 * Draws the toolbar and menu icons into two strips, one 16-pixel column per icon. MakeStrip
 * creates a pixmap as wide as all its icons and, for each index, hands a painter aimed at that
 * icon's column to a draw function that switches on the index. Each case paints its shapes in
 * order, back to front, since every shape is blended over the ones before it; indices with no case
 * paint nothing.
 */
#include "icon_sets.h"

#include "icon_painter.h"

namespace {

// All these colours are opaque, since IconColor's alpha defaults to 255; WithAlpha makes the
// translucent layers.
constexpr IconColor kInk{40, 44, 52};
constexpr IconColor kWhite{255, 255, 255};
constexpr IconColor kOcean{40, 110, 200};
constexpr IconColor kLand{70, 160, 70};
constexpr IconColor kSand{210, 170, 100};
constexpr IconColor kRust{180, 90, 50};
constexpr IconColor kGold{240, 190, 40};
constexpr IconColor kOrange{240, 130, 30};
constexpr IconColor kSky{120, 190, 250};
constexpr IconColor kGrey{150, 155, 165};
constexpr IconColor kDark{80, 85, 95};
constexpr IconColor kRed{210, 50, 40};
constexpr IconColor kGreen{40, 170, 80};

IconColor WithAlpha(IconColor c, uint8_t a) {
  c.a = a;
  return c;
}

// A small globe: ocean with two land masses.
void Globe(IconPainter& p, float cx, float cy, float r) {
  p.Disc(cx, cy, r, kOcean);
  p.Fill(
      [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const bool in = dx * dx + dy * dy <= r * r;
        // Both land masks are cut to the ocean disc by in; land1 is a disc of radius 0.5 r offset
        // by (-0.3 r, -0.3 r), land2 one of radius 0.4 r offset by (0.35 r, 0.4 r).
        const bool land1 = (dx + 0.3f * r) * (dx + 0.3f * r) + (dy + 0.3f * r) * (dy + 0.3f * r) <= 0.25f * r * r;
        const bool land2 = (dx - 0.35f * r) * (dx - 0.35f * r) + (dy - 0.4f * r) * (dy - 0.4f * r) <= 0.16f * r * r;
        return in && (land1 || land2);
      },
      kLand);
  // A one-pixel outline from r - 0.5 to r + 0.5, painted last so it covers the edge of both the
  // ocean and the land.
  p.Ring(cx, cy, r, 1.0f, kInk);
}

void Cloud(IconPainter& p, IconColor fill, IconColor edge) {
  // Outline first, one pixel larger, then the body.
  p.Disc(5.5f, 10.0f, 3.6f, edge);
  p.Disc(9.0f, 7.5f, 4.6f, edge);
  p.Disc(12.0f, 10.5f, 3.1f, edge);
  p.Rect(4.5f, 9.5f, 12.5f, 14.1f, edge);
  p.Disc(5.5f, 10.0f, 2.6f, fill);
  p.Disc(9.0f, 7.5f, 3.6f, fill);
  p.Disc(12.0f, 10.5f, 2.1f, fill);
  p.Rect(5.0f, 10.0f, 12.0f, 13.1f, fill);
}

void Camera(IconPainter& p) {
  // Body, then a lighter inset, then the lens as a dark disc with a sky disc inside, then a white
  // flash; each shape covers part of the one before.
  p.Rect(5.0f, 3.0f, 10.0f, 5.0f, kDark);
  p.Rect(1.0f, 5.0f, 15.0f, 14.0f, kDark);
  p.Rect(2.0f, 6.0f, 14.0f, 13.0f, kGrey);
  p.Disc(8.0f, 9.5f, 3.5f, kDark);
  p.Disc(8.0f, 9.5f, 2.2f, kSky);
  p.Rect(11.5f, 6.5f, 13.5f, 7.5f, kWhite);
}

void Information(IconPainter& p) {
  p.Disc(8.0f, 8.0f, 7.0f, kOcean);
  // The dot and stem of an i, in white on the ocean disc.
  p.Disc(8.0f, 4.5f, 1.3f, kWhite);
  p.Rect(7.0f, 7.0f, 9.0f, 13.0f, kWhite);
}

void Arrowhead(IconPainter& p, float tx, float ty, float dx, float dy, float size, IconColor c) {
  // Tip at (tx, ty) pointing along (dx, dy) (unit length).
  const float bx = tx - dx * size, by = ty - dy * size;
  // The base centre lies size behind the tip, and the two base corners sit 0.7 size to either side
  // along the perpendicular (-dy, dx). For Reset All, tip (12.5, 1.8), direction (0, -1) and size
  // 3.5 give base corners (14.95, 5.3) and (10.05, 5.3).
  p.Triangle(tx, ty, bx - dy * size * 0.7f, by + dx * size * 0.7f, bx + dy * size * 0.7f, by - dx * size * 0.7f, c);
}

// Size pictograms of the detail levels: a 2:1 map of the given half width.
void MapSize(IconPainter& p, float half_width) {
  const float hw = half_width, hh = half_width / 2.0f;
  // For half width 7.5: an ink rectangle 0.5 .. 15.5 by 4.25 .. 11.75, with the ocean one pixel
  // inside it.
  p.Rect(8.0f - hw, 8.0f - hh, 8.0f + hw, 8.0f + hh, kInk);
  p.Rect(8.0f - hw + 1.0f, 8.0f - hh + 1.0f, 8.0f + hw - 1.0f, 8.0f + hh - 1.0f, kOcean);
  // Only maps at least 8 pixels wide get a land patch, so of the three sizes used the smallest,
  // 3.5, stays all ocean.
  if (hw >= 4.0f) p.Rect(8.0f - hw + 2.0f, 8.0f - 0.5f, 8.0f, 8.0f + hh - 1.0f, kLand);
}

void DrawToolbarIcon(IconPainter& p, int item) {
  switch (item) {
    case 0:  // New Planet: a globe and a spark
      Globe(p, 7.0f, 9.0f, 5.5f);
      p.Line(13.0f, 0.8f, 13.0f, 6.2f, 1.4f, kGold);
      p.Line(10.3f, 3.5f, 15.7f, 3.5f, 1.4f, kGold);
      break;
    case 1:  // Reset All: an arrow turning back
      // From 60 to 360 degrees, so the ring leaves a gap at the upper right, between the right
      // side and 60 degrees up.
      p.Ring(8.0f, 8.5f, 5.0f, 1.8f, kGreen, 60.0f, 360.0f);
      Arrowhead(p, 12.5f, 1.8f, 0.0f, -1.0f, 3.5f, kGreen);
      break;
    case 2:  // Save Textures: a disk
      p.Rect(2.0f, 2.0f, 14.0f, 14.0f, kOcean);
      p.Rect(4.0f, 2.0f, 12.0f, 7.0f, kWhite);
      p.Rect(9.0f, 3.0f, 11.0f, 6.0f, kDark);
      p.Rect(4.0f, 9.0f, 12.0f, 14.0f, kGrey);
      break;
    case 3:  // Save Screenshot: a camera
      Camera(p);
      break;
    case 4:  // Wireframe: a wire globe
      p.Ring(8.0f, 8.0f, 6.0f, 1.2f, kGreen);
      p.EllipseRing(8.0f, 8.0f, 2.8f, 6.0f, 1.0f, kGreen);
      p.Line(2.0f, 8.0f, 14.0f, 8.0f, 1.0f, kGreen);
      p.EllipseRing(8.0f, 8.0f, 6.0f, 2.6f, 1.0f, kGreen);
      break;
    case 5:  // Show Minimap: a framed map
      p.Rect(1.0f, 3.0f, 15.0f, 13.0f, kInk);
      p.Rect(2.0f, 4.0f, 14.0f, 12.0f, kOcean);
      p.Rect(3.0f, 6.0f, 7.0f, 10.0f, kLand);
      p.Rect(9.0f, 5.0f, 12.0f, 8.0f, kLand);
      break;
    case 6:  // Show Position: cross hairs
      p.Ring(8.0f, 8.0f, 5.0f, 1.4f, kRed);
      p.Line(8.0f, 0.5f, 8.0f, 5.0f, 1.2f, kRed);
      p.Line(8.0f, 11.0f, 8.0f, 15.5f, 1.2f, kRed);
      p.Line(0.5f, 8.0f, 5.0f, 8.0f, 1.2f, kRed);
      p.Line(11.0f, 8.0f, 15.5f, 8.0f, 1.2f, kRed);
      break;
    case 7:  // Resize Minimap: a frame and a diagonal arrow
      p.Frame(1.0f, 1.0f, 15.0f, 15.0f, 1.2f, kInk);
      p.Line(4.0f, 12.0f, 11.0f, 5.0f, 1.5f, kOcean);
      Arrowhead(p, 12.5f, 3.5f, 0.7071f, -0.7071f, 4.0f, kOcean);
      break;
    case 8:  // Informations
      Information(p);
      break;
    case 9:  // View Mode: an eye
      p.Ellipse(8.0f, 8.0f, 7.0f, 4.2f, kWhite);
      p.EllipseRing(8.0f, 8.0f, 7.0f, 4.2f, 1.2f, kInk);
      p.Disc(8.0f, 8.0f, 2.8f, kOcean);
      p.Disc(8.0f, 8.0f, 1.2f, kInk);
      break;
    case 10:  // Flight Mode: a dart
      p.Triangle(15.0f, 2.0f, 1.0f, 8.0f, 7.0f, 9.0f, kGrey);
      p.Triangle(15.0f, 2.0f, 7.0f, 9.0f, 9.0f, 15.0f, kDark);
      break;
    case 12:  // Clouds
      Cloud(p, kWhite, kGrey);
      break;
    case 13:  // Cloudshadow
      Cloud(p, kDark, kInk);
      break;
    case 14:  // Nightmap: a crescent moon
      p.Fill(
          [](float x, float y) {
            // The moon is a disc of radius 6; a disc of radius about 5.5 centred up and to the
            // right is cut from it, leaving the crescent.
            const bool moon = (x - 8.0f) * (x - 8.0f) + (y - 8.0f) * (y - 8.0f) <= 36.0f;
            const bool cut = (x - 11.0f) * (x - 11.0f) + (y - 6.0f) * (y - 6.0f) <= 30.0f;
            return moon && !cut;
          },
          kGold);
      break;
    case 15:  // Glow: a star with a halo
      // Two translucent orange discs stacked under an opaque gold one: where both cover, the halo
      // builds up to a stronger orange.
      p.Disc(8.0f, 8.0f, 7.5f, WithAlpha(kOrange, 70));
      p.Disc(8.0f, 8.0f, 6.0f, WithAlpha(kOrange, 120));
      p.Disc(8.0f, 8.0f, 4.0f, kGold);
      break;
    case 16:  // Atmosphere: a globe in a blue shell
      p.Disc(8.0f, 8.0f, 7.5f, WithAlpha(kSky, 150));
      Globe(p, 8.0f, 8.0f, 5.0f);
      break;
    case 17:  // Shadowmap: a half-lit globe
      p.Disc(8.0f, 8.0f, 6.5f, kSand);
      // 42.25 is 6.5 squared: the part of the globe from x = 8.5 rightward is painted dark over
      // the sand.
      p.Fill([](float x, float y) { return x >= 8.5f && (x - 8.0f) * (x - 8.0f) + (y - 8.0f) * (y - 8.0f) <= 42.25f; },
             kDark);
      p.Ring(8.0f, 8.0f, 6.5f, 1.0f, kInk);
      break;
    case 18:  // Rings: a ringed planet
      // The ring is drawn whole first and the planet covers it; the fill below repaints only the
      // part below the centre line, between 0.82 and 1.2 in ellipse units, so the ring passes
      // behind the planet at the top and in front at the bottom.
      p.EllipseRing(8.0f, 8.5f, 7.3f, 2.6f, 1.4f, kSand);
      p.Disc(8.0f, 8.0f, 4.5f, kOrange);
      p.Fill(
          [](float x, float y) {
            const float dx = x - 8.0f, dy = y - 8.5f;
            const float e = dx * dx / (7.3f * 7.3f) + dy * dy / (2.6f * 2.6f);
            return y > 8.5f && e >= 0.82f && e <= 1.2f;
          },
          kSand);
      break;
    case 19:  // Details: a magnifier
      // The handle goes first so the lens covers its inner end.
      p.Line(10.0f, 10.0f, 14.5f, 14.5f, 2.4f, kInk);
      p.Disc(6.5f, 6.5f, 4.5f, WithAlpha(kSky, 160));
      p.Ring(6.5f, 6.5f, 4.5f, 1.6f, kInk);
      break;
    case 20:  // Rotation: a globe with a turning arrow
      Globe(p, 8.0f, 8.0f, 3.8f);
      p.Ring(8.0f, 8.0f, 6.3f, 1.4f, kOcean, 200.0f, 340.0f);
      Arrowhead(p, 14.0f, 10.0f, 0.3f, 1.0f, 3.0f, kOcean);
      break;
    case 22: MapSize(p, 7.5f); break;
    case 23: MapSize(p, 5.5f); break;
    case 24: MapSize(p, 3.5f); break;
    default: break;  // 11 and 21 stay blank: separators
  }
}

void DrawMenuIcon(IconPainter& p, int icon) {
  switch (icon) {
    case 0:  // About
      Information(p);
      break;
    case 1:  // Exit: a red cross in a disc
      p.Disc(8.0f, 8.0f, 7.0f, kRed);
      p.Line(5.0f, 5.0f, 11.0f, 11.0f, 2.0f, kWhite);
      p.Line(11.0f, 5.0f, 5.0f, 11.0f, 2.0f, kWhite);
      break;
    case 2:  // Screenshot sizes: a screen
      p.Rect(1.0f, 2.0f, 15.0f, 12.0f, kInk);
      p.Rect(2.0f, 3.0f, 14.0f, 11.0f, kSky);
      p.Rect(7.0f, 12.0f, 9.0f, 14.0f, kInk);
      p.Rect(4.0f, 14.0f, 12.0f, 15.0f, kInk);
      break;
    case 3:  // Rocky planets: a cratered globe
      p.Disc(8.0f, 8.0f, 6.5f, kRust);
      p.Disc(5.5f, 6.0f, 1.6f, WithAlpha(kInk, 120));
      p.Disc(10.0f, 10.0f, 2.0f, WithAlpha(kInk, 120));
      p.Disc(10.5f, 5.0f, 1.0f, WithAlpha(kInk, 120));
      p.Ring(8.0f, 8.0f, 6.5f, 1.0f, kInk);
      break;
    case 4:  // Gas planets: a banded globe
      p.Disc(8.0f, 8.0f, 6.5f, kSand);
      p.Fill(
          [](float x, float y) {
            const bool in = (x - 8.0f) * (x - 8.0f) + (y - 8.0f) * (y - 8.0f) <= 42.25f;
            return in && ((y >= 4.5f && y < 6.0f) || (y >= 8.5f && y < 10.0f) || (y >= 12.0f && y < 13.0f));
          },
          kOrange);
      p.Ring(8.0f, 8.0f, 6.5f, 1.0f, kInk);
      break;
    case 5:  // The Deathstar: a grey sphere with its dish
      p.Disc(8.0f, 8.0f, 6.5f, kGrey);
      p.Line(1.5f, 8.5f, 14.5f, 8.5f, 0.8f, kDark);
      p.Disc(10.5f, 5.5f, 2.0f, kDark);
      p.Disc(10.5f, 5.5f, 0.8f, kGrey);
      p.Ring(8.0f, 8.0f, 6.5f, 1.0f, kInk);
      break;
    default: break;
  }
}

platform::PixmapPtr MakeStrip(int count, void (*draw)(IconPainter&, int)) {
  // Each painter covers columns i * 16 .. i * 16 + 15, so icon 3 goes to columns 48 .. 63 and
  // neighbouring icons never overlap.
  platform::PixmapPtr strip = platform::Pixmap::Create(count * kIconSize, kIconSize, platform::kFormatRGBA8888);
  for (int i = 0; i < count; ++i) {
    IconPainter painter(*strip, i * kIconSize, kIconSize);
    draw(painter, i);
  }
  return strip;
}

}  // namespace

platform::PixmapPtr MakeToolbarIcons() { return MakeStrip(kToolbarIconCount, DrawToolbarIcon); }
platform::PixmapPtr MakeMenuIcons() { return MakeStrip(kMenuIconCount, DrawMenuIcon); }
