/*
 * Paints the still pictures round the game itself: full-screen backgrounds, menu buttons, campaign
 * markers, dialog panels with their effect strips, and the logo. Each picture is built on a canvas
 * from back to front, mostly by fills that take a shape function, negative inside the shape, and a
 * colour function. Small helpers for titles, panels and ball rows are shared between the steps.
 * One set of font faces, made in write_menus, is handed to the steps that write text. Failures
 * travel up as false, and the first one stops the work, with files saved before it left in place.
 */
#include "menus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "balls.h"
#include "controls.h"
#include "painting.h"
#include "scenery.h"

namespace sample_data {
namespace {

namespace fs = std::filesystem;

// The positions below are written for 800 by 600, for example x 400 as the middle and three lands
// that add up to 800. Changing these two constants alone would leave titles, panels and the trail
// out of place.
constexpr int screen_width = 800;
constexpr int screen_height = 600;
// The credits name this typeface in their text, so a change here needs one there too.
constexpr const char* title_face = "DejaVu Sans";

// A title in gold with a dark outline and a soft shadow.
[[nodiscard]] bool title(Faces& faces, Canvas& c, const std::wstring& text, int size, float cx, float cy) {
  // The shadow goes down first, 3 right and 4 down, so that the outline and the gold cover it.
  bool drawn = draw_text(faces, c, text, title_face, size, true, cx + 3, cy + 4, rgb(0x000000, 0.45f));
  for (const auto& [dx, dy] :
       {std::pair{-2.0f, 0.0f}, std::pair{2.0f, 0.0f}, std::pair{0.0f, -2.0f}, std::pair{0.0f, 2.0f}}) {
    // Four dark copies, each shifted 2 pixels along one axis, leave a border showing round the
    // gold copy drawn last. After a failure the remaining copies are skipped.
    drawn = drawn && draw_text(faces, c, text, title_face, size, true, cx + dx, cy + dy, rgb(0x3A2208));
  }
  return drawn && draw_text(faces, c, text, title_face, size, true, cx, cy, rgb(0xF6CE50));
}

// A row of rolling balls along a gentle curve, the game's emblem.
void ball_row(Canvas& c, float left, float y, float radius, int count) {
  for (int i = 0; i < count; ++i) {
    // A step slightly over the diameter keeps neighbours from overlapping: radius 22 gives 45.1
    // pixels, so the eight balls from x 250 end at about 565.7.
    const float x = left + static_cast<float>(i) * radius * 2.05f;
    const float cy = y + 10 * std::sin(static_cast<float>(i) * 0.7f);
    draw_shadow(c, x + 4, cy + radius * 0.9f, radius, radius * 0.35f, 0.4f);
    // Takes every third colour and wraps at the end of the table, so count may exceed the number
    // of colours.
    const Colour base = rgb(colour_values[static_cast<std::size_t>(i * 3) % std::size(colour_values)]);
    draw_sphere(c, x, cy, radius, static_cast<float>(i),
                [&](float, float py, float) { return std::fabs(py) < 0.15f ? mix(base, rgb(0xFFFFFF), 0.35f) : base; });
  }
}

// A translucent dark panel with a gold rim over a background.
void backdrop_panel(Canvas& c, float left, float top, float right, float bottom) {
  // Callers give edges, while rounded_box takes a centre and half sizes: the menu's 270, 150, 530,
  // 572 become centre 400, 361 and halves 130, 211.
  const float cx = (left + right) / 2;
  const float cy = (top + bottom) / 2;
  const float hw = (right - left) / 2;
  const float hh = (bottom - top) / 2;
  c.fill([&](float x, float y) { return rounded_box(x, y, cx + 4, cy + 6, hw, hh, 18); },
         [](float, float) {
           return Colour{0, 0, 0, 0.3f};
         });
  c.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, hw, hh, 18); },
         [&](float x, float y) {
           return mix(rgb(0x1E2840, 0.82f), rgb(0x101624, 0.88f),
                      (y - top) / (bottom - top) + 0.1f * noise(x, y, 30, 3));
         });
  // Taking the absolute distance turns the box into its outline: 1.5 to either side makes a rim 3
  // pixels wide, set 6 pixels inside the panel's edge.
  c.fill([&](float x, float y) { return std::fabs(rounded_box(x, y, cx, cy, hw - 6, hh - 6, 13)) - 1.5f; },
         [&](float, float y) { return mix(rgb(0xF0D070), rgb(0xA07020), (y - top) / (bottom - top)); });
}

