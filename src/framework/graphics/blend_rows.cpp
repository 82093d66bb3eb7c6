#include "framework/graphics/blend_rows.h"

#include <algorithm>
#include <cstring>

#include "g/cpu_features.h"

#ifdef NURAX_X86_VECTORS
#include <immintrin.h>
#endif

namespace Lark::pixel {

namespace {

template <class Op>
void ScalarRow(std::uint32_t* d, const std::uint32_t* s, int n, const Op& op) {
  for (int i = 0; i < n; ++i) d[i] = op(d[i], s[i]);
}

#ifdef NURAX_X86_VECTORS

// Four pixels a step. Every channel product below stays under 2^16, so
// 16-bit lanes hold them exactly; values under 2^8 in 32-bit lanes multiply
// as 16-bit lanes too, their upper halves staying 0.

__m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

[[gnu::always_inline]] inline __m128i Alphas(__m128i p) { return _mm_srli_epi32(p, 24); }

// Div255 of 32-bit lanes below 2^16.
__m128i Div255x4(__m128i x) { return _mm_srli_epi32(_mm_mulhi_epu16(x, _mm_set1_epi32(0x8081)), 7); }

// 32-bit lanes of four pixels: the low mask's where it is set, else the
// other's.
__m128i Select(__m128i mask, __m128i set, __m128i clear) {
  return _mm_or_si128(_mm_and_si128(mask, set), _mm_andnot_si128(mask, clear));
}

bool AllSet(__m128i mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }

// The weights of Over for source alphas a >= 1 over destination alphas da:
// ra, and ws = a * 255 / ra, which a float division gives exactly (both
// are below 2^16, and a quotient that is not whole lies at least 1/255 from
// the next whole number).
struct Weights4 {
  __m128i ra;
  __m128i ws;
};

[[gnu::always_inline]] inline Weights4 OverWeights4(__m128i da, __m128i a) {
  // Over opaque pixels, the common case, ra is 255 and ws is a.
  const __m128i opaque = _mm_set1_epi32(255);
  if (AllSet(_mm_cmpeq_epi32(da, opaque))) return {opaque, a};
  const __m128i ra = _mm_add_epi32(da, Div255x4(_mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), da), a)));
  const __m128 scaled = _mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255)));
  return {ra, _mm_cvttps_epi32(_mm_div_ps(scaled, _mm_cvtepi32_ps(ra)))};
}

// A value per pixel (32-bit lanes, below 2^15) in the four 16-bit lanes of
// its pixel: pixels 0 and 1 in `low`, 2 and 3 in `high`.
[[gnu::always_inline]] inline void Spread(__m128i v, __m128i& low, __m128i& high) {
  const __m128i words = _mm_packs_epi32(v, v);
  const __m128i pairs = _mm_unpacklo_epi16(words, words);
  low = _mm_unpacklo_epi32(pairs, pairs);
  high = _mm_unpackhi_epi32(pairs, pairs);
}

// The blue lane (the first) of each pixel in 16-bit lanes.
__m128i BlueLanes() { return _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1); }

__m128i Low16(__m128i p) { return _mm_unpacklo_epi8(p, _mm_setzero_si128()); }
__m128i High16(__m128i p) { return _mm_unpackhi_epi8(p, _mm_setzero_si128()); }

// Back to four pixels: red, green and blue from the 16-bit lanes, alpha ra.
[[gnu::always_inline]] inline __m128i Pack4(__m128i low, __m128i high, __m128i ra) {
  const __m128i rgb = _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
  return _mm_or_si128(rgb, _mm_slli_epi32(ra, 24));
}

// MixBlit of two pixels in 16-bit lanes: (d * wd + s * ws) >> 8, blue
// truncated per term.
[[gnu::always_inline]] inline __m128i MixBlitHalf(__m128i d, __m128i s, __m128i ws) {
  const __m128i dp = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), ws));
  const __m128i sp = _mm_mullo_epi16(s, ws);
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(dp, sp), 8);
  const __m128i split = _mm_add_epi16(_mm_srli_epi16(dp, 8), _mm_srli_epi16(sp, 8));
  return Select(BlueLanes(), split, sum);
}

