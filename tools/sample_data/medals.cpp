/*
 * Paints one 40 by 40 picture per medal kind and grade and saves each as a PNG named after the
 * kind with the grade number behind it. Layers go back to front, so the disc hides the lower ends
 * of the ribbon and the emblem lies on the disc. The first failed save ends the run, leaving the
 * pictures already written on disk.
 */
#include "medals.h"

#include <cmath>
#include <string>

#include "logic/game/medals.h"

namespace sample_data {
namespace {

constexpr unsigned grade_colours[] = {0xC07838, 0xC8CCD4, 0xF2C232};
// A ribbon colour per family of kinds, six kinds to a family.
constexpr unsigned ribbon_colours[] = {0xC03030, 0x3060C0, 0x30A050, 0x8040B0};

Canvas medal(int kind, int grade) {
  Canvas c(40, 40);
  const Colour metal_colour = rgb(grade_colours[grade]);
  // Families past the fourth start the colours again: kind 13 is in family 2 and gets 0x30A050,
  // kind 24 gets the first colour.
  const Colour ribbon = rgb(ribbon_colours[kind / 6 % 4]);
  // The ribbon behind the disc.
  for (const float side : {-1.0f, 1.0f}) {
    c.fill(
        [&](float x, float y) {
          return polygon(x, y, {20 + side * 2, 1, 20 + side * 10, 1, 20 + side * 7, 20, 20 + side * 1, 20});
        },
        [&](float x, float) { return shade(ribbon, 0.85f + 0.3f * std::fabs(x - 20) / 10); });
  }
  c.fill([](float x, float y) { return circle(x, y, 20, 24.5f, 14.5f); },
         [&](float x, float y) {
           const float nx = (x - 20) / 14.5f;
           const float ny = (y - 24.5f) / 14.5f;
           // The floor of 0.1 keeps the root real at the rim, where the rest falls to zero or
           // below.
           return lit(metal_colour, nx * 0.7f, ny * 0.7f, std::sqrt(std::max(0.1f, 1 - nx * nx - ny * ny)));
         });
  c.fill([](float x, float y) { return std::fabs(circle(x, y, 20, 24.5f, 11)) - 0.7f; },
         [&](float, float) { return shade(metal_colour, 0.62f); });
  // The emblem: a star of its own tips and turn, one pip per grade under it.
  const int tips = 3 + kind % 6;
  // Each family turns its star by a further pi / 12: kind 13 has 4 tips turned by pi / 6.
  const auto points = star_points(20, 24, 8, 3.4f, tips, static_cast<float>(kind / 6) * pi / 12);
  c.fill([&](float x, float y) { return polygon(x + 0.6f, y + 0.8f, points); },
         [&](float, float) { return shade(metal_colour, 0.5f); });
  c.fill([&](float x, float y) { return polygon(x, y, points); },
         [&](float x, float y) { return shade(metal_colour, 1.35f - 0.02f * (y - 16) - 0.005f * (x - 20)); });
  for (int g = 0; g <= grade; ++g) {
    // Centres the pips on x 20: grade 2 gives 15.5, 20 and 24.5, grade 0 a single pip at 20.
    const float px = 20 + (static_cast<float>(g) - static_cast<float>(grade) / 2) * 4.5f;
    c.fill([&](float x, float y) { return circle(x, y, px, 34.5f, 1.3f); }, [&](float, float) { return ribbon; });
  }
  return c;
}

}  // namespace

bool write_medals(const std::filesystem::path& folder) {
  for (int kind = 0; kind < nurax::ob::logic::medal_kind_count; ++kind) {
    const std::string name = nurax::ob::logic::medal_name(kind);
    for (int grade = 0; grade < 3; ++grade) {
      if (!save(folder, "images/medals/" + name + "_" + std::to_string(grade) + ".png", medal(kind, grade))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace sample_data
