#include "framework/graphics/draw_clipping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Lark {

namespace {

// One axis of a blit: `length` pixels from `src` to `dst`.
struct AxisRun {
  std::int64_t src;
  std::int64_t dst;
  std::int64_t length;
};

// Cuts the run to [0, size) on one side, moving the other side's origin by
// the cut from the matching end.
bool CutAxis(std::int64_t& from, std::int64_t& to, std::int64_t& length, std::int64_t size, bool mirror) {
  const std::int64_t low = std::max<std::int64_t>(from, 0);
  const std::int64_t high = std::min(from + length, size);
  if (high - low < 1) return false;
  const std::int64_t cutLow = low - from;
  const std::int64_t cutHigh = from + length - high;
  to += mirror ? cutHigh : cutLow;
  from = low;
  length = high - low;
  return true;
}

bool ClipAxis(AxisRun& run, std::int64_t sourceSize, std::int64_t destSize, bool mirror) {
  return CutAxis(run.src, run.dst, run.length, sourceSize, mirror) &&
         CutAxis(run.dst, run.src, run.length, destSize, mirror);
}

}  // namespace

int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

Rect ClipRect(const Rect& rect, const Rect& bounds) {
  auto right = [](const Rect& r) { return std::int64_t{r.mX} + r.mWidth; };
  auto bottom = [](const Rect& r) { return std::int64_t{r.mY} + r.mHeight; };
  const int left = std::max(rect.mX, bounds.mX);
  const int top = std::max(rect.mY, bounds.mY);
  const std::int64_t width = std::min(right(rect), right(bounds)) - left;
  const std::int64_t height = std::min(bottom(rect), bottom(bounds)) - top;
  if (width <= 0 || height <= 0) return Rect();
  // No wider than `bounds`, whose width is an int.
  return Rect(left, top, static_cast<int>(width), static_cast<int>(height));
}

Rect ClipToImage(const Rect& rect, int width, int height) { return ClipRect(rect, Rect(0, 0, width, height)); }

std::optional<BlitArea> ClipBlit(const Rect& src, int sourceWidth, int sourceHeight, int x, int y, int destWidth,
                                 int destHeight, bool mirror) {
  AxisRun columns{src.mX, x, src.mWidth};
  AxisRun rows{src.mY, y, src.mHeight};
  if (!ClipAxis(columns, sourceWidth, destWidth, mirror) || !ClipAxis(rows, sourceHeight, destHeight, false)) {
    return std::nullopt;
  }
  // Both runs now lie inside images, whose sides fit an int.
  return BlitArea{static_cast<int>(columns.src), static_cast<int>(rows.src),       static_cast<int>(columns.dst),
                  static_cast<int>(rows.dst),    static_cast<int>(columns.length), static_cast<int>(rows.length)};
}

}  // namespace Lark
