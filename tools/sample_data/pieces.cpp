/*
 * Paints the machinery from simple shapes with fixed pixel coordinates and saves each picture as a
 * PNG. Every function returns a finished canvas, painted from back to front, so moving a fill
 * changes what covers what. Lightning, head and tail are strips of eight square cels made by
 * cel_row, and the door lays out its own strip because its cels are oblong. An outline is made by
 * taking the absolute distance to a box and subtracting half the line's width.
 */
#include "pieces.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sample_data {
namespace {

// The launcher: a carved carriage with a barrel in the middle and two
// sockets where the next ball shows (previews at (35, 13) and (100, 13)).
Canvas launcher() {
  Canvas c(136, 56);
  c.fill([](float x, float y) { return rounded_box(x, y, 68, 30, 65, 17, 15); },
         [](float x, float y) {
           // Multiplying y by 4 squeezes the noise vertically, which leaves streaks running along
           // the carriage like wood grain.
           const float grain = noise(x, y * 4, 10, 31);
           return metal(mix(rgb(0x8A5A2E), rgb(0x6A4020), grain * 0.5f), (y - 13) / 34);
         });
  c.fill([](float x, float y) { return std::fabs(rounded_box(x, y, 68, 30, 63, 15, 13)) - 0.8f; },
         [](float, float y) { return rgb(0xF0D090, y < 30 ? 0.7f : 0.25f); });
  // The barrel's shade depends on the distance from x = 64, four pixels left of its middle, so the
  // shine sits on the left as if it were round.
  c.fill([](float x, float y) { return rounded_box(x, y, 68, 20, 12, 18, 7); },
         [](float x, float) { return metal(rgb(0xB8BCC8), std::fabs(x - 64) / 14); });
  c.fill([](float x, float y) { return circle(x, y, 68, 9, 6); }, [](float, float) { return rgb(0x202028); });
  // The holes of radius 10 around (45, 23) and (110, 23) begin at x 35 and 100 and y 13, the
  // preview positions given above, so the two must be moved together.
  for (const float sx : {45.0f, 110.0f}) {
    c.fill([&](float x, float y) { return circle(x, y, sx, 23, 12.5f); },
           [&](float, float y) { return metal(rgb(0xD0A040), (y - 10) / 26); });
    c.fill([&](float x, float y) { return circle(x, y, sx, 23, 10); },
           [&](float x, float y) { return mix(rgb(0x1A1410), rgb(0x3A2A20), std::hypot(x - sx, y - 23) / 10); });
  }
  // Wheels under the carriage.
  for (const float wx : {22.0f, 114.0f}) {
    // The constant z of 0.6 gives the wheel a slanting light across a flat disc, where a true
    // sphere normal would make it look like a ball.
    c.fill([&](float x, float y) { return circle(x, y, wx, 46, 8); },
           [&](float x, float y) { return lit(rgb(0x4A4A52), (x - wx) / 8, (y - 46) / 8, 0.6f); });
    c.fill([&](float x, float y) { return circle(x, y, wx, 46, 2.5f); }, [](float, float) { return rgb(0xC0C4CC); });
  }
  return c;
}

// One lightning: a jagged arc that flashes up and dies over the cels.
Canvas lightning(unsigned seed) {
  return cel_row(48, 8, [seed](Canvas& c, float cx, float cy, int cel) {
    // Brightness peaks between cels 2 and 3: about 0.55 in cel 0, 0.91 in cels 2 and 3, and 0.18
    // in cel 7.
    const float life = 1 - std::fabs(static_cast<float>(cel) - 2.5f) / 5.5f;
    if (life <= 0) return;
    std::vector<float> xs;
    std::vector<float> ys;
    // Seven points span 38 pixels. The two ends stay on the centre line, and the inner ones take
    // their offset from noise that depends on point, cel and seed, so the arc changes shape from
    // cel to cel.
    for (int k = 0; k <= 6; ++k) {
      const float t = static_cast<float>(k) / 6;
      xs.push_back(cx - 19 + 38 * t);
      ys.push_back(cy + (k == 0 || k == 6
                             ? 0
                             : 14 * (noise(static_cast<float>(k) * 7, static_cast<float>(cel) * 5, 1, seed) - 0.5f)));
    }
    draw_glow(c, cx, cy, 20, rgb(0x80C0FF, 0.5f * life));
    // Seven points make six segments; k + 1 is tested so that the segment's end stays inside the
    // vectors.
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      c.fill([&](float x, float y) { return capsule(x, y, xs[k], ys[k], xs[k + 1], ys[k + 1], 1.3f); },
             [&](float, float) { return rgb(0xE8F4FF, life); });
    }
  });
}

