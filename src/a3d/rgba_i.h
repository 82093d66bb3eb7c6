// A colour of four ints, each meant to lie in 0..255, as materials and the
// fog keep theirs; the drawing layer hands it on as the framework's colour.
#pragma once

#include <cstdint>

#include "a3d/rgba_f.h"
#include "foundation/math/saturate.h"

namespace nurax::lark::a3d {

struct RgbaI {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  std::int32_t alpha = 255;

  friend constexpr bool operator==(const RgbaI&, const RgbaI&) = default;
};

// Each channel × 255 + 0.5, truncated; the alpha is always opaque. Values
// from stored tracks may lie anywhere, so the conversion saturates.
inline RgbaI opaque_color(const RgbaF& color) {
  const auto channel = [](float value) { return math::saturated_int32(value * 255.0f + 0.5f); };
  return {channel(color.r), channel(color.g), channel(color.b), 255};
}

}  // namespace nurax::lark::a3d
