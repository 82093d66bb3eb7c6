// Rectangles: x, y, width and height, covering columns x up to but not
// including x + width and rows y up to but not including y + height.
#pragma once

namespace Lark {

class Rect {
 public:
  constexpr Rect() = default;
  constexpr Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  // The overlap; (0, 0, 0, 0) when there is none. Rectangles that only touch
  // overlap in a rectangle of width or height 0.
  Rect Intersection(const Rect& other) const;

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

  RectD Intersection(const RectD& other) const;

  friend constexpr bool operator==(const RectD&, const RectD&) = default;

  double mX = 0;
  double mY = 0;
  double mWidth = 0;
  double mHeight = 0;
};

}  // namespace Lark