[[gnu::always_inline]] inline __m128i MixBlit4(__m128i d, __m128i s, const Weights4& w) {
  __m128i low;
  __m128i high;
  Spread(w.ws, low, high);
  return Pack4(MixBlitHalf(Low16(d), Low16(s), low), MixBlitHalf(High16(d), High16(s), high), w.ra);
}

// MixBlit of four opaque sources over any pixels: ra and ws are 255 and wd
// is 1, so red and green come to s - 1 where d < s and s elsewhere, and blue
// to s - 1 where s > 0 (as if d were 0).
[[gnu::always_inline]] inline __m128i OpaqueMix4(__m128i d, __m128i s) {
  const __m128i redGreen = _mm_and_si128(d, _mm_set1_epi32(0x00FFFF00));
  const __m128i kept = _mm_cmpeq_epi8(_mm_max_epu8(redGreen, s), redGreen);
  const __m128i mixed = _mm_sub_epi8(s, _mm_andnot_si128(kept, _mm_set1_epi8(1)));
  return _mm_or_si128(mixed, _mm_set1_epi32(static_cast<int>(0xFF000000)));
}

// Runs `mix(d, s, a)` on every four pixels whose alphas a (from `alphas`)
// are not all 0; the pixels of alpha 0 stay. Four opaque pixels take
// OpaqueMix4 when `Opaque`, whatever the destination.
template <bool Opaque, class Alphas4, class Mix>
[[gnu::always_inline]] inline int OverBlocks(std::uint32_t* d, const std::uint32_t* s, int n, Alphas4 alphas, Mix mix) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = Load(s + i);
    const __m128i a = alphas(sp);
    const __m128i none = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    if (AllSet(none)) continue;
    const __m128i dp = Load(d + i);
    if constexpr (Opaque) {
      if (AllSet(_mm_cmpeq_epi32(a, _mm_set1_epi32(255)))) {
        Store(d + i, OpaqueMix4(dp, sp));
        continue;
      }
    }
    const Weights4 w = OverWeights4(Alphas(dp), a);
    Store(d + i, Select(none, dp, mix(dp, sp, w)));
  }
  return i;
}

[[gnu::always_inline]] inline int OverSourceSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
  return OverBlocks<true>(
      d, s, n, [](__m128i p) __attribute__((always_inline)) { return Alphas(p); },
      [](__m128i dp, __m128i sp, const Weights4& w) __attribute__((always_inline)) { return MixBlit4(dp, sp, w); });
}

// The source alpha times the colour's, / 255.
auto ModulatedAlphas(std::uint32_t alpha) {
  return [scale = _mm_set1_epi32(static_cast<int>(alpha))](__m128i s) {
    return Div255x4(_mm_mullo_epi16(Alphas(s), scale));
  };
}

int OverGreySse2(std::uint32_t* d, const std::uint32_t* s, int n, const OverGrey& op) {
  const __m128i grey = _mm_set1_epi16(static_cast<short>(op.grey));
  return OverBlocks<false>(d, s, n, ModulatedAlphas(op.alpha), [grey](__m128i dp, __m128i sp, const Weights4& w) {
    auto modulate = [grey](__m128i half) { return _mm_srli_epi16(_mm_mullo_epi16(half, grey), 8); };
    const __m128i modulated = _mm_packus_epi16(modulate(Low16(sp)), modulate(High16(sp)));
    return MixBlit4(dp, modulated, w);
  });
}