// The creature's head seen from above, facing down the picture (its way of
// travel when its direction is 0); the jaw opens and shuts over the cels.
Canvas head() {
  return cel_row(48, 8, [](Canvas& c, float cx, float cy, int cel) {
    // Runs from 0 in cel 0 to 1 in cel 4 and back to 0.15 in cel 7, so the strip repeats without a
    // jump.
    const float open = 0.5f - 0.5f * std::cos(2 * pi * static_cast<float>(cel) / 8);
    const Colour skin = rgb(0x5CA040);
    c.fill([&](float x, float y) { return ellipse(x, y, cx, cy - 2, 21, 23); },
           [&](float x, float y) {
             // Dividing by the two half axes maps the oval onto a unit sphere, whose normal lit
             // can use.
             const float nx = (x - cx) / 21;
             const float ny = (y - cy + 2) / 23;
             const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
             Colour colour = lit(skin, nx, ny, nz);
             // Scales.
             const float scale = noise(x, y, 3.5f, 17);
             return shade(colour, 0.9f + 0.2f * scale);
           });
    // The mouth at the front, kept inside the head when wide open.
    c.fill(
        [&](float x, float y) {
          // The larger of two distances is the overlap of both shapes. Wide open, the mouth alone
          // would reach cy + 22, past the head's edge at cy + 21; the added 1 also leaves about a
          // pixel of skin around it.
          return std::max(ellipse(x, y, cx, cy + 15, 11, 2 + 5 * open), ellipse(x, y, cx, cy - 2, 21, 23) + 1);
        },
        [](float, float) { return rgb(0x5A1A18); });
    c.fill([&](float x, float y) { return capsule(x, y, cx - 10, cy + 15, cx + 10, cy + 15, 0.7f); },
           [](float, float) { return rgb(0x2A4A20); });
    for (const float side : {-1.0f, 1.0f}) {
      const float ex = cx + side * 9;
      c.fill([&](float x, float y) { return circle(x, y, ex, cy + 4, 5.5f); },
             [](float, float) { return rgb(0xFFF8E0); });
      c.fill([&](float x, float y) { return circle(x, y, ex, cy + 5.5f, 2.8f); },
             [](float, float) { return rgb(0x101010); });
      // The glint is shifted left in both eyes, not mirrored by side, to agree with the light that
      // lit takes from the upper left.
      c.fill([&](float x, float y) { return circle(x, y, ex - 1, cy + 4.5f, 0.9f); },
             [](float, float) { return rgb(0xFFFFFF); });
    }
  });
}

// The tail: tapering up the picture (behind the creature), swinging.
Canvas tail() {
  return cel_row(40, 8, [](Canvas& c, float cx, float cy, int cel) {
    const float swing = 5 * std::sin(2 * pi * static_cast<float>(cel) / 8);
    for (int k = 0; k < 5; ++k) {
      const float t = static_cast<float>(k) / 4;
      // Squaring t keeps the root still and swings the tip most: the middle circle moves by a
      // quarter of the tip's 5 pixels at the widest.
      const float x = cx + swing * t * t;
      const float y = cy + 10 - 24 * t;
      // The radius shrinks from 9.5 at the root to 3 at the tip. Circles are painted root first,
      // so each later one lies over the one before.
      const float r = 9.5f - 6.5f * t;
      c.fill([&](float px, float py) { return circle(px, py, x, y, r); },
             [&](float px, float py) {
               const float nx = (px - x) / r;
               const float ny = (py - y) / r;
               return lit(rgb(k % 2 == 0 ? 0x5CA040 : 0x4A8A34), nx, ny,
                          std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny)));
             });
    }
  });
}

