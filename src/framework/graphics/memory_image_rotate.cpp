// BltRotated of memory images: a source rectangle turned about a centre and
// placed at a float position, sampled bilinearly in 16.16 fixed point with
// weights taken from each texel's alpha.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_blend.h"

namespace Lark {

namespace {

using pixel::Alpha;
using pixel::Blue;
using pixel::Channel;
using pixel::Green;
using pixel::Red;

constexpr std::int64_t fixed_one = 65536;  // 1.0 in 16.16

// Truncation toward zero, held far inside the int64 range.
std::int64_t Fixed(float value) {
  constexpr float limit = 1e15f;
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

// Narrows the indices [first, last] of a row whose position along one axis
// starts at `start` and moves by `step` per pixel, so that the 2 x 2 sample
// stays inside `size` pixels; false when the row misses them.
bool Narrow(std::int64_t start, std::int64_t step, std::int64_t size, bool vertical, std::int64_t& first,
            std::int64_t& last) {
  if (step > 0) {
    if ((start >> 16) >= size - 1) return false;
    const std::int64_t low = (fixed_one - start) / step;
    if (low > 0) first = std::max(first, low);
    last = std::min(last, (size * fixed_one - start - 98303) / step);
  } else if (step == 0) {
    if (start < 0 || start >= (size - 1) * fixed_one) return false;
  } else {
    if ((start >> 16) < 0) return false;
    const std::int64_t low = (size * fixed_one - start - 163839) / step;
    if (low >= 0) first = std::max(first, low);
    last = std::min(last, vertical ? -(start / step) : (32767 - start) / step);
  }
  return true;
}

// A bilinear sample: its alpha and its channels premultiplied by it, in
// units of 1/256.
struct Sample {
  std::uint32_t a = 0;
  std::uint32_t r = 0;
  std::uint32_t g = 0;
  std::uint32_t b = 0;

  void Add(std::uint32_t p, std::uint32_t w) {
    a += w;
    r += Red(p) * w;
    g += Green(p) * w;
    b += Blue(p) * w;
  }
};

// The source rectangle's pixels, the texel (iu, iv) at its top-left.
template <class Source>
struct Texels {
  const Source& source;
  int left;
  int top;

  // Each weight is the bilinear weight times the texel's alpha, scaled by
  // `alphaScale` / 256 when that is below 256.
  Sample At(std::int64_t u, std::int64_t v, std::uint32_t alphaScale) const {
    const auto iu = static_cast<int>(u >> 16);
    const auto iv = static_cast<int>(v >> 16);
    const auto fu = static_cast<std::uint32_t>(u & 0xFFFE) + 1;
    const auto fv = static_cast<std::uint32_t>(v & 0xFFFE) + 1;
    const auto* upper = source.Row(left, top + iv);
    const auto* lower = source.Row(left, top + iv + 1);
    constexpr std::uint32_t unit = 65536;
    Sample sample;
    auto add = [&](std::uint32_t p, std::uint32_t bilinear) {
      std::uint32_t w = (bilinear * Alpha(p)) >> 16;
      if (alphaScale < 256) w = (w * alphaScale) >> 8;
      sample.Add(p, w);
    };
    add(source(upper, iu), ((unit - fu) * (unit - fv)) >> 16);
    add(source(upper, iu + 1), (fu * (unit - fv)) >> 16);
    add(source(lower, iu), ((unit - fu) * fv) >> 16);
    add(source(lower, iu + 1), (fu * fv) >> 16);
    return sample;
  }
};

// The sample over the pixel: nearly opaque samples replace it, others join
// its premultiplied colour under the new coverage.
std::uint32_t Compose(std::uint32_t d, const Sample& s) {
  if (s.a > 250) return pixel::Pack(255, s.r >> 8, s.g >> 8, s.b >> 8);
  const std::uint32_t da = Alpha(d);
  const std::uint32_t t = 256 - s.a;
  const std::uint32_t na = 256 - (((256 - da) * t) >> 8);
  auto channel = [&](std::uint32_t dc, std::uint32_t sc) { return ((((dc * da) >> 8) * t + sc) / na) & 0xFF; };
  return pixel::Pack(na - 1, channel(Red(d), s.r), channel(Green(d), s.g), channel(Blue(d), s.b));
}

}  // namespace

void MemoryImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode, double angle, float centerX, float centerY) {
  Rect src = srcRect;
  MemoryImage* source = ResolveSource(image, src);
  if (!source) return;
  // Only the source's own pixels are read; the position and the centre move
  // with a cut on the left or top, so the rest lands where it would.
  const Rect cut = ClipToImage(src, source->GetWidth(), source->GetHeight());
  if (cut.mWidth <= 0 || cut.mHeight <= 0) return;
  const auto cutLeft = static_cast<float>(cut.mX - src.mX);
  const auto cutTop = static_cast<float>(cut.mY - src.mY);
  x += cutLeft;
  centerX -= cutLeft;
  y += cutTop;
  centerY -= cutTop;

  const auto turn = static_cast<float>(angle);
  const float cosA = std::cos(turn);
  const float sinA = std::sin(turn);
  double minX = 10000000;
  double minY = 10000000;
  double maxX = -10000000;
  double maxY = -10000000;
  for (const int px : {0, cut.mWidth}) {
    for (const int py : {0, cut.mHeight}) {
      const float relX = static_cast<float>(px) - centerX;
      const float relY = static_cast<float>(py) - centerY;
      const double mappedX = x + centerX + cosA * relX + sinA * relY;
      const double mappedY = y + centerY + cosA * relY - sinA * relX;
      if (mappedX < minX) minX = mappedX;
      if (mappedX > maxX) maxX = mappedX;
      if (mappedY < minY) minY = mappedY;
      if (mappedY > maxY) maxY = mappedY;
    }
  }
  const RectD bounds = RectD(minX, minY, maxX - minX, maxY - minY)
                           .Intersection(RectD(clip.mX, clip.mY, clip.mWidth, clip.mHeight))
                           .Intersection(RectD(0, 0, mWidth, mHeight));
  if (!(bounds.mWidth > 0) || !(bounds.mHeight > 0)) return;
  std::uint32_t* bits = GetBits();
  if (!bits) return;

  // Inside the image: the bounds were cut to it.
  const auto left = static_cast<int>(bounds.mX);
  const auto top = static_cast<int>(bounds.mY);
  const auto lastColumn = static_cast<std::int64_t>(bounds.mWidth - 1);
  const std::int64_t du = Fixed(cosA * 65536);
  const std::int64_t dv = Fixed(sinA * 65536);
  const bool additive = drawMode != 0;
  const bool white = color == Color::White;
  const std::uint32_t alphaScale = white || additive ? 256 : Channel(color.mAlpha);
  const std::uint32_t colourAlpha = Channel(color.mAlpha);
  // Channel sums scale by (C + 1) / 256 in the normal mode and by
  // C * alpha / 255 / 256 in the additive one; white leaves them.
  auto scale = [&](int component) {
    if (white) return 256u;
    return additive ? pixel::Div255(Channel(component) * colourAlpha) : Channel(component) + 1;
  };
  const std::uint32_t scaleR = scale(color.mRed);
  const std::uint32_t scaleG = scale(color.mGreen);
  const std::uint32_t scaleB = scale(color.mBlue);

  WithSourcePixels(*source, [&](const auto& pixels) {
    const Texels<std::decay_t<decltype(pixels)>> texels{pixels, cut.mX, cut.mY};
    for (int k = 0; k < bounds.mHeight; ++k) {
      const int row = top + k;
      const float dx = static_cast<float>(left) - centerX - x;
      const float dy = static_cast<float>(row) - centerY - y;
      const std::int64_t uStart = Fixed((cosA * dx - sinA * dy + centerX) * 65536);
      const std::int64_t vStart = Fixed((sinA * dx + cosA * dy + centerY) * 65536);
      std::int64_t first = 0;
      std::int64_t last = lastColumn;
      if (!Narrow(uStart, du, cut.mWidth, false, first, last) || !Narrow(vStart, dv, cut.mHeight, true, first, last)) {
        continue;
      }
      std::uint32_t* out =
          bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(left);
      std::int64_t u = uStart + first * du;
      std::int64_t v = vStart + first * dv;
      for (std::int64_t i = first; i <= last; ++i, u += du, v += dv) {
        Sample s = texels.At(u, v, alphaScale);
        if (s.a == 0) continue;
        std::uint32_t& d = out[i];
        if (additive) {
          d = pixel::Pack(Alpha(d), pixel::AddClamped(Red(d), ((s.r >> 8) * scaleR) >> 8),
                          pixel::AddClamped(Green(d), ((s.g >> 8) * scaleG) >> 8),
                          pixel::AddClamped(Blue(d), ((s.b >> 8) * scaleB) >> 8));
          continue;
        }
        if (!white) {
          s.r = (s.r * scaleR) >> 8;
          s.g = (s.g * scaleG) >> 8;
          s.b = (s.b * scaleB) >> 8;
        }
        d = Compose(d, s);
      }
    }
  });
  if (!additive) NoteBlendedPixels(*this);
  BitsChanged();
}

}  // namespace Lark
