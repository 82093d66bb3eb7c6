// The memory images' blends of whole rows: the per-pixel operations of the
// blits and fills, and rows of them run several pixels at a time where the
// processor allows, with the same bits as pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/pixel_blend.h"
#include "g/blend_channels.h"
#include "g/cpu_features.h"
#include "g/pixel_types.h"

namespace Lark::pixel {

// "Over" of a source modulated by a grey: its alpha by the colour's alpha,
// its channels by the common value first.
struct OverGrey {
  std::uint32_t grey;
  std::uint32_t alpha;

  std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const {
    const std::uint32_t a = Div255(Alpha(s) * alpha);
    if (a == 0) return d;
    const OverWeights w = Over(Alpha(d), a);
    const std::uint32_t modulated = Pack(0, (Red(s) * grey) >> 8, (Green(s) * grey) >> 8, (Blue(s) * grey) >> 8);
    return MixBlit(d, modulated, w.ws, w.wd, w.ra);
  }
};

// "Over" of a source modulated by a colour, each channel by its own.
struct OverColour {
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
  std::uint32_t alpha;

  std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const {
    const std::uint32_t a = Div255(Alpha(s) * alpha);
    if (a == 0) return d;
    const OverWeights w = Over(Alpha(d), a);
    const std::uint32_t r = (Red(d) * w.wd + ((Red(s) * w.ws * red) >> 8)) >> 8;
    const std::uint32_t g = (Green(d) * w.wd + ((Green(s) * w.ws * green) >> 8)) >> 8;
    const std::uint32_t b = ((Blue(d) * w.wd) >> 8) + ((Blue(s) * w.ws * blue) >> 16);
    return Pack(w.ra, r, g, b);
  }
};

// Adds the source's channels to the destination's, whose alpha stays. White
// adds them as they are, or scaled by the source alpha (s * sa) >> 8 when
// `ByAlpha`; a colour scales them by its channel C' as (s * C') >> 8, or
// (s * C' * sa) >> 16.
template <bool ByAlpha, bool White>
struct AddScaled {
  std::uint32_t red = 1;
  std::uint32_t green = 1;
  std::uint32_t blue = 1;

  std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const {
    const std::uint32_t sa = Alpha(s);
    auto add = [&](std::uint32_t dc, std::uint32_t sc, std::uint32_t c) {
      std::uint32_t v = sc;
      if constexpr (!White) v = ByAlpha ? (sc * c * sa) >> 16 : (sc * c) >> 8;
      if constexpr (White && ByAlpha) v = (sc * sa) >> 8;
      return AddClamped(dc, v);
    };
    return Pack(Alpha(d), add(Red(d), Red(s), red), add(Green(d), Green(s), green), add(Blue(d), Blue(s), blue));
  }
};

// The mix of the filtered stretch: red, green and blue moved toward the
// source's by its alpha on a scale of 256 (blend_channels), alpha "over".
struct MixByAlpha {
  std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const {
    const std::uint32_t sa = Alpha(s);
    if (sa == 0) return d;
    const std::uint32_t da = Alpha(d);
    const std::uint32_t mixed = nurax::g::blend_channels<nurax::g::Rgba8888>(d, s, sa) & 0x00FFFFFF;
    return (da + Div255((255 - da) * sa)) << 24 | mixed;
  }
};

// The fill of a colour (rgb, alpha 0) of alpha 1 to 255 "over" a pixel.
struct FillOver {
  std::uint32_t rgb;
  std::uint32_t alpha;

  std::uint32_t operator()(std::uint32_t d) const { return MixFill(d, rgb, Over(Alpha(d), alpha)); }
};

// Rows of a blit: `height` rows of `width` pixels from d and s, each row
// `dPitch` (`sPitch`) pixels after the one before.
struct RowBlock {
  std::uint32_t* d;
  std::size_t dPitch;
  const std::uint32_t* s;
  std::size_t sPitch;
  int width;
  int height;
};

// The processor forms of the row loops: each pixel by its operation, four
// pixels a step (SSE2), eight (AVX2). A loop without a step of some form
// runs the next narrower one it has.
using RowForm = nurax::g::VectorForm;

// The forms this processor runs, widest first; the last is plain.
std::vector<RowForm> RowFormsAvailable();

// The row loops in one form; a form this processor lacks runs as the widest
// it has.
class RowLoops {
 public:
  // The widest form.
  RowLoops();
  explicit RowLoops(RowForm form);

  // d[i] = op(d[i], s[i]) over every row of the block, which is worked in
  // one call; the rows must not overlap.
  void OverSourceRows(const RowBlock& block) const;
  void OverGreyRows(const RowBlock& block, const OverGrey& op) const;
  void OverColourRows(const RowBlock& block, const OverColour& op) const;
  template <bool ByAlpha, bool White>
  void AddScaledRows(const RowBlock& block, const AddScaled<ByAlpha, White>& op) const;
  // The same for one row, i from 0 to n - 1.
  void MixByAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) const;
  // d[i] = op(d[i]).
  void FillOverRow(std::uint32_t* d, int n, const FillOver& op) const;

 private:
  RowForm form_;
};

// The loops in the widest form this processor runs.
inline void OverSourceRows(const RowBlock& block) { RowLoops().OverSourceRows(block); }
inline void OverGreyRows(const RowBlock& block, const OverGrey& op) { RowLoops().OverGreyRows(block, op); }
inline void OverColourRows(const RowBlock& block, const OverColour& op) { RowLoops().OverColourRows(block, op); }
template <bool ByAlpha, bool White>
void AddScaledRows(const RowBlock& block, const AddScaled<ByAlpha, White>& op) {
  RowLoops().AddScaledRows(block, op);
}

// The same for one row.
inline void OverSourceRow(std::uint32_t* d, const std::uint32_t* s, int n) { OverSourceRows({d, 0, s, 0, n, 1}); }
inline void OverGreyRow(std::uint32_t* d, const std::uint32_t* s, int n, const OverGrey& op) {
  OverGreyRows({d, 0, s, 0, n, 1}, op);
}
inline void OverColourRow(std::uint32_t* d, const std::uint32_t* s, int n, const OverColour& op) {
  OverColourRows({d, 0, s, 0, n, 1}, op);
}
template <bool ByAlpha, bool White>
void AddScaledRow(std::uint32_t* d, const std::uint32_t* s, int n, const AddScaled<ByAlpha, White>& op) {
  AddScaledRows({d, 0, s, 0, n, 1}, op);
}
inline void MixByAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) { RowLoops().MixByAlphaRow(d, s, n); }
inline void FillOverRow(std::uint32_t* d, int n, const FillOver& op) { RowLoops().FillOverRow(d, n, op); }

}  // namespace Lark::pixel
