#include "framework/color.h"

namespace Lark {

const Color Color::White(255, 255, 255, 255);

int Color::ToInt() const {
  // Unsigned arithmetic: the shifts wrap instead of overflowing.
  auto bits = [](int component) { return static_cast<std::uint32_t>(component); };
  const std::uint32_t packed = (((bits(mAlpha) << 8 | bits(mRed)) << 8 | bits(mGreen)) << 8) | bits(mBlue);
  return static_cast<int>(packed);
}

}  // namespace Lark
