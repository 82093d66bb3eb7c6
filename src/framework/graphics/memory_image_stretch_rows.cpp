/*
 * Scales pixel rows in two passes that share one buffer of 16-bit sums, four lanes to a source
 * column. The sum_rows step must come first: a call with `first` set starts the buffer and later
 * calls add further rows to it. One of the two filters then turns the buffer into destination
 * pixels. The plain, SSE2 and AVX2 versions are grouped in tables of function pointers, and the
 * vector loops hand their last few pixels to the plain code.
 */
#include "framework/graphics/memory_image_stretch_rows.h"

#include "g/cpu_features.h"

#ifdef NURAX_X86_VECTORS
#include <immintrin.h>
#endif

namespace Lark {

namespace {

// The plain forms, which the vector forms fall back on for their tails.

std::uint32_t StretchChannel(std::uint32_t pixel, std::size_t c) { return pixel >> (8 * c) & 255; }

// Because `first` ignores the old contents, the buffer of 4 * width lanes needs no clearing
// between destination rows.
void SumRowsPlain(const std::uint32_t* a, std::uint16_t wa, const std::uint32_t* b, std::uint16_t wb, std::size_t width,
                  std::uint16_t* sums, bool first) {
  for (std::size_t n = 0; n < width; ++n) {
    for (std::size_t c = 0; c < 4; ++c) {
      std::uint16_t& sum = sums[4 * n + c];
      // The arithmetic runs in 32 bits and the cast keeps the low 16, just as the vector additions
      // wrap. Weights 100 and 156 on bytes 200 and 100 give 20000 + 15600 = 35600.
      sum = static_cast<std::uint16_t>((first ? 0 : sum) + wa * StretchChannel(a[n], c) + wb * StretchChannel(b[n], c));
    }
  }
}

// Pixel j from pairs begin to end - 1.
std::uint32_t FilterPixelPlain(const std::uint16_t* sums, const StretchColumns& columns, std::uint32_t begin,
                               std::uint32_t end) {
  std::array<std::uint32_t, 4> s{};
  for (std::uint32_t i = begin; i < end; ++i) {
    // Eight lanes are read from here even if the second column's weights are 0, so lanes[i] + 8
    // must not pass the end of the sums.
    const std::uint16_t* at = sums + columns.lanes[i];
    const StretchPairWeights& w = columns.weights[i];
    for (std::size_t c = 0; c < 4; ++c) s[c] += std::uint32_t{w[c]} * at[c] + std::uint32_t{w[4 + c]} * at[4 + c];
  }
  std::uint32_t pixel = 0;
  // The mask wraps rather than saturates. A full column sum of 65280 under weights totalling 257
  // gives 16776960, whose bits 16 to 23 are 255; a total of 258 would reach 256 and come out as 0.
  for (std::size_t c = 0; c < 4; ++c) pixel |= (s[c] >> 16 & 255) << (8 * c);
  return pixel;
}

void FilterColumnsFrom(std::size_t j, const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                       std::uint32_t* pixels) {
  // Starting from ends[j - 1] lets a vector loop hand over at any pixel. With ends 2, 3 pixel 0
  // takes pairs 0 and 1 and pixel 1 takes pair 2; a pixel with no pairs becomes 0.
  for (; j < width; ++j) pixels[j] = FilterPixelPlain(sums, columns, j ? columns.ends[j - 1] : 0, columns.ends[j]);
}

void FilterColumnsPlain(const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                        std::uint32_t* pixels) {
  FilterColumnsFrom(0, sums, columns, width, pixels);
}

void FilterPairsFrom(std::size_t j, const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                     std::uint32_t* pixels) {
  for (; j < width; ++j) {
    // The range j to j + 1 names the single pair directly, which is why ends may be left unset for
    // this form.
    pixels[j] = FilterPixelPlain(sums, columns, static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(j + 1));
  }
}

void FilterPairsPlain(const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                      std::uint32_t* pixels) {
  FilterPairsFrom(0, sums, columns, width, pixels);
}

// The initialisers go by position, and the two filters have the same type, so swapping them would
// still compile.
constexpr StretchRowOps plain_ops{SumRowsPlain, FilterColumnsPlain, FilterPairsPlain};

#ifdef NURAX_X86_VECTORS

// Four pixels a step: each pixel's 16-bit channels in one half of a vector.
void SumRowsSse2(const std::uint32_t* a, std::uint16_t wa, const std::uint32_t* b, std::uint16_t wb, std::size_t width,
                 std::uint16_t* sums, bool first) {
  const __m128i zero = _mm_setzero_si128();
  // The cast to short only changes the type: the low 16 bits of a product are the same for signed
  // and unsigned factors.
  const __m128i va = _mm_set1_epi16(static_cast<short>(wa));
  const __m128i vb = _mm_set1_epi16(static_cast<short>(wb));
  std::size_t n = 0;
  for (; n + 4 <= width; n += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
    // Interleaving with zero widens the bytes to 16 bits: the low half holds pixels n and n + 1,
    // the high half n + 2 and n + 3.
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), va),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), vb));
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), va),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), vb));
    auto* to = reinterpret_cast<__m128i*>(sums + 4 * n);
    if (!first) {
      low = _mm_add_epi16(low, _mm_loadu_si128(to));
      high = _mm_add_epi16(high, _mm_loadu_si128(to + 1));
    }
    _mm_storeu_si128(to, low);
    _mm_storeu_si128(to + 1, high);
  }
  // All pointers move on together, the sums by four lanes a pixel: for width 7 the last 3 pixels
  // start at sums + 16.
  SumRowsPlain(a + n, wa, b + n, wb, width - n, sums + 4 * n, first);
}

