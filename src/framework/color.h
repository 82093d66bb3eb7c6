// The framework's colour: four ints, red, green, blue, alpha, each meant to
// lie in 0..255; nothing clamps them.
#pragma once

#include <cstdint>

namespace Lark {

class Color {
 public:
  // Opaque black.
  constexpr Color() = default;
  constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue) {}
  constexpr Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
  // From the packed form 0xAARRGGBB.
  constexpr explicit Color(int packed)
      : mRed((packed >> 16) & 0xFF),
        mGreen((packed >> 8) & 0xFF),
        mBlue(packed & 0xFF),
        mAlpha((packed >> 24) & 0xFF) {}
  // Red, green and blue from three consecutive ints (tables of RGB triples).
  constexpr explicit Color(const int* rgb) : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]) {}

  // The packed form 0xAARRGGBB for components in range; components outside
  // it are not masked and spill into their neighbours' bits.
  int ToInt() const;

  friend constexpr bool operator==(const Color&, const Color&) = default;

  static const Color White;

  int mRed = 0;
  int mGreen = 0;
  int mBlue = 0;
  int mAlpha = 255;
};

}  // namespace Lark
