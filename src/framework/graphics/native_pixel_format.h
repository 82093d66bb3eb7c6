// The layout of the display's native pixels, for which memory images build
// their premultiplied copies.
#pragma once

#include <cstdint>

namespace Lark {

struct NativePixelFormat {
  std::uint32_t mRedMask = 0;
  std::uint32_t mGreenMask = 0;
  std::uint32_t mBlueMask = 0;
  int mRedBits = 0;  // bits of each channel
  int mGreenBits = 0;
  int mBlueBits = 0;
  int mRedShift = 0;
  int mGreenShift = 0;
  int mBlueShift = 0;
};

}  // namespace Lark