// A pair's four 32-bit channel sums: its two columns times their weights,
// the full products from the low and high halves of 16-bit ones.
__m128i FilterPairSse2(const std::uint16_t* sums, const StretchColumns& columns, std::uint32_t i) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + columns.lanes[i]));
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.weights[i].data()));
  const __m128i low = _mm_mullo_epi16(v, w);
  // The high half must be the unsigned one, since sums may exceed 32767 and would otherwise count
  // as negative.
  const __m128i high = _mm_mulhi_epu16(v, w);
  // Interleaving low and high halves rebuilds the 32-bit products, the first column's in one
  // vector and the second's in the other, so the addition pairs equal channels. For example 40000
  // * 200 = 8000000 is low 4608 and high 122.
  return _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high));
}

// Bits 16 to 23 of each 32-bit sum.
__m128i ChannelBytesSse2(__m128i s) { return _mm_and_si128(_mm_srli_epi32(s, 16), _mm_set1_epi32(255)); }

// Four pixels a step, each pixel's sums from pixel(j).
template <class Pixel>
std::size_t PackFoursSse2(std::size_t width, std::uint32_t* pixels, Pixel pixel) {
  std::size_t j = 0;
  for (; j + 4 <= width; j += 4) {
    const __m128i p0 = ChannelBytesSse2(pixel(j));
    const __m128i p1 = ChannelBytesSse2(pixel(j + 1));
    const __m128i p2 = ChannelBytesSse2(pixel(j + 2));
    const __m128i p3 = ChannelBytesSse2(pixel(j + 3));
    // Both packs saturate, but the values are already masked to 0..255, so they only narrow and
    // the result matches the plain form.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + j), packed);
  }
  return j;
}

void FilterColumnsSse2(const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                       std::uint32_t* pixels) {
  const std::size_t done = PackFoursSse2(width, pixels, [&](std::size_t j) {
    __m128i s = _mm_setzero_si128();
    // Pixels may have different numbers of pairs, so each is summed by itself and only the packing
    // handles four together.
    for (std::uint32_t i = j ? columns.ends[j - 1] : 0; i < columns.ends[j]; ++i) {
      s = _mm_add_epi32(s, FilterPairSse2(sums, columns, i));
    }
    return s;
  });
  FilterColumnsFrom(done, sums, columns, width, pixels);
}

void FilterPairsSse2(const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                     std::uint32_t* pixels) {
  const std::size_t done = PackFoursSse2(
      width, pixels, [&](std::size_t j) { return FilterPairSse2(sums, columns, static_cast<std::uint32_t>(j)); });
  FilterPairsFrom(done, sums, columns, width, pixels);
}

constexpr StretchRowOps sse2_ops{SumRowsSse2, FilterColumnsSse2, FilterPairsSse2};

