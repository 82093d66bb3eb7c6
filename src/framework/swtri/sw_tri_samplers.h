// How the triangle fillers read a texture at a 16.16 texel position: not at
// all, the nearest texel, or four texels weighted by their alphas, found by
// their linear index alone; outside the texture they read as 0.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/swtri/sw_tri_records.h"

namespace Lark::swtri {

// A sampled colour 0x00RRGGBB and its alpha.
struct Texel {
  std::uint32_t rgb = 0;
  std::uint32_t alpha = 0;
};

// Fillers without a texture never read the texture record.
struct NoTexture {
  static constexpr bool textured = false;
  explicit NoTexture(const SWTriTexture*) {}
};

// The texels of a record, 0 outside them.
class TexelArray {
 public:
  explicit TexelArray(const SWTriTexture* texture)
      : mBits(texture->bits),
        mWidth(std::max(texture->width, 0)),
        mCount(mBits ? static_cast<std::uint64_t>(std::max(texture->texelCount, 0)) : 0) {}

  // A negative index wraps to a huge one and reads 0 as well.
  std::uint32_t operator[](std::int64_t index) const {
    const auto at = static_cast<std::uint64_t>(index);
    return at < mCount ? mBits[at] : 0;
  }
  std::int64_t Width() const { return mWidth; }

 private:
  const std::uint32_t* mBits;
  std::int64_t mWidth;
  std::uint64_t mCount;
};

// The texel at (u >> 16, v >> 16). A negative coordinate reads as outside
// the texture: interpolation can round a 0 at an edge down to -1/65536, and
// its 16-bit column alone would still land on a texel of a large texture.
class PointSampler {
 public:
  static constexpr bool textured = true;
  static constexpr bool premultiplied = false;

  explicit PointSampler(const SWTriTexture* texture) : mTexels(texture) {}

  Texel operator()(std::uint32_t u, std::uint32_t v) const {
    if (static_cast<std::int32_t>(u | v) < 0) return {};
    const std::uint32_t t = mTexels[std::int64_t{v >> 16} * mTexels.Width() + (u >> 16)];
    return {t & 0xFFFFFF, t >> 24};
  }

 private:
  TexelArray mTexels;
};

// The 2 x 2 texels around the point half a texel up and left of (u, v),
// each weighted by its alpha: the colour comes out premultiplied, and the
// truncated weights make an opaque texture's alpha 251..254.
class BilinearSampler {
 public:
  static constexpr bool textured = true;
  static constexpr bool premultiplied = true;

  explicit BilinearSampler(const SWTriTexture* texture) : mTexels(texture) {}

  Texel operator()(std::uint32_t u, std::uint32_t v) const {
    const std::uint32_t du = u - 0x8000;
    const std::uint32_t dv = v - 0x8000;
    // The fraction's lowest bit is forced to 1: from 1 to 0xFFFF.
    const std::uint32_t fu = (du & 0xFFFE) + 1;
    const std::uint32_t fv = (dv & 0xFFFE) + 1;
    const std::int64_t width = mTexels.Width();
    const std::int64_t index =
        std::int64_t{static_cast<std::int32_t>(dv) >> 16} * width + (static_cast<std::int32_t>(du) >> 16);
    constexpr std::uint32_t one = 0x10000;
    std::uint32_t redBlue = 0;
    std::uint32_t green = 0;
    std::uint32_t alpha = 0;
    auto add = [&](std::uint32_t t, std::uint32_t bilinear) {
      const std::uint32_t w = ((t >> 24) * bilinear) >> 16;
      alpha += w;
      // Each lane's sum stays below 255 * 256: no carry into the next.
      redBlue += (t & 0x00FF00FF) * w;
      green += (t & 0x0000FF00) * w;
    };
    add(mTexels[index], ((one - fu) * (one - fv)) >> 16);
    add(mTexels[index + 1], (fu * (one - fv)) >> 16);
    add(mTexels[index + width], ((one - fu) * fv) >> 16);
    add(mTexels[index + width + 1], (fu * fv) >> 16);
    return {((redBlue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00), alpha};
  }

 private:
  TexelArray mTexels;
};

}  // namespace Lark::swtri