// OverColour's mix of two pixels in 16-bit lanes; c holds the colour's
// channels. t = s * ws stays below 2^16, and (t * c) >> 8 and >> 16 come
// from the two halves of its 32-bit product.
[[gnu::always_inline]] inline __m128i MixColourHalf(__m128i d, __m128i s, __m128i ws, __m128i c) {
  const __m128i dp = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), ws));
  const __m128i t = _mm_mullo_epi16(s, ws);
  const __m128i high = _mm_mulhi_epu16(t, c);
  const __m128i scaled = _mm_or_si128(_mm_slli_epi16(high, 8), _mm_srli_epi16(_mm_mullo_epi16(t, c), 8));
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(dp, scaled), 8);
  const __m128i split = _mm_add_epi16(_mm_srli_epi16(dp, 8), high);
  return Select(BlueLanes(), split, sum);
}

__m128i ColourLanes(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  const auto r = static_cast<short>(red);
  const auto g = static_cast<short>(green);
  const auto b = static_cast<short>(blue);
  return _mm_set_epi16(0, r, g, b, 0, r, g, b);
}

int OverColourSse2(std::uint32_t* d, const std::uint32_t* s, int n, const OverColour& op) {
  const __m128i c = ColourLanes(op.red, op.green, op.blue);
  return OverBlocks<false>(d, s, n, ModulatedAlphas(op.alpha), [c](__m128i dp, __m128i sp, const Weights4& w) {
    __m128i low;
    __m128i high;
    Spread(w.ws, low, high);
    return Pack4(MixColourHalf(Low16(dp), Low16(sp), low, c), MixColourHalf(High16(dp), High16(sp), high, c), w.ra);
  });
}

// Each pixel's alpha in the four 16-bit lanes of its pixel.
__m128i AlphaLanes(__m128i half) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(half, 0xFF), 0xFF); }

// The additions of AddScaled: the scaled channels, at most 255, added with
// saturation, the destination's alpha plus 0.
template <bool ByAlpha, bool White>
int AddScaledSse2(std::uint32_t* d, const std::uint32_t* s, int n, const AddScaled<ByAlpha, White>& op) {
  const __m128i c = ColourLanes(op.red, op.green, op.blue);
  auto scale = [=](__m128i half) {
    if constexpr (White) return _mm_srli_epi16(_mm_mullo_epi16(half, AlphaLanes(half)), 8);
    if constexpr (!White && ByAlpha) return _mm_mulhi_epu16(_mm_mullo_epi16(half, c), AlphaLanes(half));
    if constexpr (!White && !ByAlpha) return _mm_srli_epi16(_mm_mullo_epi16(half, c), 8);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = Load(s + i);
    __m128i add = sp;
    if constexpr (ByAlpha) {
      const __m128i a = Alphas(sp);
      if (AllSet(_mm_cmpeq_epi32(a, _mm_setzero_si128()))) continue;
      // White by opaque alphas: (s * 255) >> 8 is s - 1 for s > 0.
      if (White && AllSet(_mm_cmpeq_epi32(a, _mm_set1_epi32(255)))) {
        add = _mm_subs_epu8(sp, _mm_set1_epi8(1));
      } else {
        add = _mm_packus_epi16(scale(Low16(sp)), scale(High16(sp)));
      }
    } else if constexpr (!White) {
      add = _mm_packus_epi16(scale(Low16(sp)), scale(High16(sp)));
    }
    add = _mm_and_si128(add, _mm_set1_epi32(0x00FFFFFF));
    Store(d + i, _mm_adds_epu8(Load(d + i), add));
  }
  return i;
}

// MixByAlpha of four pixels. A source alpha of 0 leaves the pixel as it is
// without a branch: its weights are 256 and 0, and 255 - da of it adds 0.
int MixByAlphaSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  auto half = [alphaLanes](__m128i dh, __m128i sh) {
    const __m128i a = AlphaLanes(sh);
    const __m128i rgb = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dh, _mm_sub_epi16(_mm_set1_epi16(256), a)), 8),
                                      _mm_srli_epi16(_mm_mullo_epi16(sh, a), 8));
    const __m128i clear = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), dh), a);
    const __m128i alpha = _mm_add_epi16(dh, _mm_srli_epi16(_mm_mulhi_epu16(clear, _mm_set1_epi16(-32639)), 7));
    return Select(alphaLanes, alpha, rgb);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = Load(s + i);
    if (AllSet(_mm_cmpeq_epi32(Alphas(sp), _mm_setzero_si128()))) continue;
    const __m128i dp = Load(d + i);
    Store(d + i, _mm_packus_epi16(half(Low16(dp), Low16(sp)), half(High16(dp), High16(sp))));
  }
  return i;
}

