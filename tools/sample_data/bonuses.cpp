/*
 * Paints the bonus tokens as strips of turning cels, with one glow and one shadow to go with them.
 * For each kind token draws the face once, flat, through draw_face and the kind's emblem, then
 * turned squashes that face for each of the 16 angles and the strip is saved. An emblem is a
 * function that draws inside a given radius and reports success; a false from it travels through
 * draw_face and token to write_bonuses, which stops there. Files saved before that point stay on
 * disk.
 */
#include "bonuses.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balls.h"
#include "manifest.h"

namespace sample_data {
namespace {

// The simulation's bonuses have a radius of 15 pixels.
constexpr int token_cel = 32;
// The radius must leave room for the edge that turned draws beside the face. That edge reaches at
// most sqrt(14.8^2 + 3^2) + 0.5 = 15.6 pixels from the centre, just inside the 16 of half a cel.
constexpr float token_radius = 14.8f;
constexpr int turning_cels = 16;

using Emblem = std::function<bool(Canvas&, float, float, float)>;

// Has the signature that Canvas::fill expects of a colour function, so that emblems can pass it by
// name.
Colour white(float, float) { return rgb(0xFFFFFF); }

// The token's face: a glossy disc of the body colour with a rim and the
// emblem drawn on it.
[[nodiscard]] bool draw_face(Canvas& face, const Colour& body, const Emblem& emblem) {
  const float c = static_cast<float>(token_cel) / 2;
  face.fill([&](float x, float y) { return circle(x, y, c, c, token_radius); },
            [&](float x, float y) {
              const float nx = (x - c) / token_radius;
              const float ny = (y - c) / token_radius;
              // At the rim 1 - nx * nx - ny * ny reaches zero and just outside it turns negative;
              // the floor of 0.05 keeps the square root real.
              const float nz = std::sqrt(std::max(0.05f, 1 - nx * nx - ny * ny));
              // Scaling nx and ny by 0.6 tilts the normal less than on a ball, so the disc looks
              // only slightly domed.
              return lit(body, nx * 0.6f, ny * 0.6f, nz);
            });
  // The rim line runs from radius 12.0 to 13.6 and is brighter in the upper half, as y grows
  // downwards.
  face.fill([&](float x, float y) { return std::fabs(circle(x, y, c, c, token_radius - 2)) - 0.8f; },
            [&](float, float y) { return rgb(0xFFFFFF, y < c ? 0.55f : 0.2f); });
  // The emblem gets a radius of 11.8, which ends just inside the rim line.
  return emblem(face, c, c, token_radius - 3);
}

// The face seen turned about the vertical axis by angle: squashed across,
// mirrored on its back, with the token's edge showing beside it.
Canvas turned(const Canvas& face, const Colour& body, float angle) {
  Canvas canvas(token_cel, token_cel);
  const float c = static_cast<float>(token_cel) / 2;
  const float sx = std::cos(angle);
  // The lower limit keeps a sliver of the face visible when the token stands edge-on, and keeps
  // the divisions by width below away from zero.
  const float width = std::max(0.12f, std::fabs(sx));
  // The edge shifts by 0 pixels when the face is seen straight on and by 3 at a quarter turn,
  // where width is down to 0.12.
  const float edge = 3 * std::fabs(std::sin(angle));
  const float side = std::sin(angle) > 0 ? 1.0f : -1.0f;
  // The edge goes down first, so that the face painted next covers all of it but the part sticking
  // out at the side.
  canvas.fill(
      [&](float x, float y) {
        return std::hypot((x - c - side * edge) / (token_radius * width + 0.5f), (y - c) / token_radius) *
                   token_radius -
               token_radius;
      },
      [&](float, float y) { return metal(shade(body, 0.6f), y / static_cast<float>(token_cel)); });
  canvas.fill([&](float x, float y) { return std::hypot((x - c) / width, y - c) - token_radius; },
              [&](float x, float y) {
                // Bilinear sample of the face at the unsquashed point.
                const float fx = c + (x - c) / (sx >= 0 ? width : -width) - 0.5f;
                const float fy = y - 0.5f;
                const int ix = static_cast<int>(std::floor(fx));
                const int iy = static_cast<int>(std::floor(fy));
                const float tx = fx - static_cast<float>(ix);
                const float ty = fy - static_cast<float>(iy);
                const auto at = [&](int px, int py) {
                  // Clamping is needed because ix + 1 can be one past the last pixel, and because
                  // at the narrowest width half a pixel on the cel spans 0.5 / 0.12, about 4
                  // pixels, on the face.
                  px = std::clamp(px, 0, token_cel - 1);
                  py = std::clamp(py, 0, token_cel - 1);
                  return face.at(px, py);
                };
                const Colour top = mix(at(ix, iy), at(ix + 1, iy), tx);
                const Colour bottom = mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx);
                Colour colour = mix(top, bottom, ty);
                // The face darkens as it turns away, from full brightness down to 0.78 when
                // edge-on.
                colour = shade(colour, 0.75f + 0.25f * width);
                // Samples that are partly transparent are made opaque, so that the face's own soft
                // border does not show inside the squashed outline. Where the face is empty the
                // edge colour stands in.
                return colour.a > 0 ? Colour{colour.r, colour.g, colour.b, 1} : shade(body, 0.6f);
              });
  return canvas;
}

// A failing emblem returns before anything is saved. Cel 0 shows the front, cel 8 the mirrored
// back, and each cel turns 22.5 degrees further, so cel 15 leads back into cel 0.
[[nodiscard]] bool token(const std::filesystem::path& folder, const std::string& file, const Colour& body,
                         const Emblem& emblem) {
  Canvas face(token_cel, token_cel);
  if (!draw_face(face, body, emblem)) return false;
  Canvas canvas(token_cel * turning_cels, token_cel);
  for (int cel = 0; cel < turning_cels; ++cel) {
    canvas.place(turned(face, body, 2 * pi * static_cast<float>(cel) / turning_cels), cel * token_cel, 0);
  }
  return save(folder, "images/bonuses/" + file + ".png", canvas);
}

// The points are x, y pairs in order round the outline. The result is true in every case, so that
// an emblem can return the call directly.
bool fill_shape(Canvas& canvas, const std::vector<float>& points, const Colour& colour) {
  canvas.fill([&](float x, float y) { return polygon(x, y, points); }, [&](float, float) { return colour; });
  return true;
}

// Emblems, each in a box of radius r round (cx, cy).
Emblem arrow(float direction) {
  // A direction of 1 points right and -1 left, by mirroring every x offset about cx. It is
  // captured by value because the emblem outlives this call.
  return [direction](Canvas& c, float cx, float cy, float r) {
    const float d = direction;
    return fill_shape(c,
                      {cx + d * r * 0.75f, cy, cx + d * r * 0.05f, cy - r * 0.65f, cx + d * r * 0.05f, cy - r * 0.25f,
                       cx - d * r * 0.7f, cy - r * 0.25f, cx - d * r * 0.7f, cy + r * 0.25f, cx + d * r * 0.05f,
                       cy + r * 0.25f, cx + d * r * 0.05f, cy + r * 0.65f},
                      rgb(0xFFFFFF));
  };
}

bool chevrons(Canvas& c, float cx, float cy, float r, int n) {
  for (int i = 0; i < n; ++i) {
    // Centres the row on cx: two chevrons sit at -0.225 r and 0.225 r, three at -0.45 r, 0 and
    // 0.45 r.
    const float x = cx + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * r * 0.45f;
    c.fill(
        [&](float px, float py) {
          // The smaller of two distances is the union of both strokes, so the tip where they meet
          // is filled once.
          return std::min(capsule(px, py, x - r * 0.2f, cy - r * 0.5f, x + r * 0.2f, cy, r * 0.11f),
                          capsule(px, py, x + r * 0.2f, cy, x - r * 0.2f, cy + r * 0.5f, r * 0.11f));
        },
        white);
  }
  return true;
}

bool bomb(Canvas& c, float cx, float cy, float r, const Colour& colour) {
  c.fill(
      [&](float x, float y) {
        return capsule(x, y, cx + r * 0.2f, cy - r * 0.35f, cx + r * 0.55f, cy - r * 0.75f, r * 0.08f);
      },
      [](float, float) { return rgb(0xE0C090); });
  draw_glow(c, cx + r * 0.58f, cy - r * 0.78f, r * 0.35f, rgb(0xFFD040, 0.95f));
  // The body comes last to cover the lower end of the fuse, which starts 0.51 r from the body's
  // centre, within its radius of 0.55 r.
  draw_sphere(c, cx - r * 0.05f, cy + r * 0.1f, r * 0.55f, 0, [&](float, float, float) { return colour; });
  return true;
}

bool bolt(Canvas& c, float cx, float cy, float r) {
  return fill_shape(c,
                    {cx + r * 0.15f, cy - r * 0.8f, cx - r * 0.45f, cy + r * 0.1f, cx - r * 0.02f, cy + r * 0.1f,
                     cx - r * 0.2f, cy + r * 0.8f, cx + r * 0.45f, cy - r * 0.15f, cx + r * 0.02f, cy - r * 0.15f},
                    rgb(0xFFF060));
}

bool gem(Canvas& c, float cx, float cy, float r, const Colour& colour) {
  const std::vector<float> outline = {cx - r * 0.7f, cy - r * 0.2f,  cx - r * 0.35f,
                                      cy - r * 0.6f, cx + r * 0.35f, cy - r * 0.6f,
                                      cx + r * 0.7f, cy - r * 0.2f,  cx,
                                      cy + r * 0.75f};
  c.fill([&](float x, float y) { return polygon(x, y, outline); },
         [&](float x, float y) {
           // Facets: lighter on the upper left.
           const float f = (y < cy - r * 0.2f ? 1.35f : 0.85f) + (x < cx ? 0.15f : -0.1f);
           return shade(colour, f);
         });
  c.fill(
      [&](float x, float y) { return capsule(x, y, cx - r * 0.7f, cy - r * 0.2f, cx + r * 0.7f, cy - r * 0.2f, 0.5f); },
      [](float, float) { return rgb(0xFFFFFF, 0.6f); });
  return true;
}

// Jewel 0 green, 1 blue, 2 red.
constexpr unsigned jewel_colours[] = {0x20C060, 0x3070F0, 0xE0203A};

}  // namespace

