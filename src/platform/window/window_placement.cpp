/*
 * Clamps a window's corner to the work area one axis at a time, in 64-bit arithmetic so that
 * differences of extreme coordinates do not overflow.
 */
#include "platform/window/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace nurax::platform {

namespace {

constexpr std::int64_t edge_margin = 4;

// The start of a span of `size` nearest to `wanted` within [low, high).
LONG place_span(LONG low, LONG high, int size, LONG wanted) {
  const std::int64_t room = static_cast<std::int64_t>(high) - low - size;
  // In a span from 0 to 100, size 50 gives margin 4 and starts 4 to 46; size 94 leaves room 6, so
  // margin 3 and only start 3.
  const std::int64_t margin = std::min(edge_margin, std::max<std::int64_t>(room, 0) / 2);
  const std::int64_t first = low + margin;
  // A size larger than the span would put last below first, which std::clamp does not allow; the
  // start is then low.
  const std::int64_t last = std::max(first, static_cast<std::int64_t>(high) - size - margin);
  return static_cast<LONG>(std::clamp<std::int64_t>(wanted, first, last));
}

}  // namespace

bool window_fits(const RECT& work, int width, int height) {
  return static_cast<std::int64_t>(width) <= static_cast<std::int64_t>(work.right) - work.left &&
         static_cast<std::int64_t>(height) <= static_cast<std::int64_t>(work.bottom) - work.top;
}

POINT place_inside(const RECT& work, int width, int height, POINT wanted) {
  return {place_span(work.left, work.right, width, wanted.x), place_span(work.top, work.bottom, height, wanted.y)};
}

}  // namespace nurax::platform