// Four pixels' bytes in 16-bit lanes.
[[gnu::target("avx2")]] inline __m256i ChannelsAvx2(const std::uint32_t* p) {
  // This widening keeps the pixels in order across both halves, where a 256-bit unpack would work
  // within each half and scramble the stored sums.
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Eight pixels a step, their bytes widened straight into 16-bit lanes.
[[gnu::target("avx2")]] void SumRowsAvx2(const std::uint32_t* a, std::uint16_t wa, const std::uint32_t* b,
                                         std::uint16_t wb, std::size_t width, std::uint16_t* sums, bool first) {
  const __m256i va = _mm256_set1_epi16(static_cast<short>(wa));
  const __m256i vb = _mm256_set1_epi16(static_cast<short>(wb));
  std::size_t n = 0;
  for (; n + 8 <= width; n += 8) {
    __m256i low =
        _mm256_add_epi16(_mm256_mullo_epi16(ChannelsAvx2(a + n), va), _mm256_mullo_epi16(ChannelsAvx2(b + n), vb));
    __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(ChannelsAvx2(a + n + 4), va),
                                    _mm256_mullo_epi16(ChannelsAvx2(b + n + 4), vb));
    auto* to = reinterpret_cast<__m256i*>(sums + 4 * n);
    if (!first) {
      low = _mm256_add_epi16(low, _mm256_loadu_si256(to));
      high = _mm256_add_epi16(high, _mm256_loadu_si256(to + 1));
    }
    _mm256_storeu_si256(to, low);
    _mm256_storeu_si256(to + 1, high);
  }
  // Clears the upper register halves before the plain code, as mixing them with older SSE
  // instructions can be slow.
  _mm256_zeroupper();
  SumRowsPlain(a + n, wa, b + n, wb, width - n, sums + 4 * n, first);
}

// Pixels j and j + 1 (one pair each): their sums' bits 16 to 23, pixel j's
// in the low half.
[[gnu::target("avx2")]] inline __m256i FilterTwoPairsAvx2(const std::uint16_t* sums, const StretchColumns& columns,
                                                          std::size_t j) {
  const __m256i v = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + columns.lanes[j]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + columns.lanes[j + 1])), 1);
  // One load takes weights[j] and weights[j + 1], which relies on the entries being 16 bytes each
  // with no gap. The lanes need two loads because the two pixels' columns can lie anywhere.
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.weights[j].data()));
  const __m256i low = _mm256_mullo_epi16(v, w);
  const __m256i high = _mm256_mulhi_epu16(v, w);
  const __m256i s = _mm256_add_epi32(_mm256_unpacklo_epi16(low, high), _mm256_unpackhi_epi16(low, high));
  return _mm256_and_si256(_mm256_srli_epi32(s, 16), _mm256_set1_epi32(255));
}

// Eight pixels a step: the packs work within halves, which leaves pixels
// j, j + 2, j + 4, j + 6 in the low half, put back in order at the end.
[[gnu::target("avx2")]] void FilterPairsAvx2(const std::uint16_t* sums, const StretchColumns& columns,
                                             std::size_t width, std::uint32_t* pixels) {
  // The packed words hold pixels 0, 2, 4, 6, 1, 3, 5, 7, so slot 1 takes word 4, slot 2 word 1,
  // and so on.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  std::size_t j = 0;
  for (; j + 8 <= width; j += 8) {
    const __m256i p01 = FilterTwoPairsAvx2(sums, columns, j);
    const __m256i p23 = FilterTwoPairsAvx2(sums, columns, j + 2);
    const __m256i p45 = FilterTwoPairsAvx2(sums, columns, j + 4);
    const __m256i p67 = FilterTwoPairsAvx2(sums, columns, j + 6);
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(p01, p23), _mm256_packs_epi32(p45, p67));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + j), _mm256_permutevar8x32_epi32(packed, order));
  }
  _mm256_zeroupper();
  FilterPairsFrom(j, sums, columns, width, pixels);
}

// The filter over varying numbers of pairs stays the SSE2 one here; only the other two have
// 256-bit loops.
constexpr StretchRowOps avx2_ops{SumRowsAvx2, FilterColumnsSse2, FilterPairsAvx2};

#endif

#ifdef NURAX_X86_VECTORS
constexpr nurax::g::VectorFormTables<StretchRowOps> stretch_forms{&plain_ops, &sse2_ops, &avx2_ops};
#else
constexpr nurax::g::VectorFormTables<StretchRowOps> stretch_forms{&plain_ops, nullptr, nullptr};
#endif

}  // namespace

// The pointers refer to the constant tables above, so callers must not free them.
std::vector<const StretchRowOps*> StretchRowOpsAvailable() { return stretch_forms.available(); }

const StretchRowOps& StretchRowOpsToUse() { return stretch_forms.widest(); }

}  // namespace Lark
