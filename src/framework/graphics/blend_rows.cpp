#include "framework/graphics/blend_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LARK_HAS_SSE2_ROWS 1
#include <emmintrin.h>
#endif

namespace Lark::pixel {

namespace {

template <class Op>
void ScalarRow(std::uint32_t* d, const std::uint32_t* s, int n, const Op& op) {
  for (int i = 0; i < n; ++i) d[i] = op(d[i], s[i]);
}

#ifdef LARK_HAS_SSE2_ROWS

// Four pixels a step. Every channel product below stays under 2^16, so
// 16-bit lanes hold them exactly; values under 2^8 in 32-bit lanes multiply
// as 16-bit lanes too, their upper halves staying 0.

bool Sse2Rows() { return __builtin_cpu_supports("sse2"); }

__m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

__m128i Alphas(__m128i p) { return _mm_srli_epi32(p, 24); }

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

Weights4 OverWeights4(__m128i da, __m128i a) {
  // Over opaque pixels, the common case, ra is 255 and ws is a.
  const __m128i opaque = _mm_set1_epi32(255);
  if (AllSet(_mm_cmpeq_epi32(da, opaque))) return {opaque, a};
  const __m128i ra = _mm_add_epi32(da, Div255x4(_mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), da), a)));
  const __m128 scaled = _mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255)));
  return {ra, _mm_cvttps_epi32(_mm_div_ps(scaled, _mm_cvtepi32_ps(ra)))};
}

// A value per pixel (32-bit lanes, below 2^15) in the four 16-bit lanes of
// its pixel: pixels 0 and 1 in `low`, 2 and 3 in `high`.
void Spread(__m128i v, __m128i& low, __m128i& high) {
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
__m128i Pack4(__m128i low, __m128i high, __m128i ra) {
  const __m128i rgb = _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
  return _mm_or_si128(rgb, _mm_slli_epi32(ra, 24));
}

// MixBlit of two pixels in 16-bit lanes: (d * wd + s * ws) >> 8, blue
// truncated per term.
__m128i MixBlitHalf(__m128i d, __m128i s, __m128i ws) {
  const __m128i dp = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), ws));
  const __m128i sp = _mm_mullo_epi16(s, ws);
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(dp, sp), 8);
  const __m128i split = _mm_add_epi16(_mm_srli_epi16(dp, 8), _mm_srli_epi16(sp, 8));
  return Select(BlueLanes(), split, sum);
}

__m128i MixBlit4(__m128i d, __m128i s, const Weights4& w) {
  __m128i low;
  __m128i high;
  Spread(w.ws, low, high);
  return Pack4(MixBlitHalf(Low16(d), Low16(s), low), MixBlitHalf(High16(d), High16(s), high), w.ra);
}

// Runs `mix(d, s, a)` on every four pixels whose alphas a (from `alphas`)
// are not all 0; the pixels of alpha 0 stay.
template <class Alphas4, class Mix>
int OverBlocks(std::uint32_t* d, const std::uint32_t* s, int n, Alphas4 alphas, Mix mix) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = Load(s + i);
    const __m128i a = alphas(sp);
    const __m128i none = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    if (AllSet(none)) continue;
    const __m128i dp = Load(d + i);
    const Weights4 w = OverWeights4(Alphas(dp), a);
    Store(d + i, Select(none, dp, mix(dp, sp, w)));
  }
  return i;
}

int OverSourceSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
  return OverBlocks(
      d, s, n, [](__m128i p) { return Alphas(p); },
      [](__m128i dp, __m128i sp, const Weights4& w) { return MixBlit4(dp, sp, w); });
}

// The source alpha times the colour's, / 255.
auto ModulatedAlphas(std::uint32_t alpha) {
  return [scale = _mm_set1_epi32(static_cast<int>(alpha))](__m128i s) {
    return Div255x4(_mm_mullo_epi16(Alphas(s), scale));
  };
}