bool write_bonuses(const std::filesystem::path& folder) {
  const Colour blue = rgb(0x2850B0);
  // The name is used as the file name of the strip, and body is the colour of the disc behind the
  // emblem.
  struct Kind {
    const char* name;
    unsigned body;
    Emblem emblem;
  };
  const Kind kinds[] = {
      {"wild_ball", 0x603090,
       [](Canvas& c, float cx, float cy, float r) {
         draw_sphere(c, cx, cy, r * 0.62f, 0, [](float x, float y, float) {
           return mix(rainbow(std::atan2(y, x) / (2 * pi) + 0.5f), rgb(0xFFFFFF), 0.2f);
         });
         return true;
       }},
      {"slowing", 0x2A8AA0,
       [](Canvas& c, float cx, float cy, float r) {
         // An hourglass.
         return fill_shape(c,
                           {cx - r * 0.5f, cy - r * 0.7f, cx + r * 0.5f, cy - r * 0.7f, cx + r * 0.08f, cy,
                            cx + r * 0.5f, cy + r * 0.7f, cx - r * 0.5f, cy + r * 0.7f, cx - r * 0.08f, cy},
                           rgb(0xFFFFFF));
       }},
      {"go_back", 0x2A70C0, arrow(-1)},
      {"stop", 0xC02A2A,
       [](Canvas& c, float cx, float cy, float r) {
         // The sizes are halves, so each bar is 0.3 r wide and 1.1 r high, with a gap of 0.26 r
         // between the two.
         c.fill([&](float x, float y) { return rounded_box(x, y, cx - r * 0.28f, cy, r * 0.15f, r * 0.55f, 1.5f); },
                white);
         c.fill([&](float x, float y) { return rounded_box(x, y, cx + r * 0.28f, cy, r * 0.15f, r * 0.55f, 1.5f); },
                white);
         return true;
       }},
      {"bomb", 0x707080, [](Canvas& c, float cx, float cy, float r) { return bomb(c, cx, cy, r, rgb(0x303038)); }},
      {"lightning", 0x2030A0, [](Canvas& c, float cx, float cy, float r) { return bolt(c, cx, cy, r); }},
      {"pull_in", 0x30A070,
       [](Canvas& c, float cx, float cy, float r) {
         c.fill([&](float x, float y) { return std::fabs(circle(x, y, cx, cy, r * 0.6f)) - r * 0.1f; }, white);
         c.fill([&](float x, float y) { return circle(x, y, cx, cy, r * 0.22f); }, white);
         return true;
       }},
      {"intensifier", 0xD06020,
       [](Canvas& c, float cx, float cy, float r) {
         c.fill(
             [&](float x, float y) {
               return std::min(capsule(x, y, cx - r * 0.6f, cy, cx + r * 0.6f, cy, r * 0.16f),
                               capsule(x, y, cx, cy - r * 0.6f, cx, cy + r * 0.6f, r * 0.16f));
             },
             white);
         return true;
       }},
      {"progress", 0x30A040, [](Canvas& c, float cx, float cy, float r) { return chevrons(c, cx, cy, r, 2); }},
      {"coin", 0xE0B030,
       [](Canvas& c, float cx, float cy, float r) {
         return fill_shape(c, star_points(cx, cy, r * 0.7f, r * 0.3f, 5, 0), rgb(0xFFF2B0));
       }},
      {"aiming_hit", 0xB02030,
       [](Canvas& c, float cx, float cy, float r) {
         c.fill([&](float x, float y) { return std::fabs(circle(x, y, cx, cy, r * 0.5f)) - r * 0.08f; }, white);
         c.fill(
             [&](float x, float y) {
               return std::min(capsule(x, y, cx - r * 0.8f, cy, cx + r * 0.8f, cy, r * 0.07f),
                               capsule(x, y, cx, cy - r * 0.8f, cx, cy + r * 0.8f, r * 0.07f));
             },
             white);
         return true;
       }},
      {"sequence_acceleration", 0x8A30A0,
       [](Canvas& c, float cx, float cy, float r) { return chevrons(c, cx, cy, r, 3); }},
  };
  for (const Kind& kind : kinds) {
    if (!token(folder, kind.name, rgb(kind.body), kind.emblem)) return false;
  }
  for (std::size_t i = 0; i < std::size(colour_names); ++i) {
    const Colour colour = rgb(colour_values[i]);
    // The disc takes only 30 percent of the ball's colour over a dark grey, so that the bomb in
    // the full colour stands out.
    if (!token(folder, std::string("colorbomb_") + colour_names[i], mix(rgb(0x2A2A34), colour, 0.3f),
               [&](Canvas& c, float cx, float cy, float r) { return bomb(c, cx, cy, r, colour); })) {
      return false;
    }
  }
  // Raising jewel_kinds needs a further entry in jewel_colours, or this loop reads past the end of
  // the table.
  for (int j = 0; j < jewel_kinds; ++j) {
    const Colour colour = rgb(jewel_colours[j]);
    if (!token(folder, "jewel" + std::to_string(j), rgb(0x303A50),
               [&](Canvas& c, float cx, float cy, float r) { return gem(c, cx, cy, r, colour); })) {
      return false;
    }
  }
  // One sparkle serves every jewel; it is drawn additively, so it takes the
  // gem's colour.
  const Canvas glow = cel_row(40, 8, [&](Canvas& c, float cx, float cy, int cel) {
    const float a = 2 * pi * static_cast<float>(cel) / 8;
    draw_glow(c, cx, cy, 18, rgb(0xFFFFFF, 0.25f + 0.1f * std::cos(a)));
    draw_sparkle(c, cx + 9 * std::cos(a), cy + 9 * std::sin(a), 6, a, rgb(0xFFFFFF, 0.9f));
    // This sparkle goes round twice while the first goes round once. Both make whole turns in 8
    // cels, so the loop closes without a jump.
    draw_sparkle(c, cx - 7 * std::cos(a * 2), cy - 7 * std::sin(a * 2), 3.5f, -a, rgb(0xFFF0C0, 0.8f));
  });
  if (!save(folder, "images/bonuses/jewel_glow.png", glow)) return false;
  // letter_<i> shows letter i of the bonus word.
  const std::wstring word(bonus_word.begin(), bonus_word.end());
  Faces faces;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::wstring letter(1, word[i]);
    // Files are numbered by position in the word, so a repeated letter still gets a file of its
    // own. This is the one emblem that can fail, when draw_text does.
    if (!token(folder, "letter_" + std::to_string(i), blue, [&](Canvas& c, float cx, float cy, float) {
          return draw_text(faces, c, letter, "DejaVu Sans", 20, true, cx, cy, rgb(0xFFF4C0));
        })) {
      return false;
    }
  }

  // One soft shadow serves every bonus: the manifest names it "<id>_shadow"
  // for each.
  Canvas shadow(32, 16);
  draw_shadow(shadow, 16, 8, 14.5f, 7, 0.45f);
  return save(folder, "images/bonuses/shadow.png", shadow);
}

}  // namespace sample_data
