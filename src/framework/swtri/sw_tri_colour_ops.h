// What the triangle fillers do at each covered pixel: Gouraud shading of the
// vertex colours, or a texel modulated by the draw colour and the vertex
// colours, weighed, then stored opaque, blended or left alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/swtri/sw_tri_records.h"
#include "framework/swtri/sw_tri_samplers.h"

namespace Lark::swtri {

// Where a filler's interpolated values lie: u and v first when textured,
// then alpha, red, green and blue when shaded.
template <bool textured, bool shaded>
struct ValueLayout {
  static constexpr bool has_texture = textured;
  static constexpr bool has_shade = shaded;
  static constexpr std::size_t u = 0;
  static constexpr std::size_t v = 1;
  static constexpr std::size_t a = textured ? 2 : 0;
  static constexpr std::size_t r = a + 1;
  static constexpr std::size_t g = a + 2;
  static constexpr std::size_t b = a + 3;
  static constexpr std::size_t count = (textured ? 2 : 0) + (shaded ? 4 : 0);
};

// 0x00RRGGBB from channels within 0..255.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }

// Each channel times its factor (0..255), divided by 256.
constexpr std::uint32_t Times(std::uint32_t rgb, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return Rgb((((rgb >> 16) & 0xFF) * r) >> 8, (((rgb >> 8) & 0xFF) * g) >> 8, ((rgb & 0xFF) * b) >> 8);
}

// Every channel times k (0..256), divided by 256: red and blue share one product.
constexpr std::uint32_t TimesK(std::uint32_t rgb, std::uint32_t k) {
  return ((((rgb & 0x00FF00FF) * k) >> 8) & 0x00FF00FF) | ((((rgb & 0x0000FF00) * k) >> 8) & 0x0000FF00);
}

// A 16.16 vertex channel of a pixel as unsigned. Interpolation can round a
// channel a few units below a vertex's 0, which would read as a huge value;
// it is held at 0.
constexpr std::uint32_t Channel16(std::uint32_t value) { return static_cast<std::int32_t>(value) < 0 ? 0 : value; }

// Untextured: the interpolated vertex colour, opaque above alpha 240.0,
// blended by its alpha above 8.0. With Colorize the draw colour scales the
// three vertices' colours once, before any edge is walked.
template <bool colorize>
class VertexShade {
 public:
  static constexpr bool shaded = true;

  explicit VertexShade(const SWTriColor* color) {
    if constexpr (colorize) mColor = *color;
  }

  // Scales this triangle's own copies; the caller's records keep their colours.
  void ScaleVertices(std::array<SWTriFixedVertex, 3>& vertices) const {
    if constexpr (colorize) {
      auto scale = [](std::int32_t channel, std::int32_t factor) {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(channel) * static_cast<std::uint32_t>(factor)) >>
                                         8);
      };
      for (SWTriFixedVertex& vertex : vertices) {
        vertex.a = scale(vertex.a, mColor.alpha);
        vertex.r = scale(vertex.r, mColor.red);
        vertex.g = scale(vertex.g, mColor.green);
        vertex.b = scale(vertex.b, mColor.blue);
      }
    }
  }

  template <class Store, class Layout, class Sampler, std::size_t n>
  void Shade(typename Store::Pixel& d, const Sampler&, const std::array<std::uint32_t, n>& values) const {
    const std::uint32_t a = Channel16(values[Layout::a]);
    const std::uint32_t r = Channel16(values[Layout::r]);
    const std::uint32_t g = Channel16(values[Layout::g]);
    const std::uint32_t b = Channel16(values[Layout::b]);
    if (a > 0xF00000) {
      Store::Opaque(d, Rgb(r >> 16, g >> 16, b >> 16));
    } else if (a > 0x80000) {
      const std::uint32_t k = a >> 16;
      if constexpr (Store::keeps_vertex_fractions) {
        Store::Blend(d, k, Rgb((r * k) >> 24, ((g >> 8) * k) >> 16, ((b >> 16) * k) >> 8));
      } else {
        Store::Blend(d, k, TimesK(Rgb(r >> 16, g >> 16, b >> 16), k));
      }
    }
  }

 private:
  SWTriColor mColor;
};

// What modulates a texel: nothing, the draw colour, the vertex colour, or
// the vertex colour scaled by the draw colour.
enum class Modulation { none, colour, vertex, both };

// Textured: a texel, modulated, weighed by k and stored opaque from k = 240
// on, else blended. Point samples are weighted by k in the blend; bilinear
// samples come premultiplied and are scaled by the modulating alpha first.
// With AlphaBlend the texel's alpha counts and texels of alpha 8 or less
// leave the pixel; without it the texel counts as opaque.
template <Modulation modulation, bool alpha_blend>
class TexelShade {
 public:
  static constexpr bool shaded = modulation == Modulation::vertex || modulation == Modulation::both;

  explicit TexelShade(const SWTriColor* color) {
    if constexpr (modulation == Modulation::colour || modulation == Modulation::both) mColor = *color;
  }

  void ScaleVertices(std::array<SWTriFixedVertex, 3>&) const {}

  template <class Store, class Layout, class Sampler, std::size_t n>
  void Shade(typename Store::Pixel& d, const Sampler& sampler, const std::array<std::uint32_t, n>& values) const {
    const Texel t = sampler(values[Layout::u], values[Layout::v]);
    if constexpr (alpha_blend) {
      if (t.alpha <= 8) return;
    }
    const std::uint32_t alpha = alpha_blend ? t.alpha : 255;
    std::uint32_t colour = t.rgb;
    std::uint32_t k = alpha;
    if constexpr (modulation != Modulation::none) {
      const Factors m = FactorsAt<Layout>(values);
      colour = Times(colour, m.r, m.g, m.b);
      k = (m.a * alpha) >> 8;
      if constexpr (Sampler::premultiplied) colour = TimesK(colour, m.a);
    }
    if (k >= 240) {
      Store::Opaque(d, colour);
    } else {
      Store::Blend(d, k, Sampler::premultiplied ? colour : TimesK(colour, k));
    }
  }

 private:
  struct Factors {
    std::uint32_t r;
    std::uint32_t g;
    std::uint32_t b;
    std::uint32_t a;
  };

  template <class Layout, std::size_t n>
  Factors FactorsAt(const std::array<std::uint32_t, n>& values) const {
    auto colour = [](std::int32_t c) { return static_cast<std::uint32_t>(c); };
    if constexpr (modulation == Modulation::colour) {
      return {colour(mColor.red), colour(mColor.green), colour(mColor.blue), colour(mColor.alpha)};
    } else {
      const std::uint32_t a = Channel16(values[Layout::a]);
      const std::uint32_t r = Channel16(values[Layout::r]);
      const std::uint32_t g = Channel16(values[Layout::g]);
      const std::uint32_t b = Channel16(values[Layout::b]);
      if constexpr (modulation == Modulation::vertex) {
        return {r >> 16, g >> 16, b >> 16, a >> 16};
      } else {
        // The draw colour counts once, per pixel.
        return {(r * colour(mColor.red)) >> 24, (g * colour(mColor.green)) >> 24, (b * colour(mColor.blue)) >> 24,
                (a * colour(mColor.alpha)) >> 24};
      }
    }
  }

  SWTriColor mColor;
};

}  // namespace Lark::swtri
