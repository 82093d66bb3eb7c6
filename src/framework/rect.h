// Rectangles: x, y, width and height, covering columns x up to but not
// including x + width and rows y up to but not including y + height.
#pragma once

#include <algorithm>

namespace Lark {

namespace rect_detail {

template <class R>
constexpr R intersect(const R& a, const R& b) {
  const auto left = std::max(a.mX, b.mX);
  const auto top = std::max(a.mY, b.mY);
  const auto right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
  const auto bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
  if (right - left < 0 || bottom - top < 0) return R();
  return R(left, top, right - left, bottom - top);
}

}  // namespace rect_detail

class Rect {
 public:
  constexpr Rect() = default;
  constexpr Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  // The overlap; (0, 0, 0, 0) when there is none. Rectangles that only touch
  // overlap in a rectangle of width or height 0.
  constexpr Rect Intersection(const Rect& other) const { return rect_detail::intersect(*this, other); }
  // Whether the pixel (x, y) lies inside.
  constexpr bool Contains(int x, int y) const { return x >= mX && y >= mY && x < mX + mWidth && y < mY + mHeight; }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;

  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
};

class RectD {
 public:
  constexpr RectD() = default;
  constexpr RectD(double x, double y, double width, double height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  constexpr RectD Intersection(const RectD& other) const { return rect_detail::intersect(*this, other); }

  friend constexpr bool operator==(const RectD&, const RectD&) = default;

  double mX = 0;
  double mY = 0;
  double mWidth = 0;
  double mHeight = 0;
};

}  // namespace Lark