int OverGreySse2(std::uint32_t* d, const std::uint32_t* s, int n, const OverGrey& op) {
  const __m128i grey = _mm_set1_epi16(static_cast<short>(op.grey));
  return OverBlocks(d, s, n, ModulatedAlphas(op.alpha), [grey](__m128i dp, __m128i sp, const Weights4& w) {
    auto modulate = [grey](__m128i half) { return _mm_srli_epi16(_mm_mullo_epi16(half, grey), 8); };
    const __m128i modulated = _mm_packus_epi16(modulate(Low16(sp)), modulate(High16(sp)));
    return MixBlit4(dp, modulated, w);
  });
}

// OverColour's mix of two pixels in 16-bit lanes; c holds the colour's
// channels. t = s * ws stays below 2^16, and (t * c) >> 8 and >> 16 come
// from the two halves of its 32-bit product.
__m128i MixColourHalf(__m128i d, __m128i s, __m128i ws, __m128i c) {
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
  return OverBlocks(d, s, n, ModulatedAlphas(op.alpha), [c](__m128i dp, __m128i sp, const Weights4& w) {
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
    if constexpr (ByAlpha) {
      if (AllSet(_mm_cmpeq_epi32(Alphas(sp), _mm_setzero_si128()))) continue;
    }
    __m128i add = sp;
    if constexpr (ByAlpha || !White) add = _mm_packus_epi16(scale(Low16(sp)), scale(High16(sp)));
    add = _mm_and_si128(add, _mm_set1_epi32(0x00FFFFFF));
    Store(d + i, _mm_adds_epu8(Load(d + i), add));
  }
  return i;
}

// MixFill of the colour's channels (16-bit lanes) into two pixels.
__m128i MixFillHalf(__m128i d, __m128i s, __m128i ws) {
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

}  // namespace

void OverSourceRow(std::uint32_t* d, const std::uint32_t* s, int n) {
  int done = 0;
#ifdef LARK_HAS_SSE2_ROWS
  if (Sse2Rows()) done = OverSourceSse2(d, s, n);
#endif
  ScalarRow(d + done, s + done, n - done, [](std::uint32_t dp, std::uint32_t sp) { return OverSource(dp, sp); });
}

void OverGreyRow(std::uint32_t* d, const std::uint32_t* s, int n, const OverGrey& op) {
  int done = 0;
#ifdef LARK_HAS_SSE2_ROWS
  if (Sse2Rows()) done = OverGreySse2(d, s, n, op);
#endif
  ScalarRow(d + done, s + done, n - done, op);
}

void OverColourRow(std::uint32_t* d, const std::uint32_t* s, int n, const OverColour& op) {
  int done = 0;
#ifdef LARK_HAS_SSE2_ROWS
  if (Sse2Rows()) done = OverColourSse2(d, s, n, op);
#endif
  ScalarRow(d + done, s + done, n - done, op);
}

template <bool ByAlpha, bool White>
void AddScaledRow(std::uint32_t* d, const std::uint32_t* s, int n, const AddScaled<ByAlpha, White>& op) {
  int done = 0;
#ifdef LARK_HAS_SSE2_ROWS
  if (Sse2Rows()) done = AddScaledSse2(d, s, n, op);
#endif
  ScalarRow(d + done, s + done, n - done, op);
}

template void AddScaledRow(std::uint32_t*, const std::uint32_t*, int, const AddScaled<true, true>&);
template void AddScaledRow(std::uint32_t*, const std::uint32_t*, int, const AddScaled<true, false>&);
template void AddScaledRow(std::uint32_t*, const std::uint32_t*, int, const AddScaled<false, true>&);
template void AddScaledRow(std::uint32_t*, const std::uint32_t*, int, const AddScaled<false, false>&);

void FillOverRow(std::uint32_t* d, int n, const FillOver& op) {
  int done = 0;
#ifdef LARK_HAS_SSE2_ROWS
  if (Sse2Rows()) done = FillOverSse2(d, n, op);
#endif
  for (int i = done; i < n; ++i) d[i] = op(d[i]);
}

}  // namespace Lark::pixel
