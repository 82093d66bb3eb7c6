// Pixel arithmetic of the memory images' software drawing on 0xAARRGGBB
// words: channels, the weights and mixes of "over" compositing, and
// saturating addition. Products of channels are divided by 256 on purpose.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/color.h"

namespace Lark::pixel {

constexpr std::uint32_t Alpha(std::uint32_t p) { return p >> 24; }
constexpr std::uint32_t Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t p) { return p & 0xFF; }

// Channels already within 0..255.
constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// A colour component as a channel value; components are meant to lie in
// 0..255 and nothing else stops one from overflowing its neighbours.
constexpr std::uint32_t Channel(int component) { return static_cast<std::uint32_t>(std::clamp(component, 0, 255)); }

// The colour's red, green and blue as a pixel with alpha 0.
constexpr std::uint32_t ColourRgb(const Color& c) {
  return Pack(0, Channel(c.mRed), Channel(c.mGreen), Channel(c.mBlue));
}

constexpr std::uint32_t AddClamped(std::uint32_t a, std::uint32_t b) { return std::min(a + b, 255u); }

// x / 255 for x up to 65535, without a division.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x * 0x8081u) >> 23; }

namespace detail {
// floor(2^24 / d) + 1: with it n / d is one multiplication for n * d < 2^24.
inline constexpr std::array<std::uint32_t, 256> reciprocals = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t d = 1; d < 256; ++d) table[d] = (1u << 24) / d + 1;
  return table;
}();
}  // namespace detail

// The weights with which "over" mixes a source of alpha `a` into a pixel of
// alpha `da`: the result alpha ra and the source and destination weights on
// a scale of 256. A transparent pixel under alpha 0 gets all three 0, so it
// comes out as 0 instead of dividing by zero.
struct OverWeights {
  std::uint32_t ra = 0;
  std::uint32_t ws = 0;
  std::uint32_t wd = 0;
};

constexpr OverWeights Over(std::uint32_t da, std::uint32_t a) {
  // The common opaque destination: ra = 255 and ws = a * 255 / 255.
  if (da == 255) return {255, a, 256 - a};
  const std::uint32_t ra = da + Div255((255 - da) * a);
  if (ra == 0) return {};
  // a * 255 / ra, exact for every a and ra (a test checks all of them).
  const auto ws = static_cast<std::uint32_t>((std::uint64_t{a * 255} * detail::reciprocals[ra]) >> 24);
  return {ra, ws, 256 - ws};
}

// Every channel (s * ws + d * wd) >> 8, alpha ra: the mix of the fills.
constexpr std::uint32_t MixFill(std::uint32_t d, std::uint32_t s, const OverWeights& w) {
  // Red and blue share one product: ws + wd <= 256 keeps each below 2^16.
  const std::uint32_t rb = (((s & 0xFF00FF) * w.ws + (d & 0xFF00FF) * w.wd) >> 8) & 0xFF00FF;
  const std::uint32_t g = (((s & 0xFF00) * w.ws + (d & 0xFF00) * w.wd) >> 8) & 0xFF00;
  return w.ra << 24 | rb | g;
}

// Red and green (d * wd + s * ws) >> 8, blue (d * wd) >> 8 + (s * ws) >> 8,
// alpha ra: the mix of the blits, whose blue is truncated twice.
constexpr std::uint32_t MixBlit(std::uint32_t d, std::uint32_t s, std::uint32_t ws, std::uint32_t wd,
                                std::uint32_t ra) {
  const std::uint32_t r = (Red(d) * wd + Red(s) * ws) >> 8;
  const std::uint32_t g = (Green(d) * wd + Green(s) * ws) >> 8;
  const std::uint32_t b = ((Blue(d) * wd) >> 8) + ((Blue(s) * ws) >> 8);
  return Pack(ra, r, g, b);
}

// "Over" with the source pixel's own alpha; alpha 0 leaves the pixel. An
// opaque source over a transparent pixel gives (s * 255 + d) >> 8.
constexpr std::uint32_t OverSource(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t a = Alpha(s);
  if (a == 0) return d;
  const OverWeights w = Over(Alpha(d), a);
  return MixBlit(d, s, w.ws, w.wd, w.ra);
}

}  // namespace Lark::pixel