// The door: two panels sliding together, from open (first cel) to closed
// (last cel).
Canvas door() {
  constexpr int n = 8;
  Canvas c(64 * n, 32);
  for (int cel = 0; cel < n; ++cel) {
    const float left = static_cast<float>(cel * 64);
    // Dividing by n - 1 makes the last cel exactly 1, fully closed; dividing by n would leave a
    // gap.
    const float shut = static_cast<float>(cel) / (n - 1);
    c.fill([&](float x, float y) { return std::fabs(rounded_box(x, y, left + 32, 16, 30, 14, 5)) - 2; },
           [](float, float y) { return metal(rgb(0x70707C), y / 32); });
    c.fill([&](float x, float y) { return rounded_box(x, y, left + 32, 16, 27, 11, 3); },
           [](float, float) { return rgb(0x141418); });
    const float panel = 27 * shut;
    // Skips the open cel, where the panels have no width.
    if (panel < 0.5f) continue;
    for (const float side : {-1.0f, 1.0f}) {
      // Each panel's outer edge stays at the side of the opening while its width grows. In the
      // last cel the panels are 27 wide, centred 13.5 to either side, and meet in the middle.
      const float px = left + 32 + side * (27 - panel / 2);
      c.fill([&](float x, float y) { return rounded_box(x, y, px, 16, panel / 2, 11, 1); },
             [&](float x, float y) {
               // Darkens one row in five, which gives the panels horizontal ribs.
               const float stripe = std::fmod(y, 5.0f) < 1 ? 0.75f : 1.0f;
               return shade(metal(rgb(0x9A8A60), std::fabs(x - px) / 14), stripe);
             });
    }
  }
  return c;
}

// The lift: a cage that hangs from its top edge on two ropes.
Canvas lift() {
  Canvas c(40, 48);
  for (const float rx : {10.0f, 30.0f}) {
    c.fill([&](float x, float y) { return capsule(x, y, 20, 1, rx, 16, 1); },
           [](float, float) { return rgb(0x4A3A2A); });
  }
  // Painted after the ropes to cover the point where they meet.
  c.fill([](float x, float y) { return circle(x, y, 20, 3, 3); }, [](float, float) { return rgb(0xA0A4B0); });
  c.fill([](float x, float y) { return std::fabs(rounded_box(x, y, 20, 31, 17, 14, 4)) - 2; },
         [](float, float y) { return metal(rgb(0xA0A4B0), (y - 16) / 32); });
  for (const float bx : {13.0f, 20.0f, 27.0f}) {
    c.fill([&](float x, float y) { return capsule(x, y, bx, 19, bx, 43, 0.9f); },
           [](float, float) { return rgb(0x80848E); });
  }
  // The floor comes last and hides the lower ends of the bars.
  c.fill([](float x, float y) { return rounded_box(x, y, 20, 44, 18, 3, 1.5f); },
         [](float x, float) { return metal(rgb(0x8A5A2E), std::fabs(x - 20) / 20); });
  return c;
}

}  // namespace

bool write_pieces(const std::filesystem::path& folder) {
  Canvas launcher_shadow(140, 30);
  draw_shadow(launcher_shadow, 70, 15, 67, 13, 0.5f);
  // The chain stops at the first picture that can't be saved; those already written stay on disk.
  return save(folder, "images/game/platform.png", launcher()) &&
         save(folder, "images/game/platform_shadow.png", launcher_shadow) &&
         save(folder, "images/game/platform_lightning.png", lightning(41)) &&
         save(folder, "images/game/ostrel_head.png", head()) && save(folder, "images/game/ostrel_tail.png", tail()) &&
         save(folder, "images/game/door.png", door()) && save(folder, "images/game/lift.png", lift());
}

}  // namespace sample_data