// A dialog panel with a title band from band_top to band_top + 40 (none
// when negative) and faint row lines every line_gap pixels from first_line
// to last_line.
struct Panel {
  // Callers fill the fields by position, so their order matters and a new one belongs at the end.
  // {560, 500, 18, 114, 426, 26} means a band from y 18 and rows from 114 to 426.
  int width;
  int height;
  float band_top = 14;
  float first_line = 0;
  // Lies below first_line by default, so a panel that sets neither gets no row lines.
  float last_line = -1;
  // Must stay above zero when there are rows, or the loop in dialog would never reach last_line.
  float line_gap = 26;
};

Canvas dialog(const Panel& panel) {
  Canvas c(panel.width, panel.height);
  const float w = static_cast<float>(panel.width);
  const float h = static_cast<float>(panel.height);
  // The shadow is moved 3 down but is 4 smaller than half the height, so it ends at h - 1, still
  // inside the picture. It shows beyond the body, which stops at h - 6.
  c.fill([&](float x, float y) { return rounded_box(x, y, w / 2, h / 2 + 3, w / 2 - 4, h / 2 - 4, 22); },
         [](float, float) {
           return Colour{0, 0, 0, 0.4f};
         });
  c.fill([&](float x, float y) { return rounded_box(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 20); },
         [&](float x, float y) { return mix(rgb(0x2E3A5A), rgb(0x1A2238), y / h + 0.12f * noise(x, y, 24, 7)); });
  c.fill([&](float x, float y) { return std::fabs(rounded_box(x, y, w / 2, h / 2, w / 2 - 12, h / 2 - 12, 15)) - 2; },
         [&](float, float y) { return mix(rgb(0xF0D070), rgb(0xA07020), y / h); });
  if (panel.band_top >= 0) {
    const float mid = panel.band_top + 20;
    c.fill([&](float x, float y) { return rounded_box(x, y, w / 2, mid, w / 2 - 40, 20, 10); },
           [&](float, float y) { return mix(rgb(0x5A6A9A), rgb(0x3A4A7A), (y - panel.band_top) / 40); });
  }
  for (float ly = panel.first_line; ly <= panel.last_line; ly += panel.line_gap) {
    // The four leading numbers limit the fill to a strip round the line, which spares testing the
    // whole panel for each row. The strip has to hold the full shape: here 2 pixels either way for
    // a line of 0.6.
    c.fill(
        30, ly - 2, w - 30, ly + 2, [&](float x, float y) { return capsule(x, y, 40, ly, w - 40, ly, 0.6f); },
        [](float, float) { return rgb(0xF0D070, 0.3f); });
  }
  return c;
}

// Words written on a panel: light text with a dark shadow.
[[nodiscard]] bool words(Faces& faces, Canvas& c, const std::wstring& text, int size, float x, float y,
                         bool centred = false) {
  // The shadow is drawn first, one pixel right and down, so the light text stays on top. If it
  // fails, the text is not tried.
  return draw_text(faces, c, text, title_face, size, false, x + 1, y + 1, rgb(0x000000, 0.6f), centred) &&
         draw_text(faces, c, text, title_face, size, false, x, y, rgb(0xF4ECD8), centred);
}

[[nodiscard]] bool save_jpeg(const fs::path& folder, const std::string& path, const Canvas& c) {
  // JPEG keeps no transparency, so this suits pictures whose whole canvas is painted. Panels,
  // buttons and markers with see-through parts go through save as PNG.
  return c.write_jpeg(folder / path, 88);
}

