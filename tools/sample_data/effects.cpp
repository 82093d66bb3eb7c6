#include "effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balls.h"

namespace sample_data {
namespace {

constexpr int effect_cels = 8;

// Progress of a cel through the effect, 0 at the first and 1 at the last.
float progress(int cel) { return static_cast<float>(cel) / (effect_cels - 1); }

// A sparkle that turns, flares and fades.
Canvas sparkle(int size, const Colour& colour) {
  return cel_row(size, effect_cels, [&](Canvas& c, float cx, float cy, int cel) {
    const float t = progress(cel);
    const float flare = std::sin(pi * std::min(1.0f, t * 1.2f + 0.15f));
    Colour faded = colour;
    faded.a *= 1 - 0.7f * t;
    draw_sparkle(c, cx, cy, static_cast<float>(size) * 0.48f * flare, t * pi / 2, faded);
  });
}

// A ring that widens and thins out, with a flash in the middle at first.
Canvas ring(int size, const Colour& colour, bool rainbow_hues = false) {
  return cel_row(size, effect_cels, [&](Canvas& c, float cx, float cy, int cel) {
    const float t = progress(cel);
    const float r = static_cast<float>(size) * (0.12f + 0.33f * t);
    const float width = 1.2f + 3.5f * (1 - t);
    Colour faded = colour;
    faded.a *= 1 - t * t;
    draw_glow(c, cx, cy, r + width * 2, Colour{faded.r, faded.g, faded.b, faded.a * 0.35f});
    c.fill([&](float x, float y) { return std::fabs(circle(x, y, cx, cy, r)) - width / 2; },
           [&](float x, float y) {
             Colour hue = faded;
             if (rainbow_hues) {
               hue = rainbow(std::atan2(y - cy, x - cx) / (2 * pi) + 0.5f);
               hue.a = faded.a;
             }
             return mix(hue, rgb(0xFFFFFF, faded.a), 0.3f);
           });
    if (t < 0.5f) draw_glow(c, cx, cy, r, rgb(0xFFFFFF, 0.8f * (1 - 2 * t)));
  });
}

// A fireball that swells and burns out, with noise for flames.
Canvas fireball(int size, unsigned seed) {
  return cel_row(size, effect_cels, [&](Canvas& c, float cx, float cy, int cel) {
    const float t = progress(cel);
    const float r = static_cast<float>(size) * (0.2f + 0.28f * std::sqrt(t));
    c.fill([&](float x, float y) { return circle(x, y, cx, cy, r); },
           [&](float x, float y) {
             const float d = std::hypot(x - cx, y - cy) / r;
             const float flame = noise(x - cx, y - cy, 5, seed + static_cast<unsigned>(cel));
             const float heat = std::clamp(1.1f - d - 0.6f * t + 0.3f * (flame - 0.5f), 0.0f, 1.0f);
             Colour colour = mix(rgb(0xB02000), rgb(0xFFE080), heat);
             colour.a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f) * (1 - t * 0.85f);
             return colour;
           });
  });
}

// A bolt standing on the bottom of its cel, from the sky down to the point.
Canvas bolt(int width, int height, float thickness, unsigned seed) {
  Canvas c(width * effect_cels, height);
  for (int cel = 0; cel < effect_cels; ++cel) {
    const float t = progress(cel);
    const float cx = static_cast<float>(cel * width + width / 2);
    const float life = 1 - t * t;
    constexpr int joints = 10;
    std::vector<float> xs;
    std::vector<float> ys;
    for (int k = 0; k <= joints; ++k) {
      const float wobble = k == joints ? 0 : noise(static_cast<float>(k) * 3, static_cast<float>(cel), 1, seed) - 0.5f;
      xs.push_back(cx + wobble * (static_cast<float>(width) / 2 - thickness * 3));
      ys.push_back(static_cast<float>(height) * static_cast<float>(k) / joints);
    }
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      c.fill([&](float x, float y) { return capsule(x, y, xs[k], ys[k], xs[k + 1], ys[k + 1], thickness * 2.5f); },
             [&](float x, float y) {
               const float d = capsule(x, y, xs[k], ys[k], xs[k + 1], ys[k + 1], 0) / (thickness * 2.5f);
               return rgb(0x80B0FF, 0.5f * life * (1 - d));
             });
      c.fill([&](float x, float y) { return capsule(x, y, xs[k], ys[k], xs[k + 1], ys[k + 1], thickness / 2); },
             [&](float, float) { return rgb(0xF4F8FF, life); });
    }
    draw_glow(c, xs.back(), ys.back() - 6, 12, rgb(0xC0E0FF, 0.8f * life));
  }
  return c;
}

}  // namespace

bool write_effects(const std::filesystem::path& folder) {
  const Colour gold = rgb(0xFFD860);
  const Colour white = rgb(0xFFFFFF);
  struct Effect {
    std::string file;
    Canvas canvas;
  };
  std::vector<Effect> effects;
  effects.push_back({"star_tail", sparkle(16, gold)});
  effects.push_back({"star_shining", sparkle(16, white)});
  effects.push_back({"catch_small", sparkle(16, rgb(0xFFF0A0))});
  effects.push_back({"catch_big", sparkle(32, gold)});
  effects.push_back({"lightning", bolt(64, 128, 2.5f, 61)});
  effects.push_back({"lightning_intensive", bolt(96, 160, 4, 62)});
  effects.push_back({"explosion_center", fireball(96, 70)});
  effects.push_back({"explosion_star0", fireball(24, 71)});
  effects.push_back({"explosion_star1", sparkle(16, rgb(0xFFB040))});
  effects.push_back({"intensify", ring(96, rgb(0xFF8030))});
  effects.push_back({"roll_in_center", ring(64, rgb(0x90D0FF))});
  effects.push_back({"roll_in_star0", sparkle(24, rgb(0xB0E0FF))});
  effects.push_back({"roll_in_star1", sparkle(16, white)});
  effects.push_back({"level_complete", sparkle(48, gold)});
  effects.push_back({"level_complete_star0", sparkle(24, rgb(0xFFE070))});
  effects.push_back({"level_complete_star1", sparkle(16, rgb(0xA0FFA0))});
  effects.push_back({"creature_star0", fireball(24, 72)});
  effects.push_back({"creature_star1", sparkle(16, rgb(0xC0FF80))});
  effects.push_back({"medal_star", sparkle(16, rgb(0xFFF0C0))});
  // The burst where a ball is consumed, in its colour; the wild ball's in
  // rainbow colours.
  for (std::size_t i = 0; i < std::size(colour_names); ++i) {
    effects.push_back({std::string("consuming_") + colour_names[i], ring(40, rgb(colour_values[i]))});
  }
  effects.push_back({"consuming_wild", ring(40, rgb(0xFFFFFF), true)});
  for (const Effect& e : effects) {
    if (!save(folder, "images/effects/" + e.file + ".png", e.canvas)) return false;
  }
  return true;
}

}  // namespace sample_data
