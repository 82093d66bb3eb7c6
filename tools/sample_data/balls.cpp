/*
 * Paints the sprites of the chain pieces and saves them as PNG files below a given folder. A
 * surface function gives the colour at a point of the unit sphere; write_balls passes it to
 * draw_sphere, and cel_row collects the painted cels in one strip. The still previews reuse the
 * same surface functions, so a change to one shows in both places. Files are saved one after
 * another, and the first failed save ends the run with false, leaving the earlier files on disk.
 */
#include "balls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace sample_data {
namespace {

// The simulation's pieces have a radius of 12.5 pixels.
constexpr int ball_cel = 28;
// The ball is 25.2 pixels across, which leaves 1.4 pixels of the 28-pixel cel free on either side.
constexpr float ball_radius = 12.6f;
constexpr int rolling_cels = 16;

struct Special {
  const char* name;
  unsigned body;
  unsigned mark;
  int figure;  // 0 bomb, 1 lightning, 2 aiming hit
};

// The name becomes the file name. The launcher previews are taken by index from entries 0, 2 and
// 4, so plain and intensive kinds must keep alternating.
constexpr Special specials[] = {
    {"bomb", 0x2E2E36, 0xE04020, 0},       {"bomb_intensive", 0x4A1E14, 0xFFB030, 0},
    {"lightning", 0x1E3C9A, 0xFFE040, 1},  {"lightning_intensive", 0x3A60E0, 0xFFFFFF, 1},
    {"aiming_hit", 0xD8D8E0, 0xD02020, 2}, {"aiming_hit_intensive", 0xF0C030, 0xB01010, 2},
};

// The mark of a special ball on the unturned sphere's front.
Colour special_surface(const Special& s, float x, float y, float z) {
  const Colour body = rgb(s.body);
  const Colour mark = rgb(s.mark);
  switch (s.figure) {
    case 0:
      // A glowing band round the middle and rivets front and back.
      if (std::fabs(x) < 0.12f) return mix(body, mark, 0.9f);
      // At y = 0 this holds for |z| from 0.7 to 1, which on the unit sphere means |x| up to about
      // 0.71: one wide oval on the front and one on the back. The band is tested first and so cuts
      // each oval in two.
      if (std::hypot(y, std::fabs(z) - 0.9f) < 0.2f) return shade(mark, 0.8f);
      return body;
    case 1: {
      // A zigzag bolt round the ball.
      const float bolt = 0.3f * std::sin(std::atan2(z, y) * 6);
      return std::fabs(x - bolt) < 0.13f ? mark : body;
    }
    default: {
      // Target rings front and back.
      const float d = std::hypot(x, y);
      // The mark covers d below 0.16, from 0.36 to 0.52 and from 0.72 to 0.88: a spot and two
      // rings.
      const float ring = std::fmod(d, 0.36f);
      return d < 0.9f && ring < 0.16f ? mark : body;
    }
  }
}

Colour wild_surface(float x, float y, float phase) {
  const float hue = std::atan2(y, x) / (2 * pi) + 0.5f + phase;
  // The phase can push the hue past 1, and taking off the floor wraps it: 0.9 + 0.25 = 1.15
  // becomes 0.15.
  return mix(rainbow(hue - std::floor(hue)), rgb(0xFFFFFF), 0.25f);
}

}  // namespace

Colour ball_surface(const Colour& base, float x, float y, float z) {
  Colour c = base;
  const float ring = std::fabs(y);
  // The white fades from 0.4 on the line y = 0 to nothing at |y| = 0.16. The spots come
  // afterwards, so they darken the ring too where it crosses them.
  if (ring < 0.16f) c = mix(c, rgb(0xFFFFFF), 0.4f * (1 - ring / 0.16f));
  if (std::hypot(x, y) < 0.3f && z > 0) c = shade(c, 0.75f);
  if (std::hypot(x, y) < 0.3f && z < 0) c = shade(c, 0.8f);
  return c;
}

Colour rainbow(float hue) {
  const auto channel = [hue](float offset) {
    // Each channel is full at t = 0 and t = 6 and zero from 2 to 4. Hue 0 gives t = 0 for red, 4
    // for green and 2 for blue, hence pure red. The hue must not be negative, because fmod keeps
    // the sign.
    const float t = std::fmod(hue + offset, 1.0f) * 6;
    return std::clamp(std::fabs(t - 3) - 1, 0.0f, 1.0f);
  };
  return {channel(0), channel(2.0f / 3), channel(1.0f / 3), 1};
}