// Saves nothing until all six pictures are finished, so a failure while drawing text leaves no new
// background behind.
[[nodiscard]] bool backgrounds(const fs::path& folder, Faces& faces) {
  Canvas loading = landscape(themes[0], 11, screen_width, screen_height);
  if (!title(faces, loading, L"OSTREL", 96, 400, 190)) return false;
  ball_row(loading, 250, 320, 22, 8);
  loading.fill([](float x, float y) { return rounded_box(x, y, 400, 470, 210, 20, 10); },
               [](float, float y) { return rgb(0x000000, 0.35f + 0.1f * (y - 450) / 40); });

  Canvas menu = landscape(themes[0], 5, screen_width, screen_height);
  // The title stands clear of the welcome line (y 112 in Skin.xml) and the
  // panel keeps an even margin round the buttons (properties_en.xml).
  if (!title(faces, menu, L"OSTREL", 72, 400, 70)) return false;
  // The panel is 260 wide and the faces from menu_buttons are 240, which leaves 10 pixels on each
  // side of a centred button.
  backdrop_panel(menu, 270, 150, 530, 572);

  // The campaign map: the three lands side by side, joined by a trail.
  Canvas campaign(screen_width, screen_height);
  // One sun over the whole map.
  const Canvas lands[] = {landscape(themes[0], 21, 267, screen_height),
                          landscape(themes[1], 22, 267, screen_height, false),
                          landscape(themes[2], 23, 266, screen_height, false)};
  // The widths 267, 267 and 266 fill the screen exactly: the lands start at 0, 267 and 534, and
  // 534 + 266 is 800.
  for (int i = 0; i < 3; ++i) campaign.place(lands[i], i * 267, 0);
  for (int i = 1; i < 3; ++i) {
    const float edge = static_cast<float>(i * 267);
    // A dark band 4 pixels wide covers each hard seam, at x 267 and 534. It comes after the lands,
    // which would otherwise paint over it.
    campaign.fill(
        edge - 3, 0, edge + 3, screen_height, [&](float x, float) { return std::fabs(x - edge) - 2; },
        [](float, float) { return rgb(0x2A1E10, 0.6f); });
  }
  // A dotted trail through the sub-level markers (their centres, as placed
  // in properties_en.xml), a smooth curve through each of them.
  const std::vector<std::pair<float, float>> stops = {{98, 322},  {152, 362}, {206, 322}, {348, 322}, {402, 362},
                                                      {456, 322}, {598, 322}, {652, 362}, {706, 322}};
  // A Catmull-Rom curve from stops[from] at t 0 to the next stop at t 1, with the stops on either
  // side setting the slope. On the first leg, t 0.5 gives about (121.6, 344.5), a little off the
  // straight middle (125, 342).
  const auto trail = [&stops](std::size_t from, float t) {
    const auto at = [&stops](std::ptrdiff_t i) {
      // The first and last legs lack an outer neighbour, so the end stop stands in for it: index
      // -1 gives stop 0 and index 9 gives stop 8. The index is signed because 0 - 1 would wrap to
      // a huge number in std::size_t.
      return stops[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, std::ssize(stops) - 1))];
    };
    const auto i = static_cast<std::ptrdiff_t>(from);
    const auto [x0, y0] = at(i - 1);
    const auto [x1, y1] = at(i);
    const auto [x2, y2] = at(i + 1);
    const auto [x3, y3] = at(i + 2);
    const auto spline = [t](float p0, float p1, float p2, float p3) {
      return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                     (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
    };
    return std::pair{spline(x0, x1, x2, x3), spline(y0, y1, y2, y3)};
  };
  // Distance walked since the last dot. It lives outside both loops so that the spacing carries on
  // across the stops instead of starting again on each leg.
  float since_dot = 0;
  std::pair<float, float> last = stops.front();
  for (std::size_t leg = 0; leg + 1 < stops.size(); ++leg) {
    // Starts at 1 because step 0 would repeat the end of the leg before. With 200 steps even the
    // longest leg, from x 206 to 348, moves less than a pixel at a time, so adding up straight
    // pieces follows the curve closely.
    for (int step = 1; step <= 200; ++step) {
      const std::pair<float, float> point = trail(leg, static_cast<float>(step) / 200);
      // Named copies: the lambdas below capture them.
      const float x = point.first;
      const float y = point.second;
      since_dot += std::hypot(x - last.first, y - last.second);
      last = {x, y};
      // Drops a dot at the first point 13 or more pixels on, so gaps exceed 13 by less than one
      // step. No dot falls on the first stop itself, as the count starts there at zero.
      if (since_dot < 13) continue;
      since_dot = 0;
      campaign.fill(
          x - 4, y - 4, x + 4, y + 4, [&](float px, float py) { return circle(px, py, x, y, 3); },
          [](float, float) { return rgb(0xF8E8B0, 0.85f); });
    }
  }
  if (!title(faces, campaign, L"Campaign", 40, 400, 40)) return false;

  Canvas results = landscape(themes[1], 31, screen_width, screen_height);
  backdrop_panel(results, 190, 100, 610, 500);
  if (!title(faces, results, L"Best results", 40, 400, 60)) return false;
  Canvas credits = landscape(themes[2], 41, screen_width, screen_height);
  backdrop_panel(credits, 150, 110, 650, 540);
  if (!title(faces, credits, L"Credits", 44, 400, 64)) return false;
  // The credits are part of the picture: headings in gold, names below.
  const std::pair<const wchar_t*, const wchar_t*> roles[] = {
      {L"Game design and programming", L"The Tavrisk team"},
      {L"Pictures, sounds and music", L"Made by the game's own generators"},
      {L"Typefaces", L"DejaVu Sans and DejaVu Serif"},
  };
  // Headings fall at y 170, 256 and 342 with their names 32 lower, so the last name is at 374,
  // clear of the thanks at 440. A fourth role would put its heading at 428 and run into them.
  float role_y = 170;
  for (const auto& [role, who] : roles) {
    if (!draw_text(faces, credits, role, title_face, 18, true, 400, role_y, rgb(0xF6CE50)) ||
        !words(faces, credits, who, 18, 400, role_y + 32, true)) {
      return false;
    }
    role_y += 86;
  }
  if (!words(faces, credits, L"Thank you for playing!", 20, 400, 440, true)) return false;

  // The trophy room: a wooden wall with a shelf of three niches (bronze,
  // silver, gold) per medal kind, four kinds to a row.
  Canvas trophy(screen_width, screen_height);
  trophy.paint([](float x, float y) {
    // Squeezing x and stretching y before the noise draws its spots out sideways, which gives
    // grain along the planks. The second, even noise adds broad blotches.
    const float grain = noise(x * 0.25f, y * 3, 6, 51) * 0.6f + noise(x, y, 40, 52) * 0.4f;
    return shade(rgb(0x6A4226), 0.75f + 0.4f * grain);
  });
  // The count is written out here, while write_medals goes by medal_kind_count, so a change to
  // that count does not reach this wall. Kind 13 is in column 1, row 3, with left 238 and top 306;
  // the last, 23, has left 590 and top 450.
  for (int kind = 0; kind < 24; ++kind) {
    const float left = 62 + static_cast<float>(kind % 4) * 176;
    const float top = 90 + static_cast<float>(kind / 4) * 72;
    for (int grade = 0; grade < 3; ++grade) {
      // Niches are 46 wide and 48 apart, leaving 2 pixels of wood between them and room for a
      // medal of 40. For kind 13 the gold niche, grade 2, is centred on 356, 328.
      const float nx = left + static_cast<float>(grade) * 48 + 22;
      const float ny = top + 22;
      trophy.fill(
          nx - 24, ny - 24, nx + 24, ny + 24, [&](float x, float y) { return rounded_box(x, y, nx, ny, 23, 23, 6); },
          [&](float, float y) { return mix(rgb(0x1A0E06), rgb(0x3A2414), (y - ny + 23) / 46); });
    }
    const float shelf = top + 49;
    trophy.fill(
        left - 6, shelf - 4, left + 146, shelf + 4,
        [&](float x, float y) { return rounded_box(x, y, left + 70, shelf, 74, 2.5f, 1); },
        [](float, float y) { return metal(rgb(0xA07040), std::fmod(y, 5.0f) / 5); });
  }
  trophy.fill(
      320, 538, 480, 600, [](float x, float y) { return rounded_box(x, y, 400, 570, 76, 24, 10); },
      [](float, float) { return rgb(0x000000, 0.3f); });
  if (!title(faces, trophy, L"Trophy room", 36, 400, 40)) return false;

  // The chain stops at the first failed save, so later pictures in the list are then not written.
  return save_jpeg(folder, "Gui/Backgrounds/loading.jpg", loading) &&
         save_jpeg(folder, "Gui/Backgrounds/menu.jpg", menu) &&
         save_jpeg(folder, "Gui/Backgrounds/campaign.jpg", campaign) &&
         save_jpeg(folder, "Gui/Backgrounds/results.jpg", results) &&
         save_jpeg(folder, "Gui/Backgrounds/credits.jpg", credits) &&
         save_jpeg(folder, "Gui/Backgrounds/trophy.jpg", trophy);
}

