/*
 * Computes the overlap of two rectangles, with one template for int and double.
 */
#include "framework/rect.h"

#include <algorithm>

namespace Lark {

namespace {

template <class R>
R intersect(const R& a, const R& b) {
  const auto left = std::max(a.mX, b.mX);
  const auto top = std::max(a.mY, b.mY);
  const auto right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
  const auto bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
  // Spans 0 to 10 and 10 to 15 give left 10 and right 10, a kept width of 0; starting at 12 gives
  // -2 and the default rectangle.
  if (right - left < 0 || bottom - top < 0) return R();
  return R(left, top, right - left, bottom - top);
}

}  // namespace

Rect Rect::Intersection(const Rect& other) const { return intersect(*this, other); }

RectD RectD::Intersection(const RectD& other) const { return intersect(*this, other); }

}  // namespace Lark
