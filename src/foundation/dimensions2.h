// A width and a height, as controls and property holders pass sizes.
#pragma once

namespace nurax::math {

template <class T>
struct Dimensions2 {
  T width{};
  T height{};

  constexpr Dimensions2() = default;
  constexpr Dimensions2(T width, T height) : width(width), height(height) {}

  friend constexpr bool operator==(const Dimensions2&, const Dimensions2&) = default;
};

}  // namespace nurax::math