[[nodiscard]] bool menu_buttons(const fs::path& folder, Faces& faces) {
  // The first text goes into the file name and the second is what the player sees, so a caption
  // can change without renaming the picture.
  const std::pair<const char*, const wchar_t*> captions[] = {
      {"play", L"Play"}, {"options", L"Options"},      {"results", L"Best results"},   {"exit", L"Quit"},
      {"help", L"Help"}, {"logoff", L"Change player"}, {"trophy_room", L"Trophy room"}};
  for (const auto& [name, caption] : captions) {
    for (int state = 0; state < 4; ++state) {
      // A new face for each state, because the caption is painted into it and would pile up on a
      // shared canvas.
      Canvas face = button_face(240, 46, rgb(0x2E7A3A), state);
      // State 2 moves both the caption and its shadow down a pixel, so they shift together.
      const float down = state == 2 ? 1.0f : 0.0f;
      const Colour ink = state == 3 ? rgb(0xC8C8C8) : state == 1 ? rgb(0xFFF6C0) : rgb(0xFFFFFF);
      // Shadow at 121, 23 and caption at 120, 22, where 120 is the middle of the 240 wide face.
      if (!draw_text(faces, face, caption, title_face, 18, true, 121, 23 + down, rgb(0x000000, 0.5f)) ||
          !draw_text(faces, face, caption, title_face, 18, true, 120, 22 + down, ink) ||
          !save(folder, std::string("images/menu/") + name + "_" + button_states[state] + ".png", face)) {
        return false;
      }
    }
  }
  for (int state = 0; state < 4; ++state) {
    Canvas badge = button_face(120, 40, rgb(0x6A2A5A), state);
    // The same one-pixel shift for state 2 and greyer ink for state 3 as on the menu buttons, but
    // without a shadow.
    if (!draw_text(faces, badge, L"Tavrisk", "DejaVu Serif", 16, true, 60, 19 + (state == 2 ? 1.0f : 0.0f),
                   state == 3 ? rgb(0xC0C0C0) : rgb(0xF8E0F0)) ||
        !save(folder, std::string("images/menu/publisher_") + button_states[state] + ".png", badge)) {
      return false;
    }
  }
  return true;
}

