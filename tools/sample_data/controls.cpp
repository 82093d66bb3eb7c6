#include "controls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sample_data {
namespace {

namespace fs = std::filesystem;

// An outlined shape: a dark rim, the body darkening over 32 pixels from top,
// a drop shadow.
void outlined(Canvas& c, const std::function<float(float, float)>& shape, const Colour& body, float top) {
  c.fill([&](float x, float y) { return shape(x - 1, y - 1.5f) - 0.5f; },
         [](float, float) {
           return Colour{0, 0, 0, 0.35f};
         });
  c.fill([&](float x, float y) { return shape(x, y) - 0.9f; }, [](float, float) { return rgb(0x101010); });
  c.fill([&](float x, float y) { return shape(x, y) + 0.6f; },
         [&](float, float y) { return mix(body, shade(body, 0.8f), std::clamp((y - top) / 32, 0.0f, 1.0f)); });
}

[[nodiscard]] bool cursors(const fs::path& folder) {
  // The game draws a cursor picture centred on the mouse, so the arrow's tip
  // and the pointing finger's tip sit at the picture's centre.
  std::vector<float> arrow_points = {1, 1, 1, 23, 7, 17.5f, 12, 27, 16, 25, 11, 15.5f, 19, 15.5f};
  for (float& p : arrow_points) p += 31;
  Canvas pointer(64, 64);
  outlined(
      pointer, [&](float x, float y) { return polygon(x, y, arrow_points); }, rgb(0xFFFFFF), 32);

  // A hand: palm, four finger tips at the top and the pointing finger, moved
  // by (dx, dy).
  const auto hand_shape = [](bool pointing, float dx, float dy) {
    return [pointing, dx, dy](float px, float py) {
      const float x = px - dx;
      const float y = py - dy;
      float d = rounded_box(x, y, 15, 21, 8, 8, 4);
      d = std::min(d, capsule(x, y, 10, pointing ? 3 : 12, 10, 18, 3));
      for (const float fx : {14.0f, 18.0f, 22.0f}) d = std::min(d, capsule(x, y, fx, pointing ? 12 : 11, fx, 18, 2.6f));
      return std::min(d, capsule(x, y, 6, 17, 8, 22, 2.5f));
    };
  };
  // The pointing finger's tip (10, 0) at the centre; the closed hand's palm.
  Canvas hand(64, 64);
  outlined(hand, hand_shape(true, 22, 32), rgb(0xFFF0E0), 32);
  Canvas dragging(32, 32);
  outlined(dragging, hand_shape(false, 1, -5), rgb(0xFFF0E0), 0);

  Canvas aiming(32, 32);
  const auto cross = [](float x, float y) {
    return std::min(std::fabs(circle(x, y, 16, 16, 10)) - 1.2f,
                    std::min(std::min(capsule(x, y, 16, 1, 16, 9, 1), capsule(x, y, 16, 23, 16, 31, 1)),
                             std::min(capsule(x, y, 1, 16, 9, 16, 1), capsule(x, y, 23, 16, 31, 16, 1))));
  };
  aiming.fill([&](float x, float y) { return cross(x, y) - 1; }, [](float, float) { return Colour{0, 0, 0, 0.6f}; });
  aiming.fill(cross, [](float, float) { return rgb(0xFFFFFF); });
  aiming.fill([](float x, float y) { return circle(x, y, 16, 16, 1.5f); }, [](float, float) { return rgb(0xFF4040); });
  return save(folder, "images/cursors/pointer.png", pointer) && save(folder, "images/cursors/hand.png", hand) &&
         save(folder, "images/cursors/dragging.png", dragging) && save(folder, "images/cursors/aiming.png", aiming);
}

[[nodiscard]] bool buttons(const fs::path& folder) {
  struct Kind {
    const char* name;
    int width;
    int height;
    unsigned colour;
  };
  for (const Kind& k :
       {Kind{"big", 200, 44, 0x2E7A3A}, Kind{"small", 140, 36, 0x2E5A9A}, Kind{"hud", 96, 30, 0x6A4A2A}}) {
    for (int state = 0; state < 4; ++state) {
      if (!save(folder, std::string("images/buttons/") + k.name + "_" + button_states[state] + ".png",
                button_face(k.width, k.height, rgb(k.colour), state))) {
        return false;
      }
    }
  }
  // Check boxes: the box in its four looks, then the same with a tick.
  for (int checked = 0; checked < 2; ++checked) {
    for (int state = 0; state < 4; ++state) {
      Canvas box(32, 32);
      const Colour face = state == 3 ? rgb(0x8A8A90) : state == 1 ? rgb(0xF8F4E8) : rgb(0xE8E2D0);
      draw_panel(box, 16, 15.5f + (state == 2 ? 1.0f : 0.0f), 12, 12, 4, face, state == 2);
      box.fill([](float x, float y) { return std::fabs(rounded_box(x, y, 16, 15.5f, 12, 12, 4)) - 0.8f; },
               [](float, float) { return rgb(0x4A3A2A); });
      if (checked == 1) {
        const Colour tick = state == 3 ? rgb(0x505058) : rgb(0x1E8A2E);
        box.fill(
            [](float x, float y) {
              return std::min(capsule(x, y, 9, 16, 14, 22, 2.2f), capsule(x, y, 14, 22, 24, 8, 2.2f));
            },
            [&](float, float) { return tick; });
      }
      const std::string name = (checked == 1 ? "checked_" : "") + std::string(button_states[state]);
      if (!save(folder, "images/controls/check_" + name + ".png", box)) return false;
    }
  }
  return true;
}

// A sunken field: dark inside, a light lower edge.
Canvas sunken(int width, int height, unsigned inside) {
  Canvas c(width, height);
  const float cx = static_cast<float>(width) / 2;
  const float cy = static_cast<float>(height) / 2;
  c.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, cx - 0.5f, cy - 0.5f, 5); },
         // Dark above, light below, turning over the middle third so that the
         // sides show no step.
         [&](float, float y) {
           return mix(rgb(0x3A2E22), rgb(0xE8DCC0), std::clamp((y - cy) / (cy * 0.66f) + 0.5f, 0.0f, 1.0f));
         });
  c.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, cx - 2, cy - 2, 4); },
         [&](float, float y) { return mix(shade(rgb(inside), 0.85f), rgb(inside), std::min(1.0f, y / 8)); });
  return c;
}