bool write_balls(const std::filesystem::path& folder) {
  for (std::size_t i = 0; i < std::size(colour_names); ++i) {
    const Colour base = rgb(colour_values[i]);
    const Canvas canvas = cel_row(ball_cel, rolling_cels, [&](Canvas& c, float cx, float cy, int cel) {
      draw_sphere(c, cx, cy, ball_radius, 2 * pi * static_cast<float>(cel) / rolling_cels,
                  [&](float x, float y, float z) { return ball_surface(base, x, y, z); });
    });
    if (!save(folder, std::string("images/balls/ball_") + colour_names[i] + ".png", canvas)) return false;
  }

  // The wild ball plays its cels as a loop: colours flowing round it.
  const Canvas wild = cel_row(ball_cel, 8, [](Canvas& c, float cx, float cy, int cel) {
    const float phase = static_cast<float>(cel) / 8;
    draw_sphere(c, cx, cy, ball_radius, 0, [phase](float x, float y, float) { return wild_surface(x, y, phase); });
  });
  // Sparkles circling the wild ball, drawn additively over it.
  const Canvas wild_stars = cel_row(40, 8, [](Canvas& c, float cx, float cy, int cel) {
    for (int k = 0; k < 3; ++k) {
      const float a = 2 * pi * (static_cast<float>(cel) / 8 + static_cast<float>(k) / 3);
      // The size swings between 1.5 and 6.5 pixels. It runs through two whole waves per turn, so
      // the last cel leads back into the first.
      const float size = 4 + 2.5f * std::sin(a * 2 + static_cast<float>(k));
      draw_sparkle(c, cx + 15 * std::cos(a), cy + 15 * std::sin(a), size, a, rgb(0xFFF0A0, 0.9f));
    }
  });
  if (!save(folder, "images/balls/ball_wild.png", wild) || !save(folder, "images/balls/wild_stars.png", wild_stars)) {
    return false;
  }

  for (const Special& s : specials) {
    const Canvas canvas = cel_row(ball_cel, rolling_cels, [&](Canvas& c, float cx, float cy, int cel) {
      draw_sphere(c, cx, cy, ball_radius, 2 * pi * static_cast<float>(cel) / rolling_cels,
                  [&](float x, float y, float z) { return special_surface(s, x, y, z); });
    });
    if (!save(folder, std::string("images/balls/") + s.name + ".png", canvas)) return false;
  }

  // The glows round a bomb or lightning ball: a strong pulse while it is
  // active, a faint one otherwise.
  for (const auto& [name, hue, peak] :
       {std::tuple{"glow_active", 0xFFC040u, 0.85f}, std::tuple{"glow_passive", 0x80B0FFu, 0.45f}}) {
    // The init captures are needed because C++17 does not let a lambda capture structured bindings
    // by plain reference.
    const Canvas glow = cel_row(40, 8, [&, hue = hue, peak = peak](Canvas& c, float cx, float cy, int cel) {
      const float pulse = 0.5f + 0.5f * std::cos(2 * pi * static_cast<float>(cel) / 8);
      draw_glow(c, cx, cy, 15 + 5 * pulse, rgb(hue, peak * (0.6f + 0.4f * pulse)));
      c.fill([&](float x, float y) { return std::fabs(circle(x, y, cx, cy, 14 + 2 * pulse)) - 1; },
             [&](float, float) { return rgb(hue, peak * 0.7f); });
    });
    if (!save(folder, std::string("images/balls/") + name + ".png", glow)) return false;
  }

  Canvas shadow(32, 20);
  draw_shadow(shadow, 16, 10, 14.5f, 8.5f, 0.5f);
  if (!save(folder, "images/balls/ball_shadow.png", shadow)) return false;

  // The launcher's previews of the next ball.
  const auto preview = [&](const std::string& name, const std::function<Colour(float, float, float)>& surface) {
    Canvas canvas(20, 20);
    draw_sphere(canvas, 10, 10, 8.5f, 0.6f, surface);
    return save(folder, "images/game/preview_" + name + ".png", canvas);
  };
  for (std::size_t i = 0; i < std::size(colour_names); ++i) {
    const Colour base = rgb(colour_values[i]);
    if (!preview(colour_names[i], [&](float x, float y, float z) { return ball_surface(base, x, y, z); })) return false;
  }
  if (!preview("wild", [](float x, float y, float) { return wild_surface(x, y, 0); })) return false;
  // Only the plain bomb, lightning and aiming hit get a preview.
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    const Special& s = specials[i];
    if (!preview(s.name, [&](float x, float y, float z) { return special_surface(s, x, y, z); })) return false;
  }
  return true;
}

}  // namespace sample_data
