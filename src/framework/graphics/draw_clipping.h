// Where the memory images' software drawing lands: rectangles cut to an
// image, the two rectangles of a blit cut to its source and destination, and
// float coordinates truncated into the int range.
#pragma once

#include <optional>

#include "framework/rect.h"

namespace Lark {

// Truncated toward zero and held within the int range; NaN gives 0.
int TruncToInt(double value);

// The part of `rect` inside `bounds`; (0, 0, 0, 0) when nothing is.
// Far-off rectangles do not wrap.
[[nodiscard]] Rect ClipRect(const Rect& rect, const Rect& bounds);
// The part of `rect` inside an image of width x height at (0, 0).
[[nodiscard]] Rect ClipToImage(const Rect& rect, int width, int height);

// A blit of `width` x `height` pixels from (srcX, srcY) of the source to
// (dstX, dstY) of the destination, both inside their images.
struct BlitArea {
  int srcX = 0;
  int srcY = 0;
  int dstX = 0;
  int dstY = 0;
  int width = 0;
  int height = 0;
};

// The source rectangle `src` blitted to (x, y), cut to both images. Every
// pixel that stays lands where it would without the cuts: a mirrored blit
// writes source column i to destination column x + width - 1 - i, so there a
// cut on one side moves the other side's origin. Nothing when less than one
// pixel is left.
[[nodiscard]] std::optional<BlitArea> ClipBlit(const Rect& src, int sourceWidth, int sourceHeight, int x, int y,
                                               int destWidth, int destHeight, bool mirror);

}  // namespace Lark
