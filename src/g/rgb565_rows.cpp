#include "g/rgb565_rows.h"

#include <cstddef>
#include <cstring>

#include "g/channel_tables.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NURAX_G_HAS_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace nurax::g {

namespace {

constexpr ChannelFormula to5 = channel_formula<8, 5>;
constexpr ChannelFormula to6 = channel_formula<8, 6>;
// The generic rows cut the fields out of the formulas' 16-bit sums with
// masks and shifts that assume these.
static_assert(to5.shift == 11 && to6.shift == 10);

constexpr std::uint32_t pixel_565(std::uint32_t p) {
  return convert_channel<8, 5>((p >> 16) & 0xFF) << 11 | convert_channel<8, 6>((p >> 8) & 0xFF) << 5 |
         convert_channel<8, 5>(p & 0xFF);
}

void tail_row(std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
  for (std::int32_t i = 0; i < width; ++i, d += 2, s += 4) {
    std::uint32_t p;
    std::memcpy(&p, s, 4);
    const auto v = static_cast<std::uint16_t>(pixel_565(p));
    std::memcpy(d, &v, 2);
  }
}

constexpr int lanes = 8;
using Words = std::uint32_t __attribute__((vector_size(4 * lanes)));
using Halves = std::uint16_t __attribute__((vector_size(4 * lanes)));  // each word as two 16-bit halves
using Out = std::uint16_t __attribute__((vector_size(2 * lanes)));

}  // namespace

// Red and blue share one 16-bit multiply per pixel: masked to bytes they
// sit in separate halves of the word, and each half's sum stays below 2^16.
void detail::rgb565_from_8888_row_generic(std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
  std::int32_t i = 0;
  for (; i + lanes <= width; i += lanes, d += 2 * lanes, s += 4 * lanes) {
    Words p;
    std::memcpy(&p, s, sizeof p);
    const auto red_blue =
        reinterpret_cast<Words>(reinterpret_cast<Halves>(p & 0x00FF00FFu) * static_cast<std::uint16_t>(to5.multiplier) +
                                static_cast<std::uint16_t>(to5.offset));
    const auto green = reinterpret_cast<Words>(reinterpret_cast<Halves>((p >> 8) & 0xFFu) *
                                                   static_cast<std::uint16_t>(to6.multiplier) +
                                               static_cast<std::uint16_t>(to6.offset));
    const Words out = ((red_blue >> 16) & 0xF800u) | ((green >> 5) & 0x07E0u) | ((red_blue & 0xFFFFu) >> 11);
    const Out narrow = __builtin_convertvector(out, Out);
    std::memcpy(d, &narrow, sizeof narrow);
  }
  tail_row(d, s, width - i);
}

namespace {

#ifdef NURAX_G_HAS_AVX2_ROWS

// The rounded high multiply (x * k + 2^14) >> 15 of 16-bit lanes gives the
// channel tables' entries for these factors.
constexpr std::int16_t round_to5 = 3984;
constexpr std::int16_t round_to6 = 8096;

template <int To>
constexpr bool rounded_multiply_gives_table(std::int32_t k) {
  for (std::int32_t x = 0; x < 256; ++x) {
    if (static_cast<std::uint32_t>((x * k + (1 << 14)) >> 15) != channel_table<8, To>[static_cast<std::size_t>(x)]) {
      return false;
    }
  }
  return true;
}
static_assert(rounded_multiply_gives_table<5>(round_to5) && rounded_multiply_gives_table<6>(round_to6));

// Eight pixels as 32-bit words holding Rgb565 values. Blue and red (masked
// to their bytes) are the two 16-bit halves of a word and take one
// multiply, green (shifted down) the low half of another; a multiply-add of
// each word's halves places them.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i avx2_eight(const std::uint8_t* s) {
  const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i blue_red =
      _mm256_mulhrs_epi16(_mm256_and_si256(p, _mm256_set1_epi32(0x00FF00FF)), _mm256_set1_epi16(round_to5));
  // The alpha half multiplies by 0.
  const __m256i green = _mm256_mulhrs_epi16(_mm256_srli_epi16(p, 8), _mm256_set1_epi32(round_to6));
  return _mm256_add_epi32(_mm256_madd_epi16(blue_red, _mm256_set1_epi32(2048 << 16 | 1)),
                          _mm256_madd_epi16(green, _mm256_set1_epi32(32)));
}

[[gnu::target("avx2")]] void avx2_row(std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
  std::int32_t i = 0;
  for (; i + 16 <= width; i += 16, d += 32, s += 64) {
    // The pack interleaves its two inputs by 128-bit lanes; the permute
    // puts the four quarters back in order.
    const __m256i packed = _mm256_packus_epi32(avx2_eight(s), avx2_eight(s + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  tail_row(d, s, width - i);
}

#endif

}  // namespace

void rgb565_from_8888_row(std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
#ifdef NURAX_G_HAS_AVX2_ROWS
  if (__builtin_cpu_supports("avx2")) {
    avx2_row(d, s, width);
    return;
  }
#endif
  detail::rgb565_from_8888_row_generic(d, s, width);
}

}  // namespace nurax::g
