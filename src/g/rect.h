// The rectangle of every raster call; right and bottom are exclusive.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace nurax::g {

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  // Wide, so that rects spanning the whole int32 range do not overflow.
  constexpr std::int64_t width() const { return std::int64_t{right} - left; }
  constexpr std::int64_t height() const { return std::int64_t{bottom} - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The part of a inside b; an empty result keeps right >= left, bottom >= top.
constexpr Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// A wide coordinate pulled into the int32 range.
constexpr std::int32_t clamp_to_int32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace nurax::g