// White added by the source alphas, eight pixels a step where the processor
// has AVX2: the four-pixel steps' arithmetic in each 128-bit half, without
// a branch for opaque pixels (sprites mix alphas too finely for one). The
// rows' ends pixel by pixel.
[[gnu::target("avx2")]] void AddWhiteByAlphaRowsAvx2(const RowBlock& block, const AddScaled<true, true>& op) {
  const __m256i zero = _mm256_setzero_si256();
  for (int row = 0; row < block.height; ++row) {
    std::uint32_t* d = block.d + static_cast<std::size_t>(row) * block.dPitch;
    const std::uint32_t* s = block.s + static_cast<std::size_t>(row) * block.sPitch;
    const int n = block.width;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i alphas = _mm256_srli_epi32(sp, 24);
      if (_mm256_testz_si256(alphas, alphas)) continue;
      const __m256i low = _mm256_unpacklo_epi8(sp, zero);
      const __m256i high = _mm256_unpackhi_epi8(sp, zero);
      const __m256i lowAlphas = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(low, 0xFF), 0xFF);
      const __m256i highAlphas = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(high, 0xFF), 0xFF);
      const __m256i scaled = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(low, lowAlphas), 8),
                                                 _mm256_srli_epi16(_mm256_mullo_epi16(high, highAlphas), 8));
      auto* to = reinterpret_cast<__m256i*>(d + i);
      const __m256i add = _mm256_and_si256(scaled, _mm256_set1_epi32(0x00FFFFFF));
      _mm256_storeu_si256(to, _mm256_adds_epu8(_mm256_loadu_si256(to), add));
    }
    for (; i < n; ++i) d[i] = op(d[i], s[i]);
  }
}

// MixByAlpha of two pixels in 16-bit lanes (as MixByAlphaSse2), in each
// 128-bit half.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MixByAlphaHalves(__m256i dh, __m256i sh) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sh, 0xFF), 0xFF);
  const __m256i rgb =
      _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(dh, _mm256_sub_epi16(_mm256_set1_epi16(256), a)), 8),
                       _mm256_srli_epi16(_mm256_mullo_epi16(sh, a), 8));
  const __m256i clear = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), dh), a);
  const __m256i alpha =
      _mm256_add_epi16(dh, _mm256_srli_epi16(_mm256_mulhi_epu16(clear, _mm256_set1_epi16(-32639)), 7));
  // Word 3 of each pixel is its alpha.
  return _mm256_blend_epi16(rgb, alpha, 0x88);
}

// MixByAlpha of eight pixels a step.
[[gnu::target("avx2")]] int MixByAlphaAvx2(std::uint32_t* d, const std::uint32_t* s, int n) {
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i alphas = _mm256_srli_epi32(sp, 24);
    if (_mm256_testz_si256(alphas, alphas)) continue;
    auto* to = reinterpret_cast<__m256i*>(d + i);
    const __m256i dp = _mm256_loadu_si256(to);
    const __m256i low = MixByAlphaHalves(_mm256_unpacklo_epi8(dp, zero), _mm256_unpacklo_epi8(sp, zero));
    const __m256i high = MixByAlphaHalves(_mm256_unpackhi_epi8(dp, zero), _mm256_unpackhi_epi8(sp, zero));
    _mm256_storeu_si256(to, _mm256_packus_epi16(low, high));
  }
  _mm256_zeroupper();
  return i;
}

