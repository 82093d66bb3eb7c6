/*
 * Draws the sample game's pictures from formulas and writes them, with its fonts, below a folder.
 * A picture is a canvas filled in layers, later ones on top: one function tells how far a point
 * lies from a shape, negative inside, and a second gives the colour there. The images and fonts
 * are added to the manifest after their files are written, while the backgrounds, frames and
 * scenery sprites get no entry. The first failed write ends the run with false and leaves the
 * earlier files and entries in place.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "framework/graphics/fonts/font_strip.h"
#include "framework/graphics/fonts/sys_font_face.h"

namespace sample_data {
namespace {

namespace fs = std::filesystem;

constexpr float pi = 3.14159265f;
// With a radius of 16 in a cel of 36 the ball keeps 2 pixels free on each side, so neighbouring
// cels do not touch. A larger radius needs a larger cel.
constexpr int ball_cel = 36;
constexpr float ball_radius = 16;
constexpr int ball_cels = 16;

// The name becomes part of both the file name and the manifest id, and the colour is written as
// 0xRRGGBB.
struct Named {
  const char* name;
  unsigned colour;
};

// Colours 1 to 8 of the simulation, then the wild piece.
constexpr Named ball_colours[] = {{"red", 0xD83A2E},    {"green", 0x3DB84A}, {"blue", 0x2F6FE0},
                                  {"yellow", 0xF2C12E}, {"black", 0x2A2A33}, {"grey", 0x9A9AA6},
                                  {"purple", 0x9B4CD6}, {"white", 0xF2F2F2}, {"wild", 0xFF8CE0}};

// The position in this list picks the disc's colour and the emblem in bonuses(), so inserting or
// moving a name changes the look of those after it.
constexpr const char* bonus_names[] = {"wild_ball", "slowing",    "go_back", "stop",        "bomb",
                                       "lightning", "color_bomb", "pull_in", "intensifier", "progress",
                                       "jewel",     "coin",       "letter",  "aiming_hit",  "sequence_acceleration"};

// Lambert light from the upper left with a specular spot and a darker rim:
// the colour of a sphere point whose normal is (nx, ny, nz).
Colour lit(const Colour& base, float nx, float ny, float nz) {
  // The light direction has a length of about 1 (0.2025 + 0.36 + 0.4356 = 0.998), so the dot
  // product with a unit normal is the cosine without normalising. y grows downwards, so a negative
  // ly means light from above, and z points at the viewer.
  const float lx = -0.45f;
  const float ly = -0.6f;
  const float lz = 0.66f;
  const float facing = nx * lx + ny * ly + nz * lz;
  const float diffuse = std::max(0.0f, facing);
  // The z part of the light mirrored at the normal, which is how directly it reaches a viewer
  // looking along z. Straight at the viewer, the normal (0, 0, 1) gives 0.66, and the 24th power
  // leaves nearly nothing of it, so the spot stays small.
  const float reflect = std::max(0.0f, 2 * nz * facing - lz);
  const float highlight = std::pow(reflect, 24.0f);
  Colour c = shade(base, 0.3f + 0.85f * diffuse);
  // White takes the base's alpha, so the highlight changes the colour and not the opacity.
  return mix(c, rgb(0xFFFFFF, base.a), std::min(1.0f, highlight * 0.9f));
}

// A shaded sphere whose surface pattern is turned by angle about the
// horizontal axis, so that a row of cels shows it rolling.
void draw_ball(Canvas& canvas, float cx, float cy, float r, const Colour& base, float angle, bool rainbow) {
  // The four bounds reach one pixel beyond the sphere, which keeps the work to the ball's own part
  // of a wide strip.
  canvas.fill(
      cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [&](float x, float y) { return circle(x, y, cx, cy, r); },
      [&](float x, float y) {
        // A pixel on the rim can lie slightly outside the radius: an offset of 17 at radius 16
        // would give 1.06. The clamps here and the max below keep the square root from getting a
        // negative number and returning NaN.
        const float nx = std::clamp((x - cx) / r, -1.0f, 1.0f);
        const float ny = std::clamp((y - cy) / r, -1.0f, 1.0f);
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // The point on the sphere before it turned.
        const float py = ny * std::cos(angle) + nz * std::sin(angle);
        // Together with py this is a rotation about the x axis, so nx needs no change. A full turn
        // brings the pattern back to its start.
        const float pz = -ny * std::sin(angle) + nz * std::cos(angle);
        Colour surface = base;
        if (rainbow) {
          // atan2 runs from -pi to pi, which this maps to 0 to 1 round the ball. The yellow mixed
          // in next grows with the distance from the band, so it is strongest where py is 1 or -1.
          const float hue = std::atan2(pz, nx) / (2 * pi) + 0.5f;
          surface = mix(rgb(0xFF5050), rgb(0x50A0FF), hue);
          surface = mix(surface, rgb(0xFFE060), std::fabs(py));
        }
        // A pale band round the sphere shows the turning.
        const float band = std::fabs(py);
        // The white share falls evenly from 0.35 in the middle of the band to 0 at its edge, so
        // there is no hard line: at 0.08 it is 0.175.
        if (band < 0.16f) surface = mix(surface, rgb(0xFFFFFF), 0.35f * (1 - band / 0.16f));
        // Two dots on the band's poles.
        if (std::hypot(nx, py) < 0.22f && pz > 0) surface = shade(surface, 0.6f);
        // Lit with the normal as seen, not the turned one, so the highlight stays in place while
        // the pattern rolls under it.
        return lit(surface, nx, ny, nz);
      });
}

// A soft dark ellipse.
void draw_shadow(Canvas& canvas, float cx, float cy, float rx, float ry, float strength) {
  // The shape is a plain inside or outside test, not a distance in pixels. The hard edge does not
  // show because the alpha below has already dropped to 0 there.
  canvas.fill([&](float x, float y) { return std::hypot((x - cx) / rx, (y - cy) / ry) < 1 ? -1.0f : 1.0f; },
              [&](float x, float y) {
                const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
                // The square makes the shadow fade quickly from the centre: half way out a
                // strength of 0.55 is down to 0.1375.
                return Colour{0, 0, 0, strength * (1 - d) * (1 - d)};
              });
}

// Builds the extra attributes for a manifest entry. The leading space separates them from what
// stands before, and a single row is left out: cels(16) gives cols="16" alone.
std::string cels(int columns, int rows = 1) {
  return " cols=\"" + std::to_string(columns) + "\"" + (rows > 1 ? " rows=\"" + std::to_string(rows) + "\"" : "");
}

// Writes one strip for each colour, with the cels side by side, and then the shadow they share.
[[nodiscard]] bool balls(const fs::path& folder, Manifest& manifest) {
  for (const Named& colour : ball_colours) {
    Canvas canvas(ball_cel * ball_cels, ball_cel);
    for (int c = 0; c < ball_cels; ++c) {
      // Cel c is centred at c * 36 + 18, so cel 2 sits at 90, and is turned by c sixteenths of a
      // circle. The last cel stops at 337.5 degrees, one step short of the first, so the loop does
      // not show the same picture twice in a row.
      draw_ball(canvas, static_cast<float>(c * ball_cel) + ball_cel / 2.0f, ball_cel / 2.0f, ball_radius,
                rgb(colour.colour), 2 * pi * static_cast<float>(c) / ball_cels, std::string(colour.name) == "wild");
    }
    const std::string path = std::string("images/balls/ball_") + colour.name + ".png";
    if (!canvas.write_png(folder / path)) return false;
    // The name goes into the id unchanged, as in IMAGE_BALL_red, while the bonus ids are turned to
    // upper case.
    manifest.add("Game", "Image", std::string("IMAGE_BALL_") + colour.name, path, cels(ball_cels));
  }
  // The canvas is 44 by 24 and the ellipse has radii of 19 and 10, which leaves 3 pixels free at
  // the sides and 2 above and below. Larger radii need a larger canvas.
  Canvas shadow(ball_cel + 8, ball_cel / 2 + 6);
  draw_shadow(shadow, static_cast<float>(shadow.width()) / 2, static_cast<float>(shadow.height()) / 2, ball_radius + 3,
              ball_radius / 2 + 2, 0.55f);
  if (!shadow.write_png(folder / "images/balls/ball_shadow.png")) return false;
  manifest.add("Game", "Image", "IMAGE_BALL_SHADOW", "images/balls/ball_shadow.png");
  return true;
}

// The emblem of a bonus drawn white on a dark disc: each kind gets its own
// simple figure.
void draw_emblem(Canvas& canvas, int kind, float cx, float cy, float r) {
  const Colour white = rgb(0xFFFFFF);
  const auto solid = [white](float, float) { return white; };
  // The remainder picks one of five figures. Kinds five apart share a figure, except that the star
  // gains a point: kinds 0, 5 and 10 have 5, 6 and 7 points. The disc colour tells the others
  // apart.
  switch (kind % 5) {
    case 0: {
      const auto star = star_points(cx, cy, r * 0.8f, r * 0.35f, 5 + kind / 5, 0);
      canvas.fill([&](float x, float y) { return polygon(x, y, star); }, solid);
      break;
    }
    case 1:
      // The absolute distance to a circle minus half a width gives a ring. At r = 16 it has a
      // radius of 8.8 and is 3.84 wide.
      canvas.fill([&](float x, float y) { return std::fabs(circle(x, y, cx, cy, r * 0.55f)) - r * 0.12f; }, solid);
      break;
    case 2:
      canvas.fill(
          [&](float x, float y) {
            // A triangle pointing right, given as a flat list of x and y pairs.
            return polygon(x, y, {cx - r * 0.5f, cy - r * 0.6f, cx + r * 0.6f, cy, cx - r * 0.5f, cy + r * 0.6f});
          },
          solid);
      break;
    case 3:
      canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, r * 0.5f, r * 0.5f, r * 0.15f); }, solid);
      break;
    default:
      canvas.fill(
          [&](float x, float y) {
            // The smaller of two distances joins the shapes, so the two bars fill as one plus
            // sign.
            return std::min(capsule(x, y, cx - r * 0.5f, cy, cx + r * 0.5f, cy, r * 0.13f),
                            capsule(x, y, cx, cy - r * 0.5f, cx, cy + r * 0.5f, r * 0.13f));
          },
          solid);
  }
}

[[nodiscard]] bool bonuses(const fs::path& folder, Manifest& manifest) {
  int kind = 0;
  for (const char* name : bonus_names) {
    Canvas canvas(ball_cel, ball_cel);
    // Fifteen names give kinds 0 to 14, so the share runs from 0 to 1. Adding a name means
    // changing the divisor too.
    const Colour base = mix(rgb(0x3040A0), rgb(0xA03070), static_cast<float>(kind) / 14.0f);
    draw_ball(canvas, ball_cel / 2.0f, ball_cel / 2.0f, ball_radius, base, 0.5f, false);
    draw_emblem(canvas, kind, ball_cel / 2.0f, ball_cel / 2.0f, ball_radius);
    const std::string path = std::string("images/bonuses/bonus_") + name + ".png";
    if (!canvas.write_png(folder / path)) return false;
    std::string id = std::string("IMAGE_BONUS_") + name;
    // Only the id is put in upper case; the file keeps the lower case name. "go_back" gives
    // IMAGE_BONUS_GO_BACK and bonus_go_back.png.
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    manifest.add("Game", "Image", id, path);
    ++kind;
  }
  Canvas shadow(ball_cel + 8, ball_cel / 2 + 6);
  // One pixel wider in both radii than the ball shadow on the same canvas size, which leaves 2
  // pixels at the sides and 1 above and below.
  draw_shadow(shadow, static_cast<float>(shadow.width()) / 2, static_cast<float>(shadow.height()) / 2, ball_radius + 4,
              ball_radius / 2 + 3, 0.5f);
  if (!shadow.write_png(folder / "images/bonuses/bonus_shadow.png")) return false;
  manifest.add("Game", "Image", "IMAGE_BONUS_SHADOW", "images/bonuses/bonus_shadow.png");
  return true;
}

// Metal: a vertical gradient with a bright line near the top.
Colour metal(const Colour& base, float t) {
  // The two slopes meet at t = 0.25 with a light of 1, so no step shows. The light starts at 1.25
  // for t = 0 and ends at 0.625 for t = 1. Callers scale a coordinate so that t covers their
  // shape.
  const float light = t < 0.25f ? 1.25f - t : 1.0f - 0.5f * (t - 0.25f);
  return shade(base, light);
}

// Draws the pieces first and writes them in one loop at the end, so a new piece needs a canvas and
// a row in the table.
[[nodiscard]] bool game_pieces(const fs::path& folder, Manifest& manifest) {
  // The launcher: a rounded carriage with a barrel and a socket for the piece.
  Canvas launcher(96, 72);
  // The box is given by its centre and half sizes, so the carriage spans y 36 to 68, and (y - 36)
  // / 32 takes the metal gradient from 0 to 1 over just that height.
  launcher.fill([](float x, float y) { return rounded_box(x, y, 48, 52, 44, 16, 12); },
                [](float, float y) { return metal(rgb(0x8A6A3A), (y - 36) / 32); });
  // The gradient runs sideways here and is brightest at x = 44, left of the barrel's centre at 48,
  // which makes the barrel look round and lit from the left.
  launcher.fill([](float x, float y) { return rounded_box(x, y, 48, 26, 12, 24, 8); },
                [](float x, float) { return metal(rgb(0xB0B4C0), std::fabs(x - 44) / 16); });
  // Drawn last so that the ring, 6 pixels wide, lies over both carriage and barrel.
  launcher.fill([](float x, float y) { return std::fabs(circle(x, y, 48, 46, 20)) - 3; },
                [](float, float y) { return metal(rgb(0xD0A040), (y - 26) / 40); });
  Canvas launcher_shadow(104, 30);
  draw_shadow(launcher_shadow, 52, 15, 50, 13, 0.5f);

  // The creature that waits at the end of every path: head and tail.
  Canvas head(64, 64);
  // The ball spans x 6 to 58 and y 8 to 60 of the 64 pixel canvas. The face is painted over it, so
  // it has to come first.
  draw_ball(head, 32, 34, 26, rgb(0x5CA040), 0, false);
  for (const float ex : {22.0f, 42.0f}) {
    head.fill([&](float x, float y) { return circle(x, y, ex, 24, 7); }, [](float, float) { return rgb(0xFFFFFF); });
    // Both pupils sit one pixel right of and below the centre of their eye, so the eyes look the
    // same way.
    head.fill([&](float x, float y) { return circle(x, y, ex + 1, 25, 3.5f); },
              [](float, float) { return rgb(0x101010); });
  }
  head.fill([](float x, float y) { return capsule(x, y, 22, 46, 42, 46, 3); },
            [](float, float) { return rgb(0x2A4A20); });
  Canvas tail(48, 48);
  // The tip is at the left, x = 4, and the point at x = 36 cuts a notch into the right side.
  tail.fill(
      [](float x, float y) {
        return polygon(x, y, {4, 24, 44, 8, 36, 24, 44, 40});
      },
      [](float x, float) { return metal(rgb(0x5CA040), x / 48); });

  // The door the lift rises through and the lift cage.
  Canvas door(72, 40);
  door.fill([](float x, float y) { return rounded_box(x, y, 36, 20, 34, 18, 6); },
            [](float, float y) { return metal(rgb(0x6A6A78), y / 40); });
  // A thin dark line down the middle, over the metal, splits the door into two leaves.
  door.fill([](float x, float y) { return capsule(x, y, 36, 6, 36, 34, 1.2f); },
            [](float, float) { return rgb(0x303038); });
  Canvas lift(48, 64);
  // A frame 5 pixels wide whose inside is left unpainted, so what is drawn behind the lift shows
  // through.
  lift.fill([](float x, float y) { return std::fabs(rounded_box(x, y, 24, 32, 20, 30, 5)) - 2.5f; },
            [](float, float y) { return metal(rgb(0xA0A4B0), y / 64); });

  // Points at the canvases above rather than copying them, so the table must not outlive this
  // function.
  struct Picture {
    const Canvas* canvas;
    const char* name;
    const char* id;
  };
  const Picture pictures[] = {
      {&launcher, "launcher", "IMAGE_LAUNCHER"},
      {&launcher_shadow, "launcher_shadow", "IMAGE_LAUNCHER_SHADOW"},
      {&head, "creature_head", "IMAGE_CREATURE_HEAD"},
      {&tail, "creature_tail", "IMAGE_CREATURE_TAIL"},
      {&door, "door", "IMAGE_DOOR"},
      {&lift, "lift", "IMAGE_LIFT"},
  };
  for (const Picture& p : pictures) {
    const std::string path = std::string("images/game/") + p.name + ".png";
    if (!p.canvas->write_png(folder / path)) return false;
    manifest.add("Game", "Image", p.id, path);
  }
  return true;
}

[[nodiscard]] bool effects(const fs::path& folder, Manifest& manifest) {
  // Effect stars: eight cels of a glowing star turning.
  Canvas stars(32 * 8, 32);
  for (int c = 0; c < 8; ++c) {
    const float cx = static_cast<float>(c * 32) + 16;
    // Each cel turns the star by 9 degrees. Eight steps make 72 degrees, a fifth of a circle,
    // after which a five-pointed star looks the same, so the loop closes without a jump. Another
    // number of cels or points needs another step.
    const auto points = star_points(cx, 16, 14, 5, 5, static_cast<float>(c) * pi / 20);
    // The glow goes down before the star so that it shows round it. Its alpha falls from 0.35 in
    // the middle to 0 at 15 pixels.
    stars.fill([&](float x, float y) { return circle(x, y, cx, 16, 15); },
               [&](float x, float y) {
                 return Colour{1, 0.9f, 0.5f, 0.35f * std::max(0.0f, 1 - std::hypot(x - cx, y - 16) / 15)};
               });
    stars.fill([&](float x, float y) { return polygon(x, y, points); },
               [&](float x, float y) { return mix(rgb(0xFFFFFF), rgb(0xFFC030), std::hypot(x - cx, y - 16) / 14); });
  }
  if (!stars.write_png(folder / "images/effects/star.png")) return false;
  manifest.add("Game", "Image", "IMAGE_EFFECT_STAR", "images/effects/star.png",
               cels(8) + " anim=\"loop\" framedelay=\"3\"");

  // Medals: 24 kinds in three grades (bronze, silver, gold) as three cels.
  const unsigned grades[] = {0xB87333, 0xC0C0C8, 0xF0C030};
  for (int kind = 0; kind < 24; ++kind) {
    Canvas medal(48 * 3, 48);
    for (int g = 0; g < 3; ++g) {
      const float cx = static_cast<float>(g * 48) + 24;
      medal.fill([&](float x, float y) { return circle(x, y, cx, 24, 21); },
                 [&](float x, float y) {
                   // The disc is lit as if it were half a sphere of radius 21, which makes the
                   // flat medal look domed.
                   const float nx = (x - cx) / 21;
                   const float ny = (y - 24) / 21;
                   return lit(rgb(grades[g]), nx, ny, std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny)));
                 });
      medal.fill([&](float x, float y) { return std::fabs(circle(x, y, cx, 24, 16)) - 1; },
                 [&](float, float) { return shade(rgb(grades[g]), 0.6f); });
      // The kind splits into a number of points, 3 to 8, and a turn of 0 to 45 degrees in steps of
      // 15. Kind 13 gives 4 points turned by 30 degrees.
      const auto points = star_points(cx, 24, 11, 4.5f, 3 + kind % 6, static_cast<float>(kind / 6) * pi / 12);
      medal.fill([&](float x, float y) { return polygon(x, y, points); },
                 [&](float, float) { return shade(rgb(grades[g]), 1.3f); });
    }
    // Pads to two digits, so kind 7 becomes medal_07.png and IMAGE_MEDAL_07.
    const std::string number = (kind < 10 ? "0" : "") + std::to_string(kind);
    const std::string path = "images/medals/medal_" + number + ".png";
    if (!medal.write_png(folder / path)) return false;
    manifest.add("Game", "Image", "IMAGE_MEDAL_" + number, path, cels(3));
  }
  return true;
}

// Animated scenery named by the graphics settings: loops of cels.
[[nodiscard]] bool animated_sprites(const fs::path& folder, Manifest& manifest) {
  // The five strips share this number of cels, though their cel sizes differ. Shapes are not
  // clipped to their cel, so whatever moves has to stay inside it or it shows up in the next one.
  constexpr int frames = 8;
  Canvas butterfly(32 * frames, 32);
  Canvas dust(48 * frames, 48);
  Canvas eagle(64 * frames, 48);
  Canvas portal(64 * frames, 64);
  Canvas snow(64 * frames, 64);
  for (int f = 0; f < frames; ++f) {
    // One full circle over the loop, so motions built on its sine or cosine meet their start again
    // after the last cel.
    const float phase = 2 * pi * static_cast<float>(f) / frames;
    const float bx = static_cast<float>(f * 32) + 16;
    // The absolute value makes the wings beat twice in a loop: they are fully open at cels 0 and 4
    // and narrowed to 0.35 at cels 2 and 6.
    const float open = 0.35f + 0.65f * std::fabs(std::cos(phase));
    for (const float side : {-1.0f, 1.0f}) {
      // The centre of a wing moves in by the same 7 * open as its half width, so the inner edge
      // stays at the body while the wing narrows.
      butterfly.fill(
          [&](float x, float y) { return std::hypot((x - bx - side * 7 * open) / (7 * open), (y - 13) / 8) - 1; },
          [&](float x, float) { return mix(rgb(0xFF9020), rgb(0xFFE060), std::fabs(x - bx) / 14); });
    }
    butterfly.fill([&](float x, float y) { return capsule(x, y, bx, 8, bx, 24, 1.5f); },
                   [](float, float) { return rgb(0x302010); });

    const float dx = static_cast<float>(f * 48) + 24;
    for (int p = 0; p < 5; ++p) {
      const float a = static_cast<float>(p) * 1.3f + phase / 2;
      // The puffs move out from 4 to 16.25 pixels while their alpha drops from 0.5 to 0.0625, so
      // the cloud spreads and thins, then starts again small and dense.
      const float r = 4 + 14 * static_cast<float>(f) / frames;
      dust.fill(
          [&](float x, float y) { return circle(x, y, dx + r * std::cos(a), 30 - r * 0.5f * std::sin(a) - 4, 5); },
          [&](float, float) {
            return Colour{0.75f, 0.6f, 0.45f, 0.5f * (1 - static_cast<float>(f) / frames)};
          });
    }

    const float ex = static_cast<float>(f * 64) + 32;
    // The wing tips swing between y 14 and 34 while the body stays put. y grows downwards, so the
    // wings are lowest at cel 2 and highest at cel 6.
    const float wing = 10 * std::sin(phase);
    eagle.fill(
        [&](float x, float y) {
          return polygon(x, y, {ex - 30, 24 + wing, ex, 20, ex + 30, 24 + wing, ex, 30});
        },
        [](float, float y) { return mix(rgb(0x5A3A20), rgb(0x2A1A10), y / 48); });
    eagle.fill([&](float x, float y) { return circle(x, y, ex, 20, 5); }, [](float, float) { return rgb(0xF0F0E0); });

    const float px = static_cast<float>(f * 64) + 32;
    portal.fill([&](float x, float y) { return circle(x, y, px, 32, 30); },
                [&](float x, float y) {
                  // Adding the phase turns the whole pattern from cel to cel.
                  const float a = std::atan2(y - 32, x - px) + phase;
                  const float r = std::hypot(x - px, y - 32) / 30;
                  // The factor 3 gives three arms, and 10 * r bends them into spirals. It has to
                  // be a whole number: atan2 jumps by a full circle at one side, and a fraction
                  // would show there as a seam.
                  const float swirl = 0.5f + 0.5f * std::sin(3 * a + 10 * r);
                  return Colour{0.3f + 0.5f * swirl, 0.2f, 0.9f, 1 - r * r};
                });

    const float sx = static_cast<float>(f * 64);
    for (int p = 0; p < 12; ++p) {
      // Fixed multipliers scatter the flakes without random numbers, so the strip comes out the
      // same in each run. Flake 3 gets 111 % 60 + 2 = 53 and keeps that column while it falls by 8
      // pixels a cel, wrapping at 60.
      const float x0 = sx + static_cast<float>((p * 37) % 60) + 2;
      const float y0 = std::fmod(static_cast<float>(p * 23) + static_cast<float>(f) * 8, 60.0f) + 2;
      snow.fill([&](float x, float y) { return circle(x, y, x0, y0, 1.8f); },
                [](float, float) { return rgb(0xFFFFFF, 0.9f); });
    }
  }
  // The id serves as file name and manifest id alike.
  struct Sprite {
    const Canvas* canvas;
    const char* id;
  };
  for (const Sprite& s : {Sprite{&butterfly, "anim_butterfly"}, Sprite{&dust, "anim_dust"},
                          Sprite{&eagle, "anim_eagle"}, Sprite{&portal, "anim_portal"}, Sprite{&snow, "anim_snow"}}) {
    const std::string path = std::string("images/sprites/") + s.id + ".png";
    if (!s.canvas->write_png(folder / path)) return false;
    manifest.add("Game", "Image", s.id, path, cels(frames) + " anim=\"loop\" framedelay=\"6\"");
  }
  return true;
}

// A bevelled panel: the body's gradient, a light top edge and a dark rim.
void draw_panel(Canvas& canvas, float cx, float cy, float hw, float hh, float radius, const Colour& base,
                bool pressed) {
  // The shadow sits 1.5 pixels lower than the body and is painted first, so just its lower edge
  // stays visible. The caller has to leave that much room below the panel.
  canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy + 1.5f, hw, hh, radius); },
              [](float, float) {
                return Colour{0, 0, 0, 0.45f};
              });
  canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, hw, hh, radius); },
              [&](float, float y) {
                // Runs from 0 at the top to 1 at the bottom. A raised panel goes from a light of
                // 1.25 down to 0.8, a pressed one from 0.8 up to 1.1, which makes it look sunken.
                const float t = (y - (cy - hh)) / (2 * hh);
                return shade(base, pressed ? 0.8f + 0.3f * t : 1.25f - 0.45f * t);
              });
  canvas.fill(
      [&](float x, float y) { return std::fabs(rounded_box(x, y, cx, cy, hw - 1.5f, hh - 1.5f, radius - 1)) - 0.6f; },
      [&](float, float y) { return rgb(0xFFFFFF, y < cy ? 0.45f : 0.1f); });
}

[[nodiscard]] bool controls(const fs::path& folder, Manifest& manifest) {
  // Buttons in their four states side by side: normal, over, down, disabled.
  struct Button {
    const char* name;
    int width;
    int height;
    unsigned colour;
  };
  for (const Button& b : {Button{"button", 180, 44, 0x3A7A3A}, Button{"button_small", 96, 32, 0x3A5A9A},
                          Button{"level_button", 120, 90, 0x8A5A2A}, Button{"sub_level_button", 48, 48, 0x6A3A8A}}) {
    Canvas canvas(b.width * 4, b.height);
    // Three pixels stay free round the panel. The pressed state uses 2.5 of them at the bottom: 1
    // for its shift and 1.5 for the shadow.
    const float hw = static_cast<float>(b.width) / 2 - 3;
    const float hh = static_cast<float>(b.height) / 2 - 3;
    // The order here is the order of the cels. The disabled state is three quarters grey, so a
    // hint of the button's own colour remains.
    const Colour states[] = {rgb(b.colour), shade(rgb(b.colour), 1.3f), shade(rgb(b.colour), 0.9f),
                             mix(rgb(b.colour), rgb(0x808080), 0.75f)};
    for (int s = 0; s < 4; ++s) {
      // State 2 is the pressed one: it moves down a pixel and has its gradient reversed. The
      // corner radius is held to half the panel's height, a limit the present sizes do not reach.
      draw_panel(canvas, static_cast<float>(b.width * s) + static_cast<float>(b.width) / 2,
                 static_cast<float>(b.height) / 2 + (s == 2 ? 1.0f : 0.0f), hw, hh, std::min(hh, 12.0f), states[s],
                 s == 2);
    }
    const std::string path = std::string("images/controls/") + b.name + ".png";
    if (!canvas.write_png(folder / path)) return false;
    std::string id = std::string("IMAGE_") + b.name;
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    manifest.add("Common", "Image", id, path, cels(4));
  }

  // Dialog frames: a large and a small panel with a title band.
  for (const auto& [name, width, height] : {std::tuple{"dialog", 480, 320}, std::tuple{"dialog_small", 360, 200}}) {
    Canvas canvas(width, height);
    const float cx = static_cast<float>(width) / 2;
    const float cy = static_cast<float>(height) / 2;
    // The shadow is 2 pixels larger than the panel on each side and 3 lower, so it shows as a soft
    // border that is wider below.
    canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy + 3, cx - 4, cy - 4, 22); },
                [](float, float) {
                  return Colour{0, 0, 0, 0.4f};
                });
    canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, cx - 6, cy - 6, 20); },
                [&](float x, float y) {
                  // The noise shifts the gradient by up to about a tenth, which gives the panel a
                  // slight grain.
                  const float n = noise(x, y, 24, 7);
                  return mix(rgb(0x2E3A5A), rgb(0x1A2238), y / static_cast<float>(height) + 0.1f * n);
                });
    // The gold gradient is measured against the large dialog's 320 pixels, so the small one, 200
    // high, gets no further than 0.625 of it.
    canvas.fill([&](float x, float y) { return std::fabs(rounded_box(x, y, cx, cy, cx - 12, cy - 12, 15)) - 2; },
                [](float, float y) { return mix(rgb(0xF0D070), rgb(0xA07020), y / 320); });
    // The band spans y 24 to 56 in both dialogs, as its centre and height are fixed, and only its
    // width follows the dialog.
    canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, 40, cx - 40, 16, 10); },
                [](float, float y) { return mix(rgb(0x5A6A9A), rgb(0x3A4A7A), (y - 24) / 32); });
    const std::string path = std::string("images/controls/") + name + ".png";
    if (!canvas.write_png(folder / path)) return false;
    std::string id = std::string("IMAGE_") + name;
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    manifest.add("Common", "Image", id, path);
  }

  // Cursors: an arrow and an aiming cross.
  Canvas arrow(32, 32);
  const std::vector<float> arrow_points = {2, 2, 2, 24, 8, 18, 13, 28, 17, 26, 12, 16, 20, 16};
  // Sampling one pixel up and to the left moves the shape down and to the right, which gives the
  // shadow. It is painted first, under the arrow.
  arrow.fill([&](float x, float y) { return polygon(x - 1, y - 1, arrow_points); },
             [](float, float) {
               return Colour{0, 0, 0, 0.4f};
             });
  // Subtracting from the distance grows the arrow by 0.8 pixels. The light arrow painted next is
  // shrunk by the same amount, which leaves a dark outline about 1.6 pixels wide.
  arrow.fill([&](float x, float y) { return polygon(x, y, arrow_points) - 0.8f; },
             [](float, float) { return rgb(0x101010); });
  arrow.fill([&](float x, float y) { return polygon(x, y, arrow_points) + 0.8f; },
             [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xC8D0E0), y / 28); });
  Canvas aim(32, 32);
  aim.fill([](float x, float y) { return std::fabs(circle(x, y, 16, 16, 10)) - 1.2f; },
           [](float, float) { return rgb(0xFFFFFF); });
  // Four ticks joined into one shape. They run across the ring and stop 7 pixels from the centre
  // at (16, 16), so the middle stays open for the target.
  aim.fill(
      [](float x, float y) {
        return std::min(std::min(capsule(x, y, 16, 1, 16, 9, 1), capsule(x, y, 16, 23, 16, 31, 1)),
                        std::min(capsule(x, y, 1, 16, 9, 16, 1), capsule(x, y, 23, 16, 31, 16, 1)));
      },
      [](float, float) { return rgb(0xFFFFFF); });
  // Both entries wait until both files are written, so a failure here adds neither cursor.
  if (!arrow.write_png(folder / "images/cursors/cursor_arrow.png") ||
      !aim.write_png(folder / "images/cursors/cursor_aim.png")) {
    return false;
  }
  manifest.add("Init", "Image", "IMAGE_CURSOR_ARROW", "images/cursors/cursor_arrow.png");
  manifest.add("Init", "Image", "IMAGE_CURSOR_AIM", "images/cursors/cursor_aim.png");

  // The logo of the start-up screen.
  Canvas logo(320, 160);
  // The balls overlap slightly, and the later ones lie in front. Their angles differ so that the
  // bands do not line up.
  draw_ball(logo, 80, 80, 56, rgb(0xD83A2E), 0.4f, false);
  draw_ball(logo, 170, 90, 44, rgb(0x2F6FE0), 1.2f, false);
  draw_ball(logo, 248, 96, 36, rgb(0xF2C12E), 2.0f, false);
  if (!logo.write_png(folder / "images/logos/logo.png")) return false;
  manifest.add("Init", "Image", "IMAGE_LOGO", "images/logos/logo.png");
  return true;
}

// A landscape of the theme: sky gradient, hills of noise, a sun or haze.
struct Theme {
  const char* name;
  unsigned sky_top;
  unsigned sky_bottom;
  unsigned ground_near;
  unsigned ground_far;
  // Scales the broad swing of the ridges: the canyon's 1.0 gives hills two and a half times as
  // high as the meadow's 0.4.
  float roughness;
};
constexpr Theme themes[] = {{"meadow", 0x5AA0E8, 0xCDE8F5, 0x3F8A34, 0x86B85A, 0.4f},
                            {"canyon", 0xE89A5A, 0xF6DDB0, 0x9A4A26, 0xC87A46, 1.0f},
                            {"glacier", 0x6A8AC8, 0xE4EEF8, 0xA8C4DC, 0xE8F2FA, 0.7f}};

// Works out each pixel on its own from noise, so the seed decides the shape of the hills and the
// size can be chosen freely.
Canvas landscape(const Theme& theme, unsigned seed, int width, int height) {
  Canvas canvas(width, height);
  canvas.paint([&](float x, float y) {
    const float fy = y / static_cast<float>(height);
    // The sky reaches its lower colour at 1 / 1.6 = 0.625 of the height, and the min holds it
    // there below that.
    Colour c = mix(rgb(theme.sky_top), rgb(theme.sky_bottom), std::min(1.0f, fy * 1.6f));
    // Goes from the farthest hills to the nearest, with ridges at about 0.35, 0.52 and 0.69 of the
    // height. A nearer layer overwrites a farther one, so the order must stay.
    for (int layer = 0; layer < 3; ++layer) {
      const float base = 0.35f + 0.17f * static_cast<float>(layer);
      const float ridge =
          base +
          theme.roughness * 0.12f *
              (noise(x, static_cast<float>(layer) * 97, 140, seed + static_cast<unsigned>(layer)) - 0.5f) +
          0.04f * (noise(x, 0, 35, seed + 11) - 0.5f);
      // fy grows downwards, so this is true below the ridge line.
      if (fy > ridge) {
        // Reaches 1 a quarter of the picture below the ridge, so the ground darkens gently away
        // from its crest.
        const float depth = std::min(1.0f, (fy - ridge) * 4);
        // The three layers take the far colour, an even mix and the near colour.
        const Colour ground = mix(rgb(theme.ground_far), rgb(theme.ground_near), static_cast<float>(layer) / 2);
        c = shade(ground, 0.85f + 0.25f * noise(x, y, 9, seed + 3) - 0.15f * depth);
      }
    }
    return c;
  });
  return canvas;
}

}  // namespace

// The groups run in this order and the first failure skips the rest. The menu picture is drawn up
// front but written last.
bool write_images(const fs::path& folder, Manifest& manifest) {
  Canvas menu = landscape(themes[0], 5, 800, 600);
  return balls(folder, manifest) && bonuses(folder, manifest) && game_pieces(folder, manifest) &&
         effects(folder, manifest) && animated_sprites(folder, manifest) && controls(folder, manifest) &&
         menu.write_jpeg(folder / "Gui/Backgrounds/menu.jpg", 88);
}

bool write_scenery(const fs::path& folder) {
  unsigned seed = 100;
  for (const Theme& theme : themes) {
    for (int stage = 1; stage <= 3; ++stage) {
      // A new seed for each picture, 100 to 108, so the three stages of a theme show different
      // hills.
      const Canvas background = landscape(theme, seed++, 800, 600);
      if (!background.write_jpeg(
              folder / "Gui/Backgrounds" / (std::string(theme.name) + "_" + std::to_string(stage) + ".jpg"), 88)) {
        return false;
      }
    }
    // The frame round the field: four bars of carved wood, stone or ice.
    const std::string prefix = std::string(theme.name) + "_frame_";
    struct Bar {
      const char* side;
      int width;
      int height;
    };
    // The side bars are 568 high, which with two bars of 16 makes the 600 of the background, so
    // the four fit round it without overlapping.
    for (const Bar& bar : {Bar{"top", 800, 16}, Bar{"bottom", 800, 16}, Bar{"left", 16, 568}, Bar{"right", 16, 568}}) {
      Canvas canvas(bar.width, bar.height);
      const bool across = bar.width > bar.height;
      canvas.paint([&](float x, float y) {
        // Runs over the thickness of the bar whichever way it lies, so the sine lights the middle
        // and darkens both long edges like a rounded moulding.
        const float t = across ? y / 16 : x / 16;
        // The coordinates are swapped for upright bars so that the grain follows the length of the
        // bar in both cases. The seed has already moved past this theme's backgrounds, so the
        // meadow uses 103.
        const float grain = noise(across ? x : y, across ? y : x, 20, seed);
        return shade(rgb(theme.ground_near), 0.7f + 0.5f * std::sin(pi * t) + 0.15f * grain);
      });
      if (!canvas.write_png(folder / "Gui/Sprites" / (prefix + bar.side + ".png"))) return false;
    }
  }

  // Scenery sprites on transparent ground.
  Canvas tree(120, 180);
  // The trunk comes first so that the leaves cover its top.
  tree.fill([](float x, float y) { return rounded_box(x, y, 60, 150, 8, 30, 4); },
            [](float x, float) { return mix(rgb(0x6A4A2A), rgb(0x3A2A1A), x / 120); });
  for (const auto& [cx, cy, r] :
       {std::tuple{60.0f, 70.0f, 50.0f}, std::tuple{35.0f, 95.0f, 32.0f}, std::tuple{85.0f, 95.0f, 32.0f}}) {
    tree.fill([&](float x, float y) { return circle(x, y, cx, cy, r); },
              [&](float x, float y) {
                // Darker towards the bottom of the circle and lighter towards its left, measured
                // from that circle's own centre, so the three clumps stay distinct where they
                // overlap.
                return shade(rgb(0x3F8A34),
                             0.7f + 0.5f * noise(x, y, 8, 21) - 0.3f * (y - cy + r) / (2 * r) + 0.2f * (cx - x) / r);
              });
  }
  Canvas stones(110, 60);
  for (const auto& [cx, cy, rx] : {std::tuple{35.0f, 38.0f, 30.0f}, std::tuple{78.0f, 42.0f, 24.0f}}) {
    stones.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, rx, rx * 0.6f, rx * 0.5f); },
                [&](float x, float y) {
                  // Lighter at the top and left, as with the tree, plus a fine noise for the
                  // surface.
                  return shade(rgb(0x8A8A90), 1.2f - 0.5f * (y - cy + rx) / (2 * rx) + 0.15f * noise(x, y, 6, 9) -
                                                  0.1f * (x - cx) / rx);
                });
  }
  Canvas flowers(160, 60);
  for (int i = 0; i < 9; ++i) {
    const float cx = 12 + static_cast<float>(i) * 17;
    // The remainder runs through 0, 2, 4, 1, 3 and repeats, so the blooms stand at 20, 32, 44, 26
    // and 38 without an obvious row.
    const float cy = 20 + static_cast<float>((i * 7) % 5) * 6;
    flowers.fill([&](float x, float y) { return capsule(x, y, cx, cy, cx, 60, 1.2f); },
                 [](float, float) { return rgb(0x2F7A2A); });
    // Each bloom is turned by its index in radians, so neighbours do not look alike, and the two
    // colours take turns.
    flowers.fill([&](float x, float y) { return polygon(x, y, star_points(cx, cy, 7, 3, 5, static_cast<float>(i))); },
                 [&](float, float) { return rgb(i % 2 == 0 ? 0xF0E040u : 0xE060A0u); });
  }
  Canvas cactus(70, 140);
  // The trunk and the two upright arms are joined in one fill, so they share one shading across
  // the whole plant.
  cactus.fill(
      [](float x, float y) {
        return std::min(capsule(x, y, 35, 20, 35, 130, 11),
                        std::min(capsule(x, y, 14, 50, 14, 80, 7), capsule(x, y, 56, 40, 56, 70, 7)));
      },
      [](float x, float) { return shade(rgb(0x4A8A3A), 1.2f - 0.6f * std::fabs(x - 30) / 35); });
  // The pieces from the lower ends of the arms to the trunk are painted over it in a flat, darker
  // green.
  cactus.fill(
      [](float x, float y) { return std::min(capsule(x, y, 14, 80, 35, 80, 6), capsule(x, y, 56, 70, 35, 70, 6)); },
      [](float, float) { return rgb(0x3A7A2E); });
  Canvas rock(150, 110);
  rock.fill(
      [](float x, float y) {
        return polygon(x, y, {10, 105, 30, 40, 70, 10, 115, 30, 140, 105});
      },
      [](float x, float y) {
        return shade(rgb(0xB06A3A), 1.15f - 0.4f * y / 110 + 0.2f * noise(x, y, 10, 4) - 0.2f * x / 150);
      });
  Canvas ice(140, 90);
  ice.fill(
      [](float x, float y) {
        return polygon(x, y, {5, 88, 30, 20, 60, 40, 85, 5, 135, 88});
      },
      [](float x, float y) {
        // The gradient and the noise together can pass 1 near the bottom, which the min cuts off.
        // Both colours have an alpha below 1, so the ice lets some background through.
        return mix(rgb(0xFFFFFF, 0.95f), rgb(0x8AC0E8, 0.85f), std::min(1.0f, y / 90 + 0.3f * noise(x, y, 12, 8)));
      });
  Canvas peak(220, 160);
  peak.fill(
      [](float x, float y) {
        return polygon(x, y, {0, 160, 110, 10, 220, 160});
      },
      [](float x, float y) {
        // A sine moves the edge of the snow between y 40 and 60, so the cap ends in a wavy line.
        return y < 50 + 10 * std::sin(x / 12) ? rgb(0xF8FCFF) : shade(rgb(0x7A8AA8), 1.1f - 0.3f * x / 220);
      });
  struct Sprite {
    const Canvas* canvas;
    const char* name;
  };
  // The file names begin with the name of the theme the sprite belongs to.
  for (const Sprite& s : {Sprite{&tree, "meadow_tree"}, Sprite{&stones, "meadow_stones"},
                          Sprite{&flowers, "meadow_flowers"}, Sprite{&cactus, "canyon_cactus"},
                          Sprite{&rock, "canyon_rock"}, Sprite{&ice, "glacier_ice"}, Sprite{&peak, "glacier_peak"}}) {
    if (!s.canvas->write_png(folder / "Gui/Sprites" / (std::string(s.name) + ".png"))) return false;
  }
  return true;
}

// For a face it writes the glyph strip, then the descriptor that refers to it, and adds the
// descriptor to the manifest once both are on disk.
bool write_fonts(const fs::path& folder, Manifest& manifest) {
  struct Face {
    const char* id;
    const char* file;
    const char* face;
    int size;
    bool bold;
    const char* group;
  };
  std::wstring glyphs;
  // The 94 printable ASCII characters after the space, which gets no glyph. Texts with other
  // characters need a longer list here.
  for (wchar_t c = L'!'; c <= L'~'; ++c) glyphs += c;
  for (const Face& f : {Face{"FONT_TEXT", "text", "DejaVu Sans", 14, false, "Init"},
                        Face{"FONT_TITLE", "title", "DejaVu Sans", 24, true, "Init"},
                        Face{"FONT_DEBUG", "debug", "DejaVu Sans Mono", 11, false, "DebugFont"}}) {
    Lark::SysFontFace face;
    // A face that is not installed ends the function, so the DejaVu fonts are needed to make the
    // sample data.
    if (!face.Open(f.face, f.size, f.bold, false, false)) return false;
    const Lark::FontStrip strip = Lark::RenderFontStrip(face, glyphs, 1);
    Canvas canvas(strip.mWidth, strip.mHeight);
    canvas.paint([&](float x, float y) {
      const std::uint32_t p = strip.mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(strip.mWidth) +
                                            static_cast<std::size_t>(x)];
      // Only the top byte, the coverage, is taken from the strip, and the colour is set to white
      // so that a colour multiplied in at drawing time comes out as given.
      return Colour{1, 1, 1, static_cast<float>(p >> 24) / 255.0f};
    });
    const std::string strip_name = std::string(f.file) + ".png";
    const std::string size = std::to_string(f.size);
    // A soft drop shadow under the face keeps texts readable on pictures.
    const std::string descriptor =
        "# " + std::string(f.face) + (f.bold ? " Bold" : "") + " at " + size + " px.\n" + "SetDefaultPointSize " +
        size + ";\n" + Lark::FontStripLayer(strip, "Main", strip_name, f.size) +
        "CreateLayerFrom Shadow Main; LayerSetBaseOrder Shadow -1; LayerSetOffset Shadow (1, 1);\n"
        "LayerSetColorMult Shadow (0, 0, 0, 0.5);\n";
    if (!canvas.write_png(folder / "fonts" / strip_name)) return false;
    std::ofstream out(folder / "fonts" / (std::string(f.file) + ".txt"), std::ios::binary | std::ios::trunc);
    out << descriptor;
    // A write error may show only at the flush, so it is checked before the manifest names the
    // file.
    if (!out.flush()) return false;
    manifest.add(f.group, "Font", f.id, std::string("fonts/") + f.file + ".txt");
  }
  // The system faces the skin names, mapped to the installed DejaVu faces.
  manifest.add("Init", "Font", "FONT_SYSTEM", "!sys:DejaVu Sans", " size=\"12\"");
  manifest.add("Init", "Font", "FONT_SYSTEM_BOLD", "!sys:DejaVu Sans", " size=\"12\" bold=\"\"");
  return true;
}

}  // namespace sample_data