// A row of n cels of width by height, each drawn by draw(canvas, centre x,
// centre y, cel).
Canvas wide_row(int width, int height, int n, const std::function<void(Canvas&, float, float, int)>& draw) {
  Canvas c(width * n, height);
  for (int i = 0; i < n; ++i) {
    // All cels share one canvas and nothing here clips them, so draw has to keep within half a cel
    // of the centre it is given. With cels of 160 by 110, cel 2 is centred on 400, 55.
    draw(c, static_cast<float>(i * width) + static_cast<float>(width) / 2, static_cast<float>(height) / 2, i);
  }
  return c;
}

[[nodiscard]] bool campaign_markers(const fs::path& folder) {
  // A level's emblem: an oval picture of its land in a gold frame, lit.
  for (std::size_t t = 0; t < std::size(themes); ++t) {
    // Painted at the emblem's own size so that the fill below can copy it pixel for pixel.
    const Canvas land = landscape(themes[t], 61 + static_cast<unsigned>(t), 160, 110);
    Canvas emblem(160, 110);
    emblem.fill([](float x, float y) { return ellipse(x, y, 80, 55, 74, 50); },
                [&](float x, float y) {
                  // The oval spans x 6 to 154 and y 5 to 105, so the truncated position stays
                  // within the 160 by 110 picture.
                  const Colour c = land.at(static_cast<int>(x), static_cast<int>(y));
                  return shade(c, 1.15f);
                });
    // The frame straddles the oval's edge, 74 by 50, and is painted last to cover the cut edge of
    // the picture.
    emblem.fill([](float x, float y) { return std::fabs(ellipse(x, y, 80, 55, 74, 50)) - 2.5f; },
                [](float, float y) { return metal(rgb(0xE0B040), y / 110); });
    if (!save(folder, std::string("images/campaign/level_") + themes[t].name + "_light.png", emblem)) return false;
  }
  const auto oval_glow = [](Canvas& c, float cx, float cy, float strength) {
    // The x range follows cx, so a glow stays in its own cel of a strip. The y range is fixed at 0
    // to 110, which suits only pictures of that height with cy at 55.
    c.fill(
        cx - 80, 0, cx + 80, 110, [&](float x, float y) { return std::hypot((x - cx) / 80, (y - cy) / 55) - 1; },
        [&](float x, float y) {
          const float d = std::hypot((x - cx) / 74, (y - cy) / 50);
          // Brightest where d is 1, on the emblem's frame, and gone a sixth to either side. At the
          // side edge of the cel d is 80 / 74, about 1.08, so roughly half the strength is left
          // where the outer oval cuts it off.
          const float ring = std::max(0.0f, 1 - std::fabs(d - 1) * 6);
          return rgb(0xFFE890, strength * ring);
        });
  };
  Canvas shine(160, 110);
  oval_glow(shine, 80, 55, 0.7f);
  const Canvas shine_anim = wide_row(160, 110, 8, [&](Canvas& c, float cx, float cy, int cel) {
    // Strength swings from 0.8 at cel 0 to 0.35 at cel 4. Dividing by 8 makes a ninth cel equal
    // the first, so the strip repeats without a jump.
    oval_glow(c, cx, cy, 0.35f + 0.45f * (0.5f + 0.5f * std::cos(2 * pi * static_cast<float>(cel) / 8)));
  });

  // Sub-level markers: a round stone, the same with a crown for a record.
  const auto stone = [](Canvas& c) {
    draw_shadow(c, 23, 25, 19, 17, 0.4f);
    draw_sphere(c, 22, 22, 17, 0.3f, [](float x, float y, float) {
      return shade(rgb(0x9A948A), 0.9f + 0.2f * noise(x * 20, y * 20, 4, 81));
    });
    c.fill([](float x, float y) { return std::fabs(circle(x, y, 22, 22, 12)) - 1.2f; },
           [](float, float) { return rgb(0x5A544A, 0.8f); });
  };
  Canvas sublevel(44, 44);
  // Both markers come from the same stone, so the crown is the only difference between them.
  stone(sublevel);
  Canvas record(44, 44);
  stone(record);
  record.fill(
      [](float x, float y) {
        // The crown's middle tip is at y 12 and its base at 28, so the metal colour below runs
        // over exactly those 16 pixels.
        return polygon(x, y, {12, 28, 12, 15, 17, 21, 22, 12, 27, 21, 32, 15, 32, 28});
      },
      [](float, float y) { return metal(rgb(0xF0C030), (y - 12) / 16); });
  const auto ring_glow = [](Canvas& c, float cx, float cy, float strength) {
    c.fill([&](float x, float y) { return circle(x, y, cx, cy, 22); },
           [&](float x, float y) {
             // Peaks at radius 18 and fades to zero at 14 and 22. As 22 is also half the cel, the
             // glow ends at the border and does not spill into the next cel.
             const float ring = std::max(0.0f, 1 - std::fabs(std::hypot(x - cx, y - cy) - 18) / 4);
             return rgb(0xFFE890, strength * ring);
           });
  };
  Canvas sub_shine(44, 44);
  ring_glow(sub_shine, 22, 22, 0.8f);
  const Canvas sub_shine_anim = cel_row(44, 8, [&](Canvas& c, float cx, float cy, int cel) {
    // Pulses like the level glow, here between 0.9 and 0.35.
    ring_glow(c, cx, cy, 0.35f + 0.55f * (0.5f + 0.5f * std::cos(2 * pi * static_cast<float>(cel) / 8)));
  });
  const Canvas sub_anim = cel_row(44, 8, [](Canvas& c, float cx, float cy, int cel) {
    // Dividing by 7 puts t at 0 in the first cel and 1 in the last, so the sparkle grows from
    // nothing and shrinks back to almost nothing. Cel 3 is near the peak, with a size of about
    // 11.7.
    const float t = static_cast<float>(cel) / 7;
    draw_sparkle(c, cx + 8, cy - 8, 12 * std::sin(pi * t), t * pi, rgb(0xFFF4C0, 0.95f));
  });
  return save(folder, "images/campaign/level_shine.png", shine) &&
         save(folder, "images/campaign/level_shine_anim.png", shine_anim) &&
         save(folder, "images/campaign/sublevel.png", sublevel) &&
         save(folder, "images/campaign/sublevel_record.png", record) &&
         save(folder, "images/campaign/sublevel_shine.png", sub_shine) &&
         save(folder, "images/campaign/sublevel_shine_anim.png", sub_shine_anim) &&
         save(folder, "images/campaign/sublevel_anim.png", sub_anim);
}