// MixFill of the colour's channels (16-bit lanes) into two pixels.
[[gnu::always_inline]] inline __m128i MixFillHalf(__m128i d, __m128i s, __m128i ws) {
  const __m128i dp = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), ws));
  return _mm_srli_epi16(_mm_add_epi16(dp, _mm_mullo_epi16(s, ws)), 8);
}

int FillOverSse2(std::uint32_t* d, int n, const FillOver& op) {
  // Alpha 0 over alpha 0 gives 0, not the pixel: left to the pixel loop.
  if (op.alpha == 0) return 0;
  const __m128i a = _mm_set1_epi32(static_cast<int>(op.alpha));
  const __m128i colour = Low16(_mm_set1_epi32(static_cast<int>(op.rgb)));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i dp = Load(d + i);
    const Weights4 w = OverWeights4(Alphas(dp), a);
    __m128i low;
    __m128i high;
    Spread(w.ws, low, high);
    Store(d + i, Pack4(MixFillHalf(Low16(dp), colour, low), MixFillHalf(High16(dp), colour, high), w.ra));
  }
  return i;
}

#endif

// Every row of the block: simd(d, s, n) on its start, returning how many
// pixels it did, then op on the rest one by one.
template <class Simd, class Op>
void EachRow(const RowBlock& block, Simd simd, const Op& op) {
  for (int row = 0; row < block.height; ++row) {
    std::uint32_t* d = block.d + static_cast<std::size_t>(row) * block.dPitch;
    const std::uint32_t* s = block.s + static_cast<std::size_t>(row) * block.sPitch;
    for (int i = simd(d, s, block.width); i < block.width; ++i) d[i] = op(d[i], s[i]);
  }
}

// No vectors: every pixel by op.
constexpr auto no_simd = [](std::uint32_t*, const std::uint32_t*, int) { return 0; };

#ifdef NURAX_X86_VECTORS
// "Over" of eight pixels a step where the processor has AVX2, in 32-bit
// lanes: red and blue share one product per pixel (each part stays below
// 2^16, as wd + ws = 256), ws comes from the float division the four-pixel
// steps use, and pixels of source alpha 0 stay.
using Words8 = std::uint32_t __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));
using Floats8 = float __attribute__((vector_size(32)));

[[gnu::target("avx2")]] inline int OverSourceEights(std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Words8 sp;
    std::memcpy(&sp, s + i, sizeof sp);
    const Words8 a = sp >> 24;
    if (_mm256_testz_si256(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(a))) continue;
    Words8 dp;
    std::memcpy(&dp, d + i, sizeof dp);
    const Words8 da = dp >> 24;
    const Words8 ra = da + ((255 - da) * a * 0x8081u >> 23);
    // Lanes of alpha 0 may divide by 0; they keep the destination.
    const Floats8 quotient = __builtin_convertvector(reinterpret_cast<Ints8>(a * 255u), Floats8) /
                             __builtin_convertvector(reinterpret_cast<Ints8>(ra), Floats8);
    const auto ws = reinterpret_cast<Words8>(__builtin_convertvector(quotient, Ints8));
    const Words8 wd = 256 - ws;
    const Words8 dRedBlue = (dp & 0x00FF00FFu) * wd;
    const Words8 sRedBlue = (sp & 0x00FF00FFu) * ws;
    const Words8 red = (dRedBlue + sRedBlue) >> 24;
    const Words8 green = ((dp & 0xFF00u) * wd + (sp & 0xFF00u) * ws) >> 16;
    const Words8 blue = ((dRedBlue & 0xFFFFu) >> 8) + ((sRedBlue & 0xFFFFu) >> 8);
    const Words8 mixed = ra << 24 | red << 16 | green << 8 | blue;
    const auto clear = reinterpret_cast<Words8>(a == 0);
    const Words8 out = (dp & clear) | (mixed & ~clear);
    std::memcpy(d + i, &out, sizeof out);
  }
  return i;
}