[[nodiscard]] bool fields(const fs::path& folder) {
  // The tooltip: a nine-patch of 10-pixel borders round a dark centre.
  Canvas tooltip(32, 32);
  tooltip.fill([](float x, float y) { return rounded_box(x, y, 16, 16, 15.5f, 15.5f, 7); },
               [](float, float) { return rgb(0xD8B860); });
  tooltip.fill([](float x, float y) { return rounded_box(x, y, 16, 16, 13.5f, 13.5f, 6); },
               [](float, float) { return rgb(0x22283A); });

  Canvas track(16, 200);
  track.fill([](float x, float y) { return rounded_box(x, y, 8, 100, 5, 99, 4); },
             [](float x, float) { return mix(rgb(0x2A2218), rgb(0x4A3E30), std::fabs(x - 8) / 5); });
  const Colour brass = rgb(0xC09040);
  const Colour looks[] = {brass, shade(brass, 1.2f), shade(brass, 0.85f)};
  for (int state = 0; state < 3; ++state) {
    Canvas thumb(16, 32);
    draw_panel(thumb, 8, 15.5f, 6.5f, 14.5f, 5, looks[state], state == 2);
    for (const float gy : {12.0f, 16.0f, 20.0f}) {
      thumb.fill([&](float x, float y) { return capsule(x, y, 5, gy, 11, gy, 0.6f); },
                 [](float, float) { return rgb(0x000000, 0.4f); });
    }
    if (!save(folder, std::string("images/controls/scroll_thumb_") + button_states[state] + ".png", thumb))
      return false;
    for (const bool up : {true, false}) {
      Canvas arrow(16, 16);
      draw_panel(arrow, 8, 7.5f, 7, 7, 3, looks[state], state == 2);
      const float tip = up ? 4.0f : 12.0f;
      const float base = up ? 10.5f : 5.5f;
      arrow.fill(
          [&](float x, float y) {
            return polygon(x, y, {8, tip, 12.5f, base, 3.5f, base});
          },
          [](float, float) { return rgb(0x2A1E10); });
      if (!save(folder, std::string("images/controls/scroll_") + (up ? "up_" : "down_") + button_states[state] + ".png",
                arrow)) {
        return false;
      }
    }
  }

  Canvas slider_thumb(20, 28);
  slider_thumb.fill(
      [](float x, float y) {
        return polygon(x + 0.5f, y - 1.5f, {2, 2, 18, 2, 18, 18, 10, 26, 2, 18}) - 0.5f;
      },
      [](float, float) {
        return Colour{0, 0, 0, 0.35f};
      });
  slider_thumb.fill(
      [](float x, float y) {
        return polygon(x, y, {2, 2, 18, 2, 18, 18, 10, 26, 2, 18});
      },
      [&](float x, float y) { return metal(brass, (y + std::fabs(x - 10)) / 30); });
  Canvas slider_track(240, 12);
  slider_track.fill([](float x, float y) { return rounded_box(x, y, 120, 6, 118, 4, 4); },
                    [](float, float y) { return mix(rgb(0x1A140E), rgb(0x5A4A38), y / 12); });
  // A light rim keeps the groove visible on the dark dialogs.
  slider_track.fill([](float x, float y) { return std::fabs(rounded_box(x, y, 120, 6, 118, 4, 4)) - 0.5f; },
                    [](float, float y) { return rgb(0xF0D8A0, y > 6 ? 0.6f : 0.25f); });

  Canvas progress_background(412, 32);
  progress_background.fill([](float x, float y) { return rounded_box(x, y, 206, 16, 205, 15, 9); },
                           [](float, float y) { return metal(rgb(0x8A6A3A), y / 32); });
  progress_background.fill([](float x, float y) { return rounded_box(x, y, 206, 16, 201, 11, 6); },
                           [](float, float y) { return mix(rgb(0x100C08), rgb(0x2A2016), y / 32); });
  Canvas progress(400, 20);
  progress.paint([](float x, float y) {
    const Colour c = mix(rgb(0x3AA0E8), rgb(0x7AE070), x / 400);
    const float band = 1.3f - 0.6f * std::fabs(y - 7) / 10;
    // Slanted stripes.
    const float stripe = std::fmod(x + y, 24.0f) < 12 ? 1.0f : 0.9f;
    return shade(c, band * stripe);
  });

  // The heads-up display: a life (the creature's face), a coin and the bar.
  Canvas life(28, 28);
  draw_sphere(life, 14, 14, 12.5f, 0, [](float, float, float) { return rgb(0x5CA040); });
  for (const float ex : {9.5f, 18.5f}) {
    life.fill([&](float x, float y) { return circle(x, y, ex, 12, 3.5f); }, [](float, float) { return rgb(0xFFF8E0); });
    life.fill([&](float x, float y) { return circle(x, y, ex, 13, 1.8f); }, [](float, float) { return rgb(0x101010); });
  }
  life.fill([](float x, float y) { return capsule(x, y, 9, 19.5f, 19, 19.5f, 1); },
            [](float, float) { return rgb(0x2A4A20); });
  Canvas coin(24, 24);
  draw_sphere(coin, 12, 12, 10.5f, 0, [](float, float, float) { return rgb(0xE8B830); });
  coin.fill([](float x, float y) { return polygon(x, y, star_points(12, 12, 6.5f, 2.8f, 5, 0)); },
            [](float, float) { return rgb(0xFFF0B0); });
  Canvas bar(200, 14);
  bar.fill([](float x, float y) { return rounded_box(x, y, 100, 7, 99.5f, 6.5f, 6); },
           [](float x, float y) { return shade(mix(rgb(0xE04020), rgb(0xF0D030), x / 200), 1.25f - 0.5f * y / 14); });

  return save(folder, "images/controls/tooltip.png", tooltip) &&
         save(folder, "images/controls/edit.png", sunken(280, 34, 0xF4ECD8)) &&
         save(folder, "images/controls/list.png", sunken(300, 200, 0xF0E6CE)) &&
         save(folder, "images/controls/scroll_track.png", track) &&
         save(folder, "images/controls/slider_thumb.png", slider_thumb) &&
         save(folder, "images/controls/slider_track.png", slider_track) &&
         save(folder, "images/loading/progress_background.png", progress_background) &&
         save(folder, "images/loading/progress.png", progress) && save(folder, "images/hud/life.png", life) &&
         save(folder, "images/hud/coin.png", coin) && save(folder, "images/hud/progress.png", bar);
}

}  // namespace

Canvas button_face(int width, int height, const Colour& base, int state) {
  Canvas c(width, height);
  const float hw = static_cast<float>(width) / 2 - 2;
  const float hh = static_cast<float>(height) / 2 - 3;
  const Colour looks[] = {base, shade(base, 1.3f), shade(base, 0.85f), mix(base, rgb(0x808080), 0.8f)};
  draw_panel(c, static_cast<float>(width) / 2, static_cast<float>(height) / 2 - 1 + (state == 2 ? 1.0f : 0.0f), hw, hh,
             std::min(hh, 12.0f), looks[state], state == 2);
  // A glow inside the lit look.
  if (state == 1) {
    c.fill(
        [&](float x, float y) {
          return rounded_box(x, y, static_cast<float>(width) / 2, static_cast<float>(height) / 2 - 1, hw - 3, hh - 3,
                             std::min(hh, 12.0f) - 3);
        },
        [&](float, float y) { return rgb(0xFFFFC0, 0.12f * (1 - y / static_cast<float>(height))); });
  }
  return c;
}

bool write_controls(const fs::path& folder) { return cursors(folder) && buttons(folder) && fields(folder); }

}  // namespace sample_data
