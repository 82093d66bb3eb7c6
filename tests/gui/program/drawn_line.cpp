/*
 * Turns a line of text into a mask of pixel positions and slides that mask over a window picture
 * until it fits. line_mask draws the line off screen and sorts its pixels by brightness; find_line
 * then tries each allowed corner row by row, and matches_at judges one corner. The few probes come
 * first, so the full lists are walked only where those agree.
 */
#include "gui/program/drawn_line.h"

#include <algorithm>
#include <cstddef>

#include "framework/graphics/graphics.h"

namespace nurax::test {
namespace {

// Room left and right of a drawn line in which the picture must show no
// text, so that the line is known to end (and start) there.
constexpr int side_band = 4;
constexpr int band_top = 2;
constexpr std::size_t probe_count = 8;

// Spreads the picks evenly: 100 places give step 12 and picks 6, 18, ... 90, eight in all. Fewer
// than 16 places give step 1, so all are taken.
void add_probes(const std::vector<std::pair<int, int>>& from, std::vector<std::pair<int, int>>& probes) {
  const std::size_t step = std::max<std::size_t>(1, from.size() / probe_count);
  for (std::size_t i = step / 2; i < from.size(); i += step) probes.push_back(from[i]);
}

bool matches_at(const WindowPicture& picture, const LineMask& mask, int left, int top, const InkTest& ink) {
  for (const auto& [x, y] : mask.face_probes) {
    if (!ink(picture.at(left + x, top + y))) return false;
  }
  for (const auto& [x, y] : mask.empty_probes) {
    if (ink(picture.at(left + x, top + y))) return false;
  }
  // Nine tenths of the face: software GL may round a glyph's edge otherwise.
  const std::size_t misses_allowed = mask.ink.size() / 10;
  std::size_t misses = 0;
  for (const auto& [x, y] : mask.ink) {
    if (!ink(picture.at(left + x, top + y)) && ++misses > misses_allowed) return false;
  }
  // The side bands get their own, stricter count: one stray pixel passes, a second means the text
  // goes on.
  std::size_t stray = 0;
  for (const auto& [x, y] : mask.sides) {
    if (ink(picture.at(left + x, top + y)) && ++stray > 1) return false;
  }
  stray = 0;
  // Rounds down, so fewer than 50 clear places allow no stray ink. Side places are in this list
  // too and count again.
  const std::size_t stray_allowed = mask.clear.size() / 50;
  for (const auto& [x, y] : mask.clear) {
    if (ink(picture.at(left + x, top + y)) && ++stray > stray_allowed) return false;
  }
  // A line that draws nothing, such as blanks, would otherwise match any empty patch.
  return !mask.ink.empty();
}

}  // namespace

GameFont::GameFont(const std::filesystem::path& descriptor)
    : font_(std::make_unique<Lark::ImageFont>(&hooks_, descriptor.string())) {}

LineMask line_mask(Lark::ImageFont& font, const std::wstring& line) {
  LineMask mask;
  mask.width = font.StringWidth(line) + 2 * side_band;
  mask.height = font.GetHeight() + 2 * band_top;
  const auto image = Lark::test::Filled(mask.width, mask.height, 0xFF000000u);
  Lark::Graphics g(image.get());
  font.DrawString(&g, side_band, band_top + font.GetAscent(), line, Lark::Color(255, 255, 255),
                  Lark::Rect(0, 0, mask.width, mask.height));
  const std::uint32_t* bits = image->GetBits();
  const auto level = [&](int x, int y) {
    return x < 0 || y < 0 || x >= mask.width || y >= mask.height ? 0u : bits[y * mask.width + x] >> 8 & 0xFF;
  };
  std::vector<std::pair<int, int>> core;
  std::vector<std::pair<int, int>> far;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (level(x, y) == 255) core.emplace_back(x, y);
      // Levels 1 to 199, the soft edges of glyphs, go in no list and are never compared.
      if (level(x, y) >= 200) mask.ink.emplace_back(x, y);
      if (level(x, y) != 0) continue;
      mask.clear.emplace_back(x, y);
      if (x < side_band || x >= mask.width - side_band) mask.sides.emplace_back(x, y);
      // An empty probe needs its whole 5 by 5 surroundings blank, which keeps it off glyph edges.
      bool alone = true;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) alone = alone && level(x + dx, y + dy) == 0;
      }
      if (alone) far.emplace_back(x, y);
    }
  }
  add_probes(core, mask.face_probes);
  add_probes(far, mask.empty_probes);
  return mask;
}

std::optional<Spot> find_line(const WindowPicture& picture, const LineMask& mask, SearchArea area, const InkTest& ink) {
  // Keeps every read inside the picture: width 800 and mask 108 give 692 at most. A mask wider
  // than the picture makes this negative, so nothing is tried.
  const int last_x = std::min(area.last_x, picture.width - mask.width);
  const int last_y = std::min(area.last_y, picture.height - mask.height);
  for (int y = std::max(0, area.first_y); y <= last_y; ++y) {
    for (int x = std::max(0, area.first_x); x <= last_x; ++x) {
      if (matches_at(picture, mask, x, y, ink)) return Spot{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace nurax::test
