// A colour of four floats, each nominally 0..1, as material and fog colour
// tracks store them.
#pragma once

namespace nurax::lark::a3d {

struct RgbaF {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  friend constexpr bool operator==(const RgbaF&, const RgbaF&) = default;
};

}  // namespace nurax::lark::a3d
