/*
 * Paints pictures by formula: a shape and a colour, both functions of the pixel position, are
 * filled onto a canvas, and later fills lie over earlier ones. The flow starts in write_scenery,
 * which makes the animated strips first, then three backgrounds and four frame bars for each
 * theme, then the still sprites, and returns false at the first file that fails. Backgrounds come
 * from landscape, which writes nothing itself and depends only on its arguments. Frame bars and
 * still sprites pass through write_sprite, while the strips are saved without its white
 * adjustment. One seed counter runs through all the themes, so their order affects the pictures.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace sample_data {
namespace {

namespace fs = std::filesystem;

// Animated scenery named by the graphics settings: loops of cels.
[[nodiscard]] bool animated_sprites(const fs::path& folder) {
  // The cels stand side by side in one strip, so cel f starts at f times the cel width. Shapes
  // have to stay inside their own cel, or they would show up in the neighbouring one.
  constexpr int frames = 8;
  Canvas butterfly(32 * frames, 32);
  Canvas dust(48 * frames, 48);
  Canvas eagle(64 * frames, 48);
  Canvas portal(64 * frames, 64);
  Canvas snow(64 * frames, 64);
  for (int f = 0; f < frames; ++f) {
    const float phase = 2 * pi * static_cast<float>(f) / frames;
    const float bx = static_cast<float>(f * 32) + 16;
    // The absolute cosine opens the wings twice per loop: 1 at f = 0, 0.35 at f = 2, 1 again at f
    // = 4. Centre offset and half width shrink together, so the inner edge of each wing stays at
    // the body.
    const float open = 0.35f + 0.65f * std::fabs(std::cos(phase));
    for (const float side : {-1.0f, 1.0f}) {
      butterfly.fill([&](float x, float y) { return ellipse(x, y, bx + side * 7 * open, 13, 7 * open, 8); },
                     [&](float x, float) { return mix(rgb(0xFF9020), rgb(0xFFE060), std::fabs(x - bx) / 14); });
    }
    butterfly.fill([&](float x, float y) { return capsule(x, y, bx, 8, bx, 24, 1.5f); },
                   [](float, float) { return rgb(0x302010); });

    const float dx = static_cast<float>(f * 48) + 24;
    for (int p = 0; p < 5; ++p) {
      const float a = static_cast<float>(p) * 1.3f + phase / 2;
      // The puffs spread while they fade: r grows from 4 to 16.25 and the opacity falls from 0.5
      // to about 0.06 at f = 7. With the puff's radius of 5 the widest reach is 21.25, inside the
      // cel's half width of 24.
      const float r = 4 + 14 * static_cast<float>(f) / frames;
      dust.fill(
          [&](float x, float y) { return circle(x, y, dx + r * std::cos(a), 30 - r * 0.5f * std::sin(a) - 4, 5); },
          [&](float, float) {
            return Colour{0.75f, 0.6f, 0.45f, 0.5f * (1 - static_cast<float>(f) / frames)};
          });
    }

    const float ex = static_cast<float>(f * 64) + 32;
    const float wing = 10 * std::sin(phase);
    eagle.fill(
        [&](float x, float y) {
          // Only the wing tips move, between y = 14 and y = 34; the two middle points stay fixed,
          // so the head drawn next always sits at the same place.
          return polygon(x, y, {ex - 30, 24 + wing, ex, 20, ex + 30, 24 + wing, ex, 30});
        },
        [](float, float y) { return mix(rgb(0x5A3A20), rgb(0x2A1A10), y / 48); });
    eagle.fill([&](float x, float y) { return circle(x, y, ex, 20, 5); }, [](float, float) { return rgb(0xF0F0E0); });

    const float px = static_cast<float>(f * 64) + 32;
    portal.fill([&](float x, float y) { return circle(x, y, px, 32, 30); },
                [&](float x, float y) {
                  // Adding the phase turns the three arms of the swirl. A full loop adds three
                  // whole turns to 3 * a, so the last cel leads into the first without a jump, and
                  // the same holds where atan2 wraps round.
                  const float a = std::atan2(y - 32, x - px) + phase;
                  const float r = std::hypot(x - px, y - 32) / 30;
                  const float swirl = 0.5f + 0.5f * std::sin(3 * a + 10 * r);
                  return Colour{0.3f + 0.5f * swirl, 0.2f, 0.9f, 1 - r * r};
                });

    const float sx = static_cast<float>(f * 64);
    for (int p = 0; p < 12; ++p) {
      const float x0 = sx + static_cast<float>((p * 37) % 60) + 2;
      // Flakes sink 8 pixels per cel and wrap at 60. For p = 3 and f = 2, 69 + 16 = 85 wraps to 25
      // and gives y0 = 27. Centres stay between 2 and 62 on both axes, which keeps the radius of
      // 1.8 within the 64 pixel cel.
      const float y0 = std::fmod(static_cast<float>(p * 23) + static_cast<float>(f) * 8, 60.0f) + 2;
      snow.fill([&](float x, float y) { return circle(x, y, x0, y0, 1.8f); },
                [](float, float) { return rgb(0xFFFFFF, 0.9f); });
    }
  }
  struct Sprite {
    const Canvas* canvas;
    const char* id;
  };
  // The table holds pointers because an initializer list copies its elements, and whole canvases
  // would be copied with them.
  for (const Sprite& s : {Sprite{&butterfly, "butterfly"}, Sprite{&dust, "dust"}, Sprite{&eagle, "eagle"},
                          Sprite{&portal, "portal"}, Sprite{&snow, "snow"}}) {
    if (!save(folder, std::string("images/scenery/") + s.id + ".png", *s.canvas)) return false;
  }
  return true;
}

// Saves "Gui/Sprites/<name>.png". The level builder shows the background
// through every opaque pure white pixel of a sprite, so white is kept just
// below it.
[[nodiscard]] bool write_sprite(const fs::path& folder, const std::string& name, Canvas canvas) {
  // From 254.5 upwards a channel rounds to 255 in eight bits, so the test catches nearly white
  // values as well as exact ones. Translucent white fails the alpha test and is kept. The canvas
  // is a copy, so the caller's picture does not change.
  constexpr float limit = 254.5f / 255;
  canvas.paint([&canvas](float x, float y) {
    const Colour p = canvas.at(static_cast<int>(x), static_cast<int>(y));
    if (p.r >= limit && p.g >= limit && p.b >= limit && p.a >= limit) return rgb(0xFEFEFE);
    return p;
  });
  return canvas.write_png(folder / "Gui/Sprites" / (name + ".png"));
}

}  // namespace

Canvas landscape(const Theme& theme, unsigned seed, int width, int height, bool sun) {
  Canvas canvas(width, height);
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // The sun's place is a share of the picture's size, so a seed puts it at the same relative spot
  // at any size; at a height of 600 it stands at y = 84.
  const float sun_x = w * (0.2f + 0.6f * noise(static_cast<float>(seed), 0, 1, 5));
  const float sun_y = h * 0.14f;
  // The ridges of the three rows of hills depend on the column only.
  constexpr int rows = 3;
  // Holds three ridge heights per column, stored together at x * rows + layer, as shares of the
  // picture's height measured from the top. The base heights are 0.35, 0.52 and 0.69, so later
  // rows lie lower and nearer. The theme's roughness scales the broad waves, which differ per row;
  // the fine ripple is the same for all three.
  std::vector<float> ridges(static_cast<std::size_t>(width * rows));
  for (int x = 0; x < width; ++x) {
    const float px = static_cast<float>(x) + 0.5f;
    for (int layer = 0; layer < rows; ++layer) {
      ridges[static_cast<std::size_t>(x * rows + layer)] =
          0.35f + 0.17f * static_cast<float>(layer) +
          theme.roughness * 0.12f *
              (noise(px, static_cast<float>(layer) * 97, 140, seed + static_cast<unsigned>(layer)) - 0.5f) +
          0.04f * (noise(px, 0, 35, seed + 11) - 0.5f);
    }
  }
  canvas.paint([&](float x, float y) {
    const float fy = y / h;
    // The gradient reaches the lower sky colour at 1 / 1.6 = 0.625 of the height and stays there.
    Colour c = mix(rgb(theme.sky_top), rgb(theme.sky_bottom), std::min(1.0f, fy * 1.6f));
    // The sun's haze, then clouds of two octaves of noise in the upper sky.
    if (sun) {
      const float sun_distance = std::hypot(x - sun_x, y - sun_y);
      const float haze = std::max(0.0f, 1 - sun_distance / (h * 0.35f));
      if (haze > 0) c = mix(c, rgb(0xFFF6D8), haze * haze * 0.7f);
      // The disc's edge is smoothed over a pixel.
      c = mix(c, rgb(0xFFFBEA), std::clamp(h * 0.045f - sun_distance + 0.5f, 0.0f, 1.0f));
    }
    // The clouds' fade falls to 0.01 at this limit, so skipping the noise below it leaves no
    // visible edge. Multiplying y by 2.2 flattens the clouds.
    if (fy < 0.45f) {
      const float cloud = 0.65f * noise(x, y * 2.2f, 90, seed + 7) + 0.35f * noise(x, y * 2.2f, 30, seed + 8);
      c = mix(c, rgb(0xFFFFFF), std::clamp((cloud - 0.58f) * 4, 0.0f, 0.8f) * std::max(0.0f, 1 - fy * 2.2f));
    }
    const auto column = static_cast<std::size_t>(x) * rows;
    // Grass, rock or snow texture: two soft octaves, stretched across.
    const float texture = 0.6f * noise(x, y * 2.5f, 38, seed + 3) + 0.4f * noise(x, y * 2, 11, seed + 4);
    // Rows are laid from far to near, so a nearer hill covers those behind it. The ridge test uses
    // the same column index as the table filled above.
    for (std::size_t layer = 0; layer < rows; ++layer) {
      const float ridge = ridges[column + layer];
      // The ridge's edge is smoothed over a pixel.
      const float cover = std::clamp((fy - ridge) * h + 0.5f, 0.0f, 1.0f);
      if (cover <= 0) continue;
      const float depth = std::min(1.0f, std::max(0.0f, fy - ridge) * 4);
      // Gives 0, 0.5 and 1 for the three rows, and so a haze share of 0.3, 0.15 and 0 below.
      const float near = static_cast<float>(layer) / (rows - 1);
      const Colour ground = mix(rgb(theme.ground_far), rgb(theme.ground_near), near);
      // Far rows fade into the sky's haze.
      const Colour far = mix(ground, rgb(theme.sky_bottom), 0.3f * (1 - near));
      // Each row of hills is lit along its crest and darkens below it.
      const float crest = std::max(0.0f, 1 - (fy - ridge) * h / 14);
      // The darkening is complete a quarter of the picture's height below the ridge, while the
      // bright crest is gone after 14 pixels.
      const Colour land = shade(far, 0.92f + 0.12f * texture - 0.22f * depth + 0.12f * crest);
      c = cover < 1 ? mix(c, land, cover) : land;
    }
    // A soft vignette frames the picture.
    const float dx = x / w - 0.5f;
    const float dy = fy - 0.5f;
    // In the corners dx * dx + dy * dy is 0.5, so the brightness drops to 0.825 there; the centre
    // keeps its full value.
    return shade(c, 1 - 0.35f * (dx * dx + dy * dy));
  });
  return canvas;
}

bool write_scenery(const fs::path& folder) {
  if (!animated_sprites(folder)) return false;
  unsigned seed = 100;
  for (const Theme& theme : themes) {
    for (int stage = 1; stage <= 3; ++stage) {
      // Each background takes the next seed, 100 to 108 over the three themes. The frame bars then
      // use the counter as it stands after their theme's third stage, so all four share one grain
      // seed.
      const Canvas background = landscape(theme, seed++, 800, 600);
      if (!background.write_jpeg(
              folder / "Gui/Backgrounds" / (std::string(theme.name) + "_" + std::to_string(stage) + ".jpg"), 88)) {
        return false;
      }
    }
    // The frame round the field: four bars of carved wood, stone or ice. The
    // top one is a dark band under the heads-up display (36 pixels high, as
    // the interface in properties_en.xml) with a groove for the progress bar
    // (200 by 14 at (410, 11) in Skin.xml), so that its texts read on any
    // theme.
    const std::string prefix = std::string(theme.name) + "_frame_";
    struct Bar {
      const char* side;
      int width;
      int height;
    };
    // The side bars fill the height between the other two: 36 + 548 + 16 = 600, the height of the
    // backgrounds.
    for (const Bar& bar : {Bar{"top", 800, 36}, Bar{"bottom", 800, 16}, Bar{"left", 16, 548}, Bar{"right", 16, 548}}) {
      Canvas canvas(bar.width, bar.height);
      const bool across = bar.width > bar.height;
      const bool band = across && bar.height > 16;
      // The sine over the 16 pixel thickness is brightest in the middle, which makes a bar look
      // rounded. The top bar keeps its first 28 rows dark and squeezes that profile into the last
      // 8. Swapping x and y for the grain makes it run along the bar in both directions.
      canvas.paint([&](float x, float y) {
        const float t = across ? y / 16 : x / 16;
        const float grain = noise(across ? x : y, across ? y : x, 20, seed);
        if (band && y < 28) return shade(rgb(theme.ground_near), 0.3f + 0.12f * std::sin(pi * y / 28) + 0.08f * grain);
        const float lip = band ? (y - 28) / 8 : t;
        return shade(rgb(theme.ground_near), 0.7f + 0.5f * std::sin(pi * lip) + 0.15f * grain);
      });
      if (band) {
        // The two boxes share a centre, and the second is one pixel smaller on each side, so a
        // thin rim of the first remains. The inner box spans 409 to 611 by 10 to 26, one pixel
        // more than the progress bar all round.
        canvas.fill([](float x, float y) { return rounded_box(x, y, 510, 18, 102, 9, 7); },
                    [](float, float y) { return rgb(0xFFFFFF, y > 18 ? 0.35f : 0.1f); });
        canvas.fill([](float x, float y) { return rounded_box(x, y, 510, 18, 101, 8, 6); },
                    [](float, float) { return rgb(0x0A0806, 0.8f); });
      }
      if (!write_sprite(folder, prefix + bar.side, canvas)) return false;
    }
  }

  // Scenery sprites on transparent ground.
  Canvas tree(120, 180);
  tree.fill([](float x, float y) { return rounded_box(x, y, 60, 150, 8, 30, 4); },
            [](float x, float) { return mix(rgb(0x6A4A2A), rgb(0x3A2A1A), x / 120); });
  // The crown is filled after the trunk and hides its top. Each blob darkens towards its bottom
  // and its right side, so the light comes from the upper left, as on the stones and the rock.
  for (const auto& blob :
       {std::tuple{60.0f, 70.0f, 50.0f}, std::tuple{35.0f, 95.0f, 32.0f}, std::tuple{85.0f, 95.0f, 32.0f}}) {
    // Named copies: the lambdas capture them (older clang refuses captured structured bindings).
    const float cx = std::get<0>(blob), cy = std::get<1>(blob), r = std::get<2>(blob);
    tree.fill([&](float x, float y) { return circle(x, y, cx, cy, r); },
              [&](float x, float y) {
                return shade(rgb(0x3F8A34), 0.75f + 0.2f * noise(x, y, 12, 21) + 0.15f * noise(x, y, 4, 22) -
                                                0.3f * (y - cy + r) / (2 * r) + 0.2f * (cx - x) / r);
              });
  }
  Canvas stones(110, 60);
  for (const auto& stone : {std::tuple{35.0f, 38.0f, 30.0f}, std::tuple{78.0f, 42.0f, 24.0f}}) {
    // The half height is 0.6 of rx, which puts both stones on nearly the same ground line: 38 + 18
    // = 56 and 42 + 14.4 = 56.4.
    const float cx = std::get<0>(stone), cy = std::get<1>(stone), rx = std::get<2>(stone);
    stones.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, rx, rx * 0.6f, rx * 0.5f); },
                [&](float x, float y) {
                  return shade(rgb(0x8A8A90), 1.2f - 0.5f * (y - cy + rx) / (2 * rx) + 0.15f * noise(x, y, 6, 9) -
                                                  0.1f * (x - cx) / rx);
                });
  }
  Canvas flowers(160, 60);
  for (int i = 0; i < 9; ++i) {
    const float cx = 12 + static_cast<float>(i) * 17;
    // The remainder spreads the heads over five heights: 20, 32, 44, 26, 38, then the same again.
    // Stems run down to the canvas's lower edge and are drawn first, so the star covers the tip.
    const float cy = 20 + static_cast<float>((i * 7) % 5) * 6;
    flowers.fill([&](float x, float y) { return capsule(x, y, cx, cy, cx, 60, 1.2f); },
                 [](float, float) { return rgb(0x2F7A2A); });
    flowers.fill([&](float x, float y) { return polygon(x, y, star_points(cx, cy, 7, 3, 5, static_cast<float>(i))); },
                 [&](float, float) { return rgb(i % 2 == 0 ? 0xF0E040u : 0xE060A0u); });
  }
  Canvas cactus(70, 140);
  cactus.fill(
      [](float x, float y) {
        // Taking the smaller distance joins trunk and arms into one shape, filled once, so their
        // overlaps are not blended twice.
        return std::min(capsule(x, y, 35, 20, 35, 130, 11),
                        std::min(capsule(x, y, 14, 50, 14, 80, 7), capsule(x, y, 56, 40, 56, 70, 7)));
      },
      [](float x, float) { return shade(rgb(0x4A8A3A), 1.2f - 0.6f * std::fabs(x - 30) / 35); });
  // These two pieces link the lower ends of the arms, at (14, 80) and (56, 70), to the trunk's
  // middle line at x = 35.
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
        // The blue share passes 1 near the foot once noise is added, hence the limit.
        return mix(rgb(0xFFFFFF, 0.95f), rgb(0x8AC0E8, 0.85f), std::min(1.0f, y / 90 + 0.3f * noise(x, y, 12, 8)));
      });
  Canvas peak(220, 160);
  peak.fill(
      [](float x, float y) {
        return polygon(x, y, {0, 160, 110, 10, 220, 160});
      },
      [](float x, float y) {
        // The snow line waves between y = 40 and y = 60, with the summit at y = 10.
        return y < 50 + 10 * std::sin(x / 12) ? rgb(0xF8FCFF) : shade(rgb(0x7A8AA8), 1.1f - 0.3f * x / 220);
      });
  struct Sprite {
    const Canvas* canvas;
    const char* name;
  };
  for (const Sprite& s : {Sprite{&tree, "meadow_tree"}, Sprite{&stones, "meadow_stones"},
                          Sprite{&flowers, "meadow_flowers"}, Sprite{&cactus, "canyon_cactus"},
                          Sprite{&rock, "canyon_rock"}, Sprite{&ice, "glacier_ice"}, Sprite{&peak, "glacier_peak"}}) {
    if (!write_sprite(folder, s.name, *s.canvas)) return false;
  }
  return true;
}

}  // namespace sample_data
