// Fills, clears, spans with coverage and lines of memory images.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blend_rows.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_array.h"
#include "framework/graphics/pixel_blend.h"
#include "g/fill_row.h"
#include "g/rect.h"

namespace Lark {

namespace {

using pixel::Alpha;
using pixel::Channel;

// Lines reaching further than this cannot have been clipped to any image;
// they are not drawn, which also bounds the walks and their integers.
constexpr double max_line_coordinate = 2.0 * max_image_side;

// The comparison is written so that NaN and infinities fail along with large finite values. Both
// walks cast these coordinates to 64-bit integers and loop over their span, so DrawLine and
// DrawLineAA must call this before either walk.
bool LineInRange(double startX, double startY, double endX, double endY) {
  for (const double v : {startX, startY, endX, endY}) {
    if (!(std::abs(v) <= max_line_coordinate)) return false;  // NaN fails too
  }
  return true;
}

// Truncation toward zero of values that LineInRange bounds.
std::int64_t Trunc(double value) { return static_cast<std::int64_t>(value); }

// The factors are widened before multiplying, so a large image cannot overflow an int here.
// Negative coordinates would turn into huge offsets, so callers clip or test x and y first.
std::size_t Offset(int width, std::int64_t x, std::int64_t y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// Changes the pixel (x, y) with `change` when it lies inside the image.
template <class Change>
void ChangePixel(MemoryImage& image, std::uint32_t* bits, std::int64_t x, std::int64_t y, Change change) {
  // The walks don't clip their lines, so this test is what keeps a line that leaves the image from
  // writing outside its pixels. It has to come before the offset is formed.
  if (x < 0 || y < 0 || x >= image.mWidth || y >= image.mHeight) return;
  std::uint32_t& p = bits[Offset(image.mWidth, x, y)];
  p = change(p);
}

// Horizontal and vertical lines are rectangles one pixel wide; the rest is
// left to the walks.
bool FillAxisParallelLine(MemoryImage& image, double startX, double startY, double endX, double endY,
                          const Color& color, int drawMode) {
  auto span = [](double a, double b) {
    // Both ends belong to the line, hence the + 1: 2.7 and 5.2 truncate to 2 and 5 and give a
    // length of 4. The difference is taken in 64 bits because two distant ints can lie further
    // apart than an int holds.
    return nurax::g::clamp_to_int32(std::int64_t{TruncToInt(std::max(a, b))} - TruncToInt(std::min(a, b)) + 1);
  };
  // The untruncated doubles are compared, so a line from y 3.2 to y 3.7 is not horizontal here and
  // goes on to a walk. A line whose ends coincide is caught by this branch and becomes a single
  // pixel.
  if (startY == endY) {
    image.FillRect(Rect(TruncToInt(std::min(startX, endX)), TruncToInt(startY), span(startX, endX), 1), color,
                   drawMode);
    return true;
  }
  if (startX == endX) {
    image.FillRect(Rect(TruncToInt(startX), TruncToInt(std::min(startY, endY)), 1, span(startY, endY)), color,
                   drawMode);
    return true;
  }
  return false;
}

// The walk of the aliased lines on doubles, calling plot(x, y) for every
// pixel from the start's. With `fractionalStart` the error starts from the
// minor coordinate's fraction.
template <class Plot>
void WalkLine(double startX, double startY, double endX, double endY, bool fractionalStart, Plot plot) {
  const double minX = std::min(startX, endX);
  const double maxX = std::max(startX, endX);
  const double minY = std::min(startY, endY);
  const double maxY = std::max(startY, endY);
  // On an exact diagonal the comparison is false, so y becomes the major axis.
  const bool xMajor = std::abs(endX - startX) > std::abs(endY - startY);
  double major0 = xMajor ? startX : startY;
  double minor0 = xMajor ? startY : startX;
  double major1 = xMajor ? endX : endY;
  double minor1 = xMajor ? endY : endX;
  // The walk runs towards increasing major coordinate.
  if (major1 < major0) {
    // Major and minor swap together so that each pair remains one end point; minor0 then belongs
    // to the end with the smaller major coordinate.
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  const double majorDelta = major1 - major0;
  const double minorDelta = minor1 - minor0;
  const int step = minorDelta < 0 ? -1 : 1;
  const double a = std::abs(minorDelta);
  // The walk is an integer error walk: a positive error moves the minor coordinate and adds inc2,
  // which is zero or negative, while any other adds inc1. From (0, 0) to (4, 2) inc1 is 4, inc2 is
  // -4 and the error starts at 0, giving (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
  const std::int64_t inc1 = Trunc(2 * a);
  const std::int64_t inc2 = Trunc(2 * (a - majorDelta));
  const auto base = static_cast<double>(Trunc(2 * a - majorDelta));
  // A fraction in the minor coordinate raises the starting error in proportion to inc1, so the
  // first minor step can come sooner: a fraction of 0.5 with inc1 at 4 adds 2.
  std::int64_t error =
      fractionalStart ? Trunc((minor0 - std::trunc(minor0)) * static_cast<double>(inc1) + base) : Trunc(base);
  auto at = [&](std::int64_t major, std::int64_t minor) {
    if (xMajor) {
      plot(major, minor);
    } else {
      plot(minor, major);
    }
  };
  std::int64_t minor = Trunc(minor0);
  at(Trunc(major0), minor);
  const auto last = static_cast<std::int64_t>(std::floor(major1));
  for (std::int64_t major = Trunc(major0 + 1); major <= last; ++major) {
    if (error > 0) {
      minor += step;
      const auto x = static_cast<double>(xMajor ? major : minor);
      const auto y = static_cast<double>(xMajor ? minor : major);
      // Rounding can carry the minor coordinate past the end point, and the walk then stops for
      // good. With a largest y of 2.9, a step to y 3 ends the line before that pixel is plotted.
      if (x < minX || x > maxX || y < minY || y > maxY) break;
      error += inc2;
    } else {
      error += inc1;
    }
    at(major, minor);
  }
}

// v * 255 / 256, rounded: 255 becomes 254.
constexpr std::uint32_t Conv(std::uint32_t v) { return (v * 255 + 127) >> 8; }

// The error starts from the minor coordinate's fraction here, unlike in the additive mode. Pixels
// the line touches end with alpha 255, whatever alpha they had.
void DrawLineNormalMode(MemoryImage& image, double startX, double startY, double endX, double endY,
                        const Color& color) {
  std::uint32_t* bits = image.GetBits();
  if (!bits) return;
  const std::uint32_t a = Channel(color.mAlpha);
  const std::uint32_t red = Channel(color.mRed);
  const std::uint32_t green = Channel(color.mGreen);
  const std::uint32_t blue = Channel(color.mBlue);
  if (a == 255) {
    // An opaque colour replaces the pixel, so it is packed once and the destination's value is
    // ignored.
    const std::uint32_t p = pixel::Pack(255, Conv(red), Conv(green), Conv(blue));
    WalkLine(startX, startY, endX, endY, true,
             [&](std::int64_t x, std::int64_t y) { ChangePixel(image, bits, x, y, [p](std::uint32_t) { return p; }); });
    return;
  }
  // The colour's share once; the destination's share per pixel, whose alpha
  // is dropped.
  auto share = [a](std::uint32_t v) { return Conv((v * a + 128) >> 8); };
  const std::uint32_t sr = share(red);
  const std::uint32_t sg = share(green);
  const std::uint32_t sb = share(blue);
  // The share kept is out of 256. With alpha 128, red 255 over red 100 gives a part of 127 plus
  // (100 * 128 + 127) >> 8 = 50, so 177. With alpha 0 the parts are 0 and keep is 256, which
  // leaves the channels as they were.
  const std::uint32_t keep = 256 - a;
  auto mix = [keep](std::uint32_t part, std::uint32_t d) { return part + ((d * keep + 127) >> 8); };
  WalkLine(startX, startY, endX, endY, true, [&](std::int64_t x, std::int64_t y) {
    ChangePixel(image, bits, x, y, [&](std::uint32_t d) {
      return pixel::Pack(255, mix(sr, pixel::Red(d)), mix(sg, pixel::Green(d)), mix(sb, pixel::Blue(d)));
    });
  });
}

// The colour is scaled by its alpha once, before the walk, and then only added to each pixel. The
// destination's own alpha is replaced by 255.
void DrawLineAdditiveMode(MemoryImage& image, double startX, double startY, double endX, double endY,
                          const Color& color) {
  std::uint32_t* bits = image.GetBits();
  if (!bits) return;
  const std::uint32_t a = Channel(color.mAlpha);
  const std::uint32_t red = pixel::Div255(Channel(color.mRed) * a);
  const std::uint32_t green = pixel::Div255(Channel(color.mGreen) * a);
  const std::uint32_t blue = pixel::Div255(Channel(color.mBlue) * a);
  WalkLine(startX, startY, endX, endY, false, [&](std::int64_t x, std::int64_t y) {
    ChangePixel(image, bits, x, y, [&](std::uint32_t d) {
      return pixel::Pack(255, pixel::AddClamped(pixel::Red(d), red), pixel::AddClamped(pixel::Green(d), green),
                         pixel::AddClamped(pixel::Blue(d), blue));
    });
  });
}

// A 16.16 walk that shares each step's coverage between the pixel on the
// line and its neighbour.
void DrawLineAntiAliased(MemoryImage& image, double startX, double startY, double endX, double endY,
                         const Color& color) {
  std::uint32_t* bits = image.GetBits();
  if (!bits) return;
  std::int64_t x0 = Trunc(startX);
  std::int64_t y0 = Trunc(startY);
  std::int64_t x1 = Trunc(endX);
  std::int64_t y1 = Trunc(endY);
  // The truncated and the exact ends swap together, because the slope and the starting error below
  // use both. From here on y only grows, and s alone carries the horizontal direction.
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    std::swap(startX, endX);
    std::swap(startY, endY);
  }
  std::int64_t dx = x1 - x0;
  const std::int64_t dy = y1 - y0;
  double deltaX = endX - startX;
  const double deltaY = endY - startY;
  int s = 1;
  if (dx < 0) {
    dx = -dx;
    deltaX = -deltaX;
    s = -1;
  }
  // The starting error is the product of the start's two fractions in 16.16, so it stays below
  // 65536. A start at (2.5, 3.5) gives 16384, which is a coverage of 64 beside the line and 191 on
  // it.
  std::int64_t e =
      Trunc(std::abs(startX - static_cast<double>(x0)) * std::abs(startY - static_cast<double>(y0)) * 65536);

  const std::uint32_t alpha = Channel(color.mAlpha);
  const std::uint32_t rgb = pixel::ColourRgb(color);
  // Both lambdas read e by reference, so they must be called after the step has updated it. Their
  // two coverages add up to 255.
  auto onLine = [&e] { return 255 - static_cast<std::uint32_t>((e >> 8) & 255); };
  auto beside = [&e] { return static_cast<std::uint32_t>((e >> 8) & 255); };
  auto plot = [&](std::int64_t x, std::int64_t y, std::uint32_t weight) {
    // The + 1 lets the shift by 8 stand in for a division by 255: alpha 127 turns a weight of 200
    // into 100. Alpha 0 turns any weight into 0, and nothing is drawn.
    if (alpha < 255) weight = ((alpha + 1) * weight) >> 8;
    if (weight == 0) return;
    ChangePixel(image, bits, x, y,
                [&](std::uint32_t d) { return pixel::MixFill(d, rgb, pixel::Over(Alpha(d), weight)); });
  };

  std::int64_t x = x0;
  std::int64_t y = y0;
  plot(x, y, onLine());
  // For steep lines y advances on each step and x moves when e overflows 16 bits. From (0, 0) to
  // (2, 4) the step is 32768: row 1 splits 127 and 128 between x 0 and x 1, and row 2 wraps e to 0
  // and puts 255 on x 1. If neither difference exceeds 1, just the two end pixels are plotted.
  if (dx < dy && dy > 1) {
    const std::int64_t step = Trunc(65536 * (deltaX / deltaY));
    for (std::int64_t i = 1; i < dy; ++i) {
      e += step;
      if (e > 0xFFFF) {
        e &= 0xFFFF;
        x += s;
      }
      ++y;
      plot(x, y, onLine());
      // ChangePixel would reject a neighbour outside the image anyway; this test only spares the
      // work.
      if (x + s >= 0 && x + s < image.mWidth) plot(x + s, y, beside());
    }
  } else if (dx >= dy && dx > 1) {
    // For flat lines the roles change: x moves by s each step, y moves down on overflow, and the
    // neighbour is the pixel below.
    const std::int64_t step = Trunc(65536 * (deltaY / deltaX));
    for (std::int64_t i = 1; i < dx; ++i) {
      e += step;
      if (e > 0xFFFF) {
        e &= 0xFFFF;
        ++y;
      }
      x += s;
      plot(x, y, onLine());
      if (y < image.mHeight - 1) plot(x, y + 1, beside());
    }
  }
  // The loops stop one step short, so the end pixel is plotted here at its exact truncated
  // position, with the coverage left by the last step.
  plot(x1, y1, onLine());
}

}  // namespace

// BitsChanged runs even when the clipped area is empty, and FillAxisParallelLine's callers rely on
// that when they return early.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
  const Rect area = ClipToImage(rect, mWidth, mHeight);
  std::uint32_t* bits = area.mWidth > 0 ? GetBits() : nullptr;
  if (bits) {
    const std::uint32_t alpha = Channel(color.mAlpha);
    const std::uint32_t rgb = pixel::ColourRgb(color);
    // Whole rows follow one another: the area is one run of pixels.
    const bool wholeRows =
        area.mWidth == mWidth && std::int64_t{area.mWidth} * area.mHeight <= std::numeric_limits<int>::max();
    // In an image 100 wide, a full-width area of 5 rows becomes one run of 500 pixels. The limit
    // above keeps this product within an int; larger areas go row by row.
    const int runs = wholeRows ? 1 : area.mHeight;
    const int length = wholeRows ? area.mWidth * area.mHeight : area.mWidth;
    for (int y = area.mY; y < area.mY + runs; ++y) {
      std::uint32_t* row = bits + Offset(mWidth, area.mX, y);
      if (alpha == 255) {
        nurax::g::fill_row32(reinterpret_cast<std::uint8_t*>(row), static_cast<std::size_t>(length), 0xFF000000 | rgb);
        continue;
      }
      pixel::FillOverRow(row, length, pixel::FillOver{rgb, alpha});
    }
    // An opaque fill stores only alpha 255, so just the blended case has to update the image's
    // alpha flags.
    if (alpha != 255) NoteBlendedPixels(*this);
  }
  BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect) {
  const Rect area = ClipToImage(rect, mWidth, mHeight);
  std::uint32_t* bits = area.mWidth > 0 ? GetBits() : nullptr;
  if (bits) {
    for (int y = area.mY; y < area.mY + area.mHeight; ++y)
      std::fill_n(bits + Offset(mWidth, area.mX, y), area.mWidth, 0u);
    // The cleared pixels now have alpha 0, so the flags must learn of it; an empty area or missing
    // bits skip this.
    NoteTransparentPixels(*this);
  }
  BitsChanged();
}

void MemoryImage::Clear() {
  if (std::uint32_t* bits = GetBits()) {
    const std::size_t count = PixelCount();
    std::fill_n(bits, count, 0u);
    // An image without pixels gains no transparent ones, so its flags stay as they are.
    if (count > 0) NoteTransparentPixels(*this);
  }
  BitsChanged();
}

// The map's first byte belongs to image pixel (coverageX, coverageY), and coveragePitch serves
// both as its row stride and as its width.
void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int,
                                            const std::uint8_t* coverage, int coverageX, int coverageY,
                                            int coveragePitch, int coverageHeight) {
  std::uint32_t* bits = spans && coverage && coveragePitch > 0 ? GetBits() : nullptr;
  if (bits) {
    const std::uint32_t alpha = Channel(color.mAlpha);
    const std::uint32_t rgb = pixel::ColourRgb(color);
    const auto pitch = static_cast<std::size_t>(coveragePitch);
    // A negative count is treated as no spans, since the cast would otherwise make it enormous.
    for (const Span& span : std::span(spans, static_cast<std::size_t>(std::max(count, 0)))) {
      // Only pixels inside both the image and the map are drawn.
      const std::int64_t mapRow = std::int64_t{span.y} - coverageY;
      if (span.y < 0 || span.y >= mHeight || mapRow < 0 || mapRow >= coverageHeight) continue;
      const std::int64_t left = std::max<std::int64_t>({span.x, 0, coverageX});
      // With the map at x 10 and a pitch of 8, a span from 5 of width 20 draws columns 10 to 17.
      // If right does not exceed left, as with a width of 0, the loop below doesn't run.
      const std::int64_t right =
          std::min<std::int64_t>({std::int64_t{span.x} + span.width, mWidth, std::int64_t{coverageX} + coveragePitch});
      std::uint32_t* row = bits + Offset(mWidth, 0, span.y);
      const std::uint8_t* map = coverage + static_cast<std::size_t>(mapRow) * pitch;
      for (std::int64_t x = left; x < right; ++x) {
        // Adding 1 makes full coverage keep the whole alpha: 200 * 256 >> 8 is 200. Coverage 0
        // gives 200 >> 8, which is 0, and the pixel is skipped.
        const std::uint32_t a = (alpha * (map[x - coverageX] + 1u)) >> 8;
        if (a == 0) continue;
        std::uint32_t& p = row[x];
        p = pixel::MixFill(p, rgb, pixel::Over(Alpha(p), a));
      }
    }
    // With alpha 0 each weight above is 0 and no pixel changes, so the flags need no update.
    if (alpha > 0) NoteBlendedPixels(*this);
  }
  BitsChanged();
}

void MemoryImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) {
  // FillRect has already called BitsChanged when this returns true.
  if (FillAxisParallelLine(*this, startX, startY, endX, endY, color, drawMode)) return;
  if (LineInRange(startX, startY, endX, endY)) {
    // Both modes store alpha 255, so no note about blended pixels follows, unlike in DrawLineAA.
    // Other draw modes draw nothing here.
    if (drawMode == 0) DrawLineNormalMode(*this, startX, startY, endX, endY, color);
    if (drawMode == 1) DrawLineAdditiveMode(*this, startX, startY, endX, endY, color);
  }
  BitsChanged();
}

void MemoryImage::DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) {
  if (FillAxisParallelLine(*this, startX, startY, endX, endY, color, drawMode)) return;
  // Slanted smooth lines exist only for draw mode 0; in other modes, or out of range, only
  // BitsChanged runs.
  if (drawMode == 0 && LineInRange(startX, startY, endX, endY)) {
    DrawLineAntiAliased(*this, startX, startY, endX, endY, color);
    NoteBlendedPixels(*this);
  }
  BitsChanged();
}

}  // namespace Lark