// Rows of eights, then the four-pixel steps (in AVX2's encoding) and the
// pixels left.
[[gnu::target("avx2")]] void OverSourceRowsAvx2(const RowBlock& block) {
  for (int row = 0; row < block.height; ++row) {
    std::uint32_t* d = block.d + static_cast<std::size_t>(row) * block.dPitch;
    const std::uint32_t* s = block.s + static_cast<std::size_t>(row) * block.sPitch;
    int i = OverSourceEights(d, s, block.width);
    i += OverSourceSse2(d + i, s + i, block.width - i);
    for (; i < block.width; ++i) d[i] = OverSource(d[i], s[i]);
  }
}
#endif

}  // namespace

std::vector<RowForm> RowFormsAvailable() { return nurax::g::vector_forms_available(); }

RowLoops::RowLoops() : form_(nurax::g::widest_vector_form()) {}

RowLoops::RowLoops(RowForm form) : form_(std::min(form, nurax::g::widest_vector_form())) {}

void RowLoops::OverSourceRows(const RowBlock& block) const {
  const auto op = [](std::uint32_t dp, std::uint32_t sp) { return OverSource(dp, sp); };
#ifdef NURAX_X86_VECTORS
  if (form_ == RowForm::avx2) return OverSourceRowsAvx2(block);
  if (form_ == RowForm::sse2) return EachRow(block, OverSourceSse2, op);
#endif
  EachRow(block, no_simd, op);
}

void RowLoops::OverGreyRows(const RowBlock& block, const OverGrey& op) const {
#ifdef NURAX_X86_VECTORS
  if (form_ >= RowForm::sse2) {
    return EachRow(
        block, [&op](std::uint32_t* d, const std::uint32_t* s, int n) { return OverGreySse2(d, s, n, op); }, op);
  }
#endif
  EachRow(block, no_simd, op);
}

void RowLoops::OverColourRows(const RowBlock& block, const OverColour& op) const {
#ifdef NURAX_X86_VECTORS
  if (form_ >= RowForm::sse2) {
    return EachRow(
        block, [&op](std::uint32_t* d, const std::uint32_t* s, int n) { return OverColourSse2(d, s, n, op); }, op);
  }
#endif
  EachRow(block, no_simd, op);
}

template <bool ByAlpha, bool White>
void RowLoops::AddScaledRows(const RowBlock& block, const AddScaled<ByAlpha, White>& op) const {
#ifdef NURAX_X86_VECTORS
  if constexpr (ByAlpha && White) {
    if (form_ == RowForm::avx2) return AddWhiteByAlphaRowsAvx2(block, op);
  }
  if (form_ >= RowForm::sse2) {
    return EachRow(
        block, [&op](std::uint32_t* d, const std::uint32_t* s, int n) { return AddScaledSse2(d, s, n, op); }, op);
  }
#endif
  EachRow(block, no_simd, op);
}

template void RowLoops::AddScaledRows(const RowBlock&, const AddScaled<true, true>&) const;
template void RowLoops::AddScaledRows(const RowBlock&, const AddScaled<true, false>&) const;
template void RowLoops::AddScaledRows(const RowBlock&, const AddScaled<false, true>&) const;
template void RowLoops::AddScaledRows(const RowBlock&, const AddScaled<false, false>&) const;

void RowLoops::MixByAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) const {
  int done = 0;
#ifdef NURAX_X86_VECTORS
  if (form_ == RowForm::avx2) done = MixByAlphaAvx2(d, s, n);
  if (form_ >= RowForm::sse2) done += MixByAlphaSse2(d + done, s + done, n - done);
#endif
  ScalarRow(d + done, s + done, n - done, MixByAlpha{});
}

void RowLoops::FillOverRow(std::uint32_t* d, int n, const FillOver& op) const {
  int done = 0;
#ifdef NURAX_X86_VECTORS
  if (form_ >= RowForm::sse2) done = FillOverSse2(d, n, op);
#endif
  for (int i = done; i < n; ++i) d[i] = op(d[i]);
}

}  // namespace Lark::pixel