[[nodiscard]] bool dialogs(const fs::path& folder, Faces& faces) {
  Canvas new_player = dialog({440, 240});
  // Three buttons in a row need the wider dialogs.
  Canvas select_player = dialog({520, 400});
  Canvas options = dialog({520, 400});
  // Titles at y 34 sit in the middle of the default band, which starts at 14 and is 40 high. Their
  // x is half the panel's width, so resizing a dialog means moving its title as well.
  if (!words(faces, new_player, L"New player", 22, 220, 34, true) ||
      !words(faces, new_player, L"Enter your name:", 16, 80, 74) ||
      !words(faces, select_player, L"Choose a player", 22, 260, 34, true) ||
      !words(faces, options, L"Options", 22, 260, 34, true)) {
    return false;
  }
  // The dark field spans 77 to 363 by 101 to 141, and the limits leave one pixel round it so that
  // its edge is not cut.
  new_player.fill(
      76, 100, 364, 142, [](float x, float y) { return rounded_box(x, y, 220, 121, 143, 20, 6); },
      [](float, float) { return rgb(0x000000, 0.3f); });
  select_player.fill(
      104, 74, 416, 286, [](float x, float y) { return rounded_box(x, y, 260, 180, 155, 105, 8); },
      [](float, float) { return rgb(0x000000, 0.3f); });
  for (const auto& [label, y] :
       {std::pair{L"Music", 100.0f}, std::pair{L"Sound", 150.0f}, std::pair{L"Full screen", 204.0f},
        std::pair{L"3-D acceleration", 248.0f}, std::pair{L"Drawn cursors", 292.0f}}) {
    if (!words(faces, options, label, 16, 40, y - 4)) return false;
  }

  // The help page: the rules on the left, on the right a chain rolling along
  // a path with the launcher below shooting up at it.
  Canvas help = dialog({640, 480});
  if (!words(faces, help, L"How to play", 24, 320, 34, true)) return false;
  // The lines are broken by hand, as nothing wraps them, and must end before the picture that
  // starts at x 380. With rows 26 apart from y 96, the eighth lands at 278, well above the line at
  // 428.
  const wchar_t* rules[] = {L"Shoot balls from the launcher into", L"the chain. Three or more of one",
                            L"colour vanish. Stop the chains",     L"before the creature carries them",
                            L"home. Catch falling bonuses.",       L"",
                            L"Space pauses, Escape opens",         L"the menu."};
  float line = 96;
  for (const wchar_t* rule : rules) {
    if (!words(faces, help, rule, 16, 40, line)) return false;
    line += 26;
  }
  if (!words(faces, help, L"Don't show again", 16, 80, 428)) return false;
  help.fill(
      380, 90, 610, 330, [](float x, float y) { return rounded_box(x, y, 495, 210, 115, 120, 12); },
      [](float x, float y) {
        // The slope passes 1 below y 290 and reaches 1.2 at the bottom, before noise is added. The
        // clamp holds the ground at plain green.
        return mix(rgb(0x5AA0E8), rgb(0x3F8A34), std::clamp((y - 90) / 200 + 0.1f * noise(x, y, 20, 9), 0.0f, 1.0f));
      });
  for (int k = 0; k < 8; ++k) {
    const float t = static_cast<float>(k) / 8;
    // Balls are 23.75 apart in x for a diameter of 22, so they sit close without covering one
    // another.
    const float x = 400 + 190 * t;
    const float y = 130 + 40 * std::sin(t * pi * 1.5f);
    // Dividing by 2 first gives neighbours in pairs the same colour: k 0 and 1 take index 0, k 2
    // and 3 take index 3, before wrapping.
    const Colour base = rgb(colour_values[static_cast<std::size_t>(k / 2 * 3) % std::size(colour_values)]);
    draw_sphere(help, x, y, 11, 0, [&](float, float, float) { return base; });
  }
  help.fill(
      440, 280, 550, 320, [](float x, float y) { return rounded_box(x, y, 495, 300, 36, 11, 9); },
      [](float, float y) { return metal(rgb(0x8A5A2E), (y - 289) / 22); });
  help.fill(
      480, 190, 510, 290,
      [](float x, float y) {
        // The smaller of two distances joins shaft and head into one shape. Two separate fills
        // would lay the translucent white twice where they overlap, between y 212.5 and 218.
        return std::min(capsule(x, y, 495, 285, 495, 215, 2.5f), polygon(x, y, {495, 200, 486, 218, 504, 218}));
      },
      [](float, float) { return rgb(0xFFFFFF, 0.85f); });

  const Canvas twinkle = cel_row(48, 8, [](Canvas& c, float cx, float cy, int cel) {
    const float t = static_cast<float>(cel) / 8;
    // Size goes from 10 at cel 0 to 20 at cel 4 and back. With t in eighths, the cel after the
    // last would have the first size again, so the size loops evenly.
    draw_sparkle(c, cx, cy, 10 + 10 * std::sin(pi * t), t * pi / 2, rgb(0xFFF0A0, 0.95f));
  });
  const Canvas bubble = cel_row(24, 8, [](Canvas& c, float cx, float cy, int cel) {
    const float t = static_cast<float>(cel) / 7;
    // The bubble climbs from 4 below the centre to 4 above while it fades to nothing in the last
    // cel. Its outer radius of 8 plus that 4 makes 12, just filling half of the 24 pixel cel, so a
    // bigger bubble needs a bigger cel.
    const float y = cy + 4 - 8 * t;
    c.fill([&](float x, float py) { return std::fabs(circle(x, py, cx, y, 7)) - 1; },
           [&](float, float) { return rgb(0xD0F0FF, 0.9f * (1 - t)); });
    c.fill([&](float x, float py) { return circle(x, py, cx - 2.5f, y - 2.5f, 1.6f); },
           [&](float, float) { return rgb(0xFFFFFF, 0.9f * (1 - t)); });
  });
  // The stats panel gets 13 row lines, from y 114 to 426 in steps of 26. The small and normal
  // panels set only the band and are saved without words.
  return save(folder, "images/dialogs/new_player.png", new_player) &&
         save(folder, "images/dialogs/select_player.png", select_player) &&
         save(folder, "images/dialogs/options.png", options) && save(folder, "images/dialogs/help.png", help) &&
         save(folder, "images/dialogs/stats.png", dialog({560, 500, 18, 114, 426, 26})) &&
         save(folder, "images/dialogs/small.png", dialog({420, 220, 14})) &&
         save(folder, "images/dialogs/normal.png", dialog({520, 300, 16})) &&
         save(folder, "images/help/twinkle.png", twinkle) && save(folder, "images/help/bubble.png", bubble);
}

[[nodiscard]] bool logo(const fs::path& folder, Faces& faces) {
  Canvas c(screen_width, screen_height);
  // Opaque black goes under everything first, as the glow is translucent and needs something to
  // blend with.
  c.paint([](float, float) { return rgb(0x000000); });
  draw_glow(c, 400, 260, 260, rgb(0x203060, 0.8f));
  // Seven balls 53.3 apart run from x 240 to about 560, which centres the row on the screen's
  // middle at 400.
  ball_row(c, 240, 250, 26, 7);
  return title(faces, c, L"OSTREL", 88, 400, 390) &&
         draw_text(faces, c, L"a ball-rolling game", title_face, 20, false, 400, 460, rgb(0xB0B8D0)) &&
         save(folder, "logo/ostrel_logo.png", c);
}

}  // namespace

bool write_menus(const fs::path& folder) {
  Faces faces;
  // The steps share nothing but the faces and do not read each other's files, so their order
  // matters only for which files exist after a failure.
  return backgrounds(folder, faces) && menu_buttons(folder, faces) && campaign_markers(folder) &&
         dialogs(folder, faces) && logo(folder, faces);
}

}  // namespace sample_data
