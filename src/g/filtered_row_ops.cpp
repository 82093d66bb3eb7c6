/*
 * Sums and averages rows of four-channel pixels for filtered resampling, in 16.16 fixed point. A
 * footprint is two weighted pixels or rows plus whole ones between. It can be summed along the row
 * first (column_sums, then combine and add over the rows) or down the rows first
 * (row_sums_of_bytes, then a combine_columns form); the divide loops turn either into means. Each
 * wider form hands its tail to a narrower one, so all forms must agree to the bit. Offsets count
 * lanes, four to a pixel, and the first four prefix entries must be 0 on entry.
 */
#include "g/filtered_row_ops.h"

#include <algorithm>
#include <cstring>

#include "g/cpu_features.h"

#ifdef NURAX_X86_VECTORS
#include <immintrin.h>
#endif

namespace nurax::g {

namespace {

// The plain forms, which the vector forms fall back on for their tails.

void prefix_of_bytes_plain(const std::uint8_t* row, std::size_t width, std::uint32_t* prefix) {
  // Entry 4 * x + c is the sum of channel c over the pixels before x, so prefix holds 4 * (width +
  // 1) entries. The first four are read here but not written. Values 10, 20, 30 in one channel
  // give 0, 10, 30, 60.
  for (std::size_t i = 0; i < 4 * width; ++i) prefix[i + 4] = prefix[i] + row[i];
}

// The whole pixels, first up to but not including end, cost one subtraction however many they are;
// the two weighted ones count 65536 - w and w. With whole pixels 10 and 20, weighted ones 100 and
// 200 and w = 0x4000, a channel gives (30 << 16) + 125 * 65536, which is 155 in 16.16. The
// footprint's total must stay below 65536, or its top bits are lost in 32 bits.
template <class Channel>
void column_sums_loop(const std::uint32_t* prefix, const ColumnLanes* columns, std::size_t count, std::uint32_t* out,
                      Channel channel) {
  for (std::size_t j = 0; j < count; ++j, out += 4) {
    const ColumnLanes& f = columns[j];
    const std::uint32_t w = f.weight;
    for (std::uint32_t c = 0; c < 4; ++c) {
      // A null prefix means that no footprint has whole pixels; end and first are then not read.
      const std::uint32_t whole = prefix ? prefix[f.end + c] - prefix[f.first + c] : 0;
      out[c] = (whole << 16) + channel(f.start + c) * (0x10000 - w) + channel(f.next + c) * w;
    }
  }
}

void column_sums_plain(const std::uint32_t* channels, const std::uint32_t* prefix, const ColumnLanes* columns,
                       std::size_t count, std::uint32_t* out) {
  column_sums_loop(prefix, columns, count, out, [channels](std::uint32_t i) { return channels[i]; });
}

void column_sums_of_bytes_plain(const std::uint8_t* row, const std::uint32_t* prefix, const ColumnLanes* columns,
                                std::size_t count, std::uint32_t* out) {
  column_sums_loop(prefix, columns, count, out, [row](std::uint32_t i) { return std::uint32_t{row[i]}; });
}

// Sums down the rows: rows[0] and rows[1] are the weighted pair, and the `whole` pointers from
// rows[2] on count in full. With a prefix array the results are also accumulated along the row,
// ready for combine_columns.
void row_sums_of_bytes_plain(const std::uint8_t* const* rows, std::size_t whole, std::uint32_t weight_pair,
                             std::size_t width, std::uint32_t* out, std::uint32_t* prefix) {
  // The weight comes split for the SSE2 multiply-add, w >> 1 in the low 16 bits and w & 1 in the
  // high ones: 0x4001 arrives as 0x00012000 and is joined again here.
  const std::uint32_t w = 2 * (weight_pair & 0xFFFF) + (weight_pair >> 16);
  for (std::size_t i = 0; i < 4 * width; ++i) {
    std::uint32_t sum = rows[0][i];
    for (std::size_t r = 0; r < whole; ++r) sum += rows[2 + r][i];
    // rows[0] is already in sum at full weight, so only the difference is weighted. The difference
    // may wrap below zero, which cancels modulo 2^32: bytes 200 and 100 with w = 0x4000 give (200
    // << 16) - 100 * 16384, which is 175 in 16.16.
    out[i] = (sum << 16) + (std::uint32_t{rows[1][i]} - rows[0][i]) * w;
    if (prefix) prefix[i + 4] = prefix[i] + out[i];
  }
}

// Weighted mean of two 16.16 sums, rounded down. The products need up to 48 bits, hence the 64-bit
// arithmetic. The result lies between the two inputs, so it always fits a lane again; w may run
// from 0 to 0x10000.
std::uint32_t combine_lane(std::uint32_t upper, std::uint32_t lower, std::uint64_t w) {
  return static_cast<std::uint32_t>((std::uint64_t{upper} * (0x10000 - w) + std::uint64_t{lower} * w) >> 16);
}

void combine_columns_plain(const std::uint32_t* sums, const std::uint32_t* prefix, const ColumnLanes* columns,
                           std::size_t count, std::uint32_t* out) {
  for (std::size_t j = 0; j < count; ++j, out += 4) {
    const ColumnLanes& f = columns[j];
    for (std::uint32_t c = 0; c < 4; ++c) {
      // The sums are already in 16.16, so the whole part is added unshifted. The running sums may
      // wrap, as one row of 255s does after 258 pixels, but the unsigned difference is still right
      // as long as the footprint's own sum fits 32 bits.
      const std::uint32_t whole = prefix ? prefix[f.end + c] - prefix[f.first + c] : 0;
      out[c] = combine_lane(sums[f.start + c], sums[f.next + c], f.weight) + whole;
    }
  }
}

// Does the work of combine_columns without a prefix array: `whole` lists `most` lane offsets for
// each column, and these sums are added one by one. No entry is skipped, so a column with fewer
// whole pixels must fill its spare places with offsets of lanes that hold 0.
void combine_near_columns_plain(const std::uint32_t* sums, const ColumnLanes* columns, const std::uint32_t* whole,
                                std::size_t most, std::size_t count, std::uint32_t* out) {
  for (std::size_t j = 0; j < count; ++j, out += 4, whole += most) {
    const ColumnLanes& f = columns[j];
    for (std::uint32_t c = 0; c < 4; ++c) {
      std::uint32_t v = combine_lane(sums[f.start + c], sums[f.next + c], f.weight);
      for (std::size_t i = 0; i < most; ++i) v += sums[whole[i] + c];
      out[c] = v;
    }
  }
}

void combine_plain(const std::uint32_t* upper, const std::uint32_t* lower, std::int32_t fraction, std::uint32_t* out,
                   std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    out[i] = combine_lane(upper[i], lower[i], static_cast<std::uint64_t>(fraction));
}

// Always inlined, so that the loop is compiled for the instruction set of its caller: the baseline
// in add_plain, AVX2 in add_avx2. A shared function out of line would have the baseline only.
[[gnu::always_inline]] inline void add_loop(std::uint32_t* sums, const std::uint32_t* whole, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) sums[i] += whole[i];
}

void add_plain(std::uint32_t* sums, const std::uint32_t* whole, std::size_t length) { add_loop(sums, whole, length); }

// The reciprocal is a fraction of 2^24 and has to be rounded up for exact means. For a count of 3
// that is 5592406: a sum of 765 gives 4278190590 >> 24 = 255, while 5592405 would give 254. The
// product must stay below 2^32.
std::uint32_t mean_of(std::uint32_t sum, std::uint32_t reciprocal) { return ((sum >> 16) * reciprocal) >> 24; }

void divide_plain(const std::uint32_t* sums, const std::uint32_t* reciprocals, std::uint32_t* out, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) out[i] = mean_of(sums[i], reciprocals[i]);
}

// Length counts lanes and must be a multiple of four, since each step reads a whole pixel. A
// 32-bit product shifted right by 24 leaves at most 255, so no channel spills into the next one's
// byte. The mask then clears the bits that the caller wants as 0.
void divide_to_pixels_plain(const std::uint32_t* sums, const std::uint32_t* reciprocals, std::uint8_t* out,
                            std::size_t length, std::uint32_t mask) {
  for (std::size_t i = 0; i < length; i += 4, out += 4) {
    std::uint32_t pixel = 0;
    for (std::size_t k = 0; k < 4; ++k) pixel |= mean_of(sums[i + k], reciprocals[i + k]) << (8 * k);
    pixel &= mask;
    std::memcpy(out, &pixel, 4);
  }
}

// The entries go by position, so their order must follow the fields of FilteredRowOps. The fifth
// and sixth have the same signature, and exchanging them would still compile; they differ only in
// the AVX2 table, where the sixth demands sums below 2^31.
constexpr FilteredRowOps plain_ops{prefix_of_bytes_plain,
                                   column_sums_plain,
                                   column_sums_of_bytes_plain,
                                   row_sums_of_bytes_plain,
                                   combine_columns_plain,
                                   combine_columns_plain,
                                   combine_near_columns_plain,
                                   combine_plain,
                                   add_plain,
                                   divide_plain,
                                   divide_to_pixels_plain};

#ifdef NURAX_X86_VECTORS

// Unaligned loads and stores, because a column's lanes can begin at any pixel. The SSE2 functions
// need no target attribute: SSE2 belongs to every x86-64 processor.
__m128i load4(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store4(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Four pixels a step: bytes to 32-bit lanes, one running sum per channel.
void prefix_of_bytes_sse2(const std::uint8_t* row, std::size_t width, std::uint32_t* prefix) {
  const __m128i zero = _mm_setzero_si128();
  // Starts from 0 without reading prefix[0] to prefix[3], unlike the plain loop. The two agree
  // only because the caller has put 0 there.
  __m128i running = zero;
  std::size_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    const __m128i pixels[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                               _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    // The sums within the step first, so that the running sum waits on one
    // addition a step.
    const __m128i s1 = _mm_add_epi32(pixels[0], pixels[1]);
    const __m128i s2 = _mm_add_epi32(s1, pixels[2]);
    const __m128i s3 = _mm_add_epi32(s2, pixels[3]);
    store4(prefix + 4 * x + 4, _mm_add_epi32(running, pixels[0]));
    store4(prefix + 4 * x + 8, _mm_add_epi32(running, s1));
    store4(prefix + 4 * x + 12, _mm_add_epi32(running, s2));
    running = _mm_add_epi32(running, s3);
    store4(prefix + 4 * x + 16, running);
  }
  // The last up to three pixels. The plain loop picks up the running sum from the four entries
  // stored just before, or from the caller's zeros when the row has fewer than four pixels.
  prefix_of_bytes_plain(row + 4 * x, width - x, prefix + 4 * x);
}

// A pixel's bytes in four 32-bit lanes.
__m128i byte_lanes(const std::uint8_t* p) {
  std::int32_t word;
  // Copies exactly four bytes, so the last pixel of a row is not read past, and the pointer needs
  // no alignment.
  std::memcpy(&word, p, 4);
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
}

// The four lanes of column a, or of columns a and b, from 32-bit channels
// or from the bytes of 4-byte pixels.
struct ChannelLanes {
  const std::uint32_t* channels;

  // The call with one offset serves the SSE2 loops and the one with two the AVX2 loops. Because
  // both types offer the pair, an AVX2 loop can pass the same object on to the SSE2 loop for its
  // tail.
  __m128i operator()(std::uint32_t a) const { return load4(channels + a); }
  [[gnu::target("avx2")]] __m256i operator()(std::uint32_t a, std::uint32_t b) const {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load4(channels + a)), load4(channels + b), 1);
  }
};

struct ByteLanes {
  const std::uint8_t* row;

  __m128i operator()(std::uint32_t a) const { return byte_lanes(row + a); }
  [[gnu::target("avx2")]] __m256i operator()(std::uint32_t a, std::uint32_t b) const {
    std::int32_t words[2];
    std::memcpy(&words[0], row + a, 4);
    std::memcpy(&words[1], row + b, 4);
    // The two pixels may lie far apart, so each is fetched by itself. Interleaving puts the bytes
    // of a first and those of b next, and widening leaves a in the lower half and b in the upper,
    // the order in which results are stored.
    return _mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(words[0]), _mm_cvtsi32_si128(words[1])));
  }
};

// c0 * (65536 - w) + c1 * w is (c0 << 16) + (c1 - c0) * w modulo 2^32,
// and (c1 - c0) * w one signed multiply-add of 2(c1 - c0) by w >> 1 and
// c1 - c0 by w & 1: every factor fits 16 bits and the sum 32.
__m128i weighted_difference(__m128i c0, __m128i c1, __m128i pair) {
  // The doubled difference must fit a signed 16-bit factor, so the two channels may differ by at
  // most 16383, and w must stay below 0x10000 for w >> 1 to fit. With c0 = 200, c1 = 100 and w =
  // 0x4001, the two products are -200 * 0x2000 and -100 * 1, together -1638500, which is -100 *
  // 16385.
  const __m128i d = _mm_sub_epi32(c1, c0);
  const __m128i pairs = _mm_or_si128(_mm_and_si128(_mm_add_epi32(d, d), _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(d, 16));
  return _mm_madd_epi16(pairs, pair);
}

template <class Channels>
void column_sums_loop_sse2(const std::uint32_t* prefix, const ColumnLanes* columns, std::size_t count,
                           std::uint32_t* out, Channels channels) {
  for (std::size_t j = 0; j < count; ++j, out += 4) {
    const ColumnLanes& f = columns[j];
    const __m128i c0 = channels(f.start);
    const __m128i product = weighted_difference(c0, channels(f.next), _mm_set1_epi32(static_cast<int>(f.weight_pair)));
    __m128i whole = c0;
    // Whole pixels join c0 before the shift, so one shift brings both to 16.16. This is the form
    // (c0 << 16) + (c1 - c0) * w with the whole sum added.
    if (prefix) whole = _mm_add_epi32(whole, _mm_sub_epi32(load4(prefix + f.end), load4(prefix + f.first)));
    store4(out, _mm_add_epi32(_mm_slli_epi32(whole, 16), product));
  }
}

void column_sums_sse2(const std::uint32_t* channels, const std::uint32_t* prefix, const ColumnLanes* columns,
                      std::size_t count, std::uint32_t* out) {
  column_sums_loop_sse2(prefix, columns, count, out, ChannelLanes{channels});
}

void column_sums_of_bytes_sse2(const std::uint8_t* row, const std::uint32_t* prefix, const ColumnLanes* columns,
                               std::size_t count, std::uint32_t* out) {
  column_sums_loop_sse2(prefix, columns, count, out, ByteLanes{row});
}

// The even lanes' 64-bit results' bits 16 to 47 beside the odd lanes'.
__m128i combine4(__m128i u, __m128i l, __m128i wu, __m128i wl) {
  // _mm_mul_epu32 multiplies lanes 0 and 2 only, so lanes 1 and 3 are shifted down for a second
  // round. The weights are not shifted with them: both lanes of each 64-bit half must hold the
  // same weight.
  const __m128i even = _mm_add_epi64(_mm_mul_epu32(u, wu), _mm_mul_epu32(l, wl));
  const __m128i odd = _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(u, 32), wu), _mm_mul_epu32(_mm_srli_epi64(l, 32), wl));
  const __m128i high = _mm_set_epi32(-1, 0, -1, 0);
  // The 64-bit sums stay below 2^48, so the even results shifted right by 16 leave their upper
  // lanes 0. The odd ones shifted left by 16 still carry their fraction bits in the lower lanes,
  // and the mask removes these before the two are joined.
  return _mm_or_si128(_mm_srli_epi64(even, 16), _mm_and_si128(_mm_slli_epi64(odd, 16), high));
}

void combine_sse2(const std::uint32_t* upper, const std::uint32_t* lower, std::int32_t fraction, std::uint32_t* out,
                  std::size_t length) {
  // At weight 0 the formula returns upper unchanged, so a copy gives the same result. lower is not
  // read here, though the plain form still reads it.
  if (fraction == 0) {
    std::copy_n(upper, length, out);
    return;
  }
  const __m128i wu = _mm_set1_epi32(0x10000 - fraction);
  const __m128i wl = _mm_set1_epi32(fraction);
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) store4(out + i, combine4(load4(upper + i), load4(lower + i), wu, wl));
  combine_plain(upper + i, lower + i, fraction, out + i, length - i);
}

// A pixel a step from lane `from` on; the running sums carried in a vector.
void row_sums_of_bytes_from(std::size_t from, const std::uint8_t* const* rows, std::size_t whole,
                            std::uint32_t weight_pair, std::size_t width, std::uint32_t* out, std::uint32_t* prefix) {
  // `from` must be a multiple of four. It lets this loop serve both as the whole SSE2 form, from
  // 0, and as the tail of the AVX2 form.
  const __m128i pair = _mm_set1_epi32(static_cast<int>(weight_pair));
  // Takes up the running sum at `from`, so the entries before it must be stored already; at 0
  // these are the caller's zeros.
  __m128i running = prefix ? load4(prefix + from) : _mm_setzero_si128();
  for (std::size_t i = from; i < 4 * width; i += 4) {
    const __m128i c0 = byte_lanes(rows[0] + i);
    __m128i sum = c0;
    for (std::size_t r = 0; r < whole; ++r) sum = _mm_add_epi32(sum, byte_lanes(rows[2 + r] + i));
    const __m128i v = _mm_add_epi32(_mm_slli_epi32(sum, 16), weighted_difference(c0, byte_lanes(rows[1] + i), pair));
    store4(out + i, v);
    if (prefix) {
      running = _mm_add_epi32(running, v);
      store4(prefix + i + 4, running);
    }
  }
}

void row_sums_of_bytes_sse2(const std::uint8_t* const* rows, std::size_t whole, std::uint32_t weight_pair,
                            std::size_t width, std::uint32_t* out, std::uint32_t* prefix) {
  row_sums_of_bytes_from(0, rows, whole, weight_pair, width, out, prefix);
}

void combine_columns_sse2(const std::uint32_t* sums, const std::uint32_t* prefix, const ColumnLanes* columns,
                          std::size_t count, std::uint32_t* out) {
  for (std::size_t j = 0; j < count; ++j, out += 4) {
    const ColumnLanes& f = columns[j];
    const __m128i w = _mm_set1_epi32(static_cast<int>(f.weight));
    // The weight changes with each column, so both weight vectors are built anew each time, unlike
    // in combine_sse2, where one pair serves the whole run.
    __m128i v = combine4(load4(sums + f.start), load4(sums + f.next), _mm_sub_epi32(_mm_set1_epi32(0x10000), w), w);
    if (prefix) v = _mm_add_epi32(v, _mm_sub_epi32(load4(prefix + f.end), load4(prefix + f.first)));
    store4(out, v);
  }
}

void combine_near_columns_sse2(const std::uint32_t* sums, const ColumnLanes* columns, const std::uint32_t* whole,
                               std::size_t most, std::size_t count, std::uint32_t* out) {
  for (std::size_t j = 0; j < count; ++j, out += 4, whole += most) {
    const ColumnLanes& f = columns[j];
    const __m128i w = _mm_set1_epi32(static_cast<int>(f.weight));
    __m128i v = combine4(load4(sums + f.start), load4(sums + f.next), _mm_sub_epi32(_mm_set1_epi32(0x10000), w), w);
    // Each offset brings in the four channels of one pixel in a single addition. The sums are in
    // 16.16 already and need no shift.
    for (std::size_t i = 0; i < most; ++i) v = _mm_add_epi32(v, load4(sums + whole[i]));
    store4(out, v);
  }
}

// The low 32 bits of each lane's product, shifted right by 24.
__m128i divide4(__m128i sums, __m128i reciprocals) {
  // Each 64-bit product is shifted as a whole, so bits above 32 would reach the result here, while
  // the plain and AVX2 forms drop them. The forms agree because the product is required to stay
  // below 2^32.
  const __m128i n = _mm_srli_epi32(sums, 16);
  const __m128i even = _mm_mul_epu32(n, reciprocals);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(n, 32), _mm_srli_epi64(reciprocals, 32));
  const __m128i low = _mm_set_epi32(0, -1, 0, -1);
  return _mm_or_si128(_mm_and_si128(_mm_srli_epi64(even, 24), low), _mm_slli_epi64(_mm_srli_epi64(odd, 24), 32));
}

void divide_sse2(const std::uint32_t* sums, const std::uint32_t* reciprocals, std::uint32_t* out, std::size_t length) {
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) store4(out + i, divide4(load4(sums + i), load4(reciprocals + i)));
  divide_plain(sums + i, reciprocals + i, out + i, length - i);
}

void divide_to_pixels_sse2(const std::uint32_t* sums, const std::uint32_t* reciprocals, std::uint8_t* out,
                           std::size_t length, std::uint32_t mask) {
  const __m128i keep = _mm_set1_epi32(static_cast<int>(mask));
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16, out += 16) {
    __m128i pixels[4];
    for (std::size_t k = 0; k < 4; ++k) pixels[k] = divide4(load4(sums + i + 4 * k), load4(reciprocals + i + 4 * k));
    // The packs saturate, but the means are at most 255, so they only narrow: 32 bits to 16, then
    // to 8, with the lanes kept in order. Sixteen lanes become the sixteen bytes of four pixels.
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(pixels[0], pixels[1]), _mm_packs_epi32(pixels[2], pixels[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(bytes, keep));
  }
  divide_to_pixels_plain(sums + i, reciprocals + i, out, length - i, mask);
}

// add_plain stands here too, since code built for x86-64 may use SSE2 without asking. Both
// combine_columns slots share one function, whose 64-bit products take any 32-bit sums.
constexpr FilteredRowOps sse2_ops{prefix_of_bytes_sse2,
                                  column_sums_sse2,
                                  column_sums_of_bytes_sse2,
                                  row_sums_of_bytes_sse2,
                                  combine_columns_sse2,
                                  combine_columns_sse2,
                                  combine_near_columns_sse2,
                                  combine_sse2,
                                  add_plain,
                                  divide_sse2,
                                  divide_to_pixels_sse2};

// AVX2: the same arithmetic on eight lanes, two pixels a vector. Each form
// clears the vectors' upper halves before the SSE2 loop of its tail: SSE2
// code run while they hold values waits on them, here and in every caller.

[[gnu::target("avx2")]] inline __m256i load8(const std::uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] inline void store8(std::uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The target attribute allows AVX2 instructions in this function while the rest of the file is
// built for the baseline. Such functions may run only where cpu_has_avx2 is true, which the choice
// of table ensures.
[[gnu::target("avx2")]] void combine_avx2(const std::uint32_t* upper, const std::uint32_t* lower, std::int32_t fraction,
                                          std::uint32_t* out, std::size_t length) {
  if (fraction == 0) {
    std::copy_n(upper, length, out);
    return;
  }
  const __m256i wu = _mm256_set1_epi32(0x10000 - fraction);
  const __m256i wl = _mm256_set1_epi32(fraction);
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const __m256i u = load8(upper + i);
    const __m256i l = load8(lower + i);
    const __m256i even = _mm256_add_epi64(_mm256_mul_epu32(u, wu), _mm256_mul_epu32(l, wl));
    const __m256i odd = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(u, 32), wu),
                                         _mm256_mul_epu32(_mm256_srli_epi64(l, 32), wl));
    // The pattern 0xAA takes lanes 1, 3, 5 and 7 from the odd products. That drops the fraction
    // bits left in their lower lanes, so the mask of combine4 is not needed.
    store8(out + i, _mm256_blend_epi32(_mm256_srli_epi64(even, 16), _mm256_slli_epi64(odd, 16), 0xAA));
  }
  _mm256_zeroupper();
  // Up to seven lanes remain: the SSE2 form takes four of them if it can and passes the rest to
  // the plain loop.
  combine_sse2(upper + i, lower + i, fraction, out + i, length - i);
}

// (c1 - c0) * w modulo 2^32, with AVX2's 32-bit multiply.
[[gnu::target("avx2")]] inline __m256i weighted_difference8(__m256i c0, __m256i c1, __m256i weights) {
  // Takes the weight itself in each lane, not the split pair of the SSE2 form, and so has no
  // 16-bit limit on the difference.
  return _mm256_mullo_epi32(_mm256_sub_epi32(c1, c0), weights);
}

// a in the lower half's four lanes, b in the upper half's.
[[gnu::target("avx2")]] inline __m256i spread(std::uint32_t a, std::uint32_t b) {
  const __m128i both =
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
  // The interleaved vector starts with a, b; index 0 four times and index 1 four times give each
  // column's weight to all four of its channels.
  return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(both), _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
}

// Two columns a step, one in each 128-bit half.
template <class Pair>
[[gnu::target("avx2"), gnu::always_inline]] inline void column_sums_loop_avx2(const std::uint32_t* prefix,
                                                                              const ColumnLanes* columns,
                                                                              std::size_t count, std::uint32_t* out,
                                                                              Pair pair) {
  std::size_t j = 0;
  for (; j + 2 <= count; j += 2, out += 8) {
    const ColumnLanes& f = columns[j];
    const ColumnLanes& g = columns[j + 1];
    const __m256i c0 = pair(f.start, g.start);
    const __m256i product = weighted_difference8(c0, pair(f.next, g.next), spread(f.weight, g.weight));
    __m256i whole = c0;
    if (prefix) {
      // Prefix entries are 32-bit lanes even when the pixels are bytes, so they are read through
      // ChannelLanes whatever type `pair` has.
      const ChannelLanes sums{prefix};
      const __m256i end = sums(f.end, g.end);
      const __m256i first = sums(f.first, g.first);
      whole = _mm256_add_epi32(whole, _mm256_sub_epi32(end, first));
    }
    store8(out, _mm256_add_epi32(_mm256_slli_epi32(whole, 16), product));
  }
  _mm256_zeroupper();
  // At most one column is left over. out has moved along with the loop and already points at its
  // place.
  if (j < count) column_sums_loop_sse2(prefix, columns + j, count - j, out, pair);
}

[[gnu::target("avx2")]] void column_sums_avx2(const std::uint32_t* channels, const std::uint32_t* prefix,
                                              const ColumnLanes* columns, std::size_t count, std::uint32_t* out) {
  column_sums_loop_avx2(prefix, columns, count, out, ChannelLanes{channels});
}

[[gnu::target("avx2")]] void column_sums_of_bytes_avx2(const std::uint8_t* row, const std::uint32_t* prefix,
                                                       const ColumnLanes* columns, std::size_t count,
                                                       std::uint32_t* out) {
  column_sums_loop_avx2(prefix, columns, count, out, ByteLanes{row});
}

// The bytes of two 4-byte pixels in eight lanes.
[[gnu::target("avx2")]] inline __m256i byte_lanes8(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// The bytes of four 4-byte pixels in 16-bit lanes.
[[gnu::target("avx2")]] inline __m256i byte_words(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The loop of a count known at compile time where it is small (0, 1 or 2),
// else of -1, which takes the count as it comes: loop.template
// operator()<N>() for that N.
template <class Loop>
[[gnu::always_inline]] inline std::size_t with_small_count(std::size_t count, const Loop& loop) {
  // A count fixed at compile time turns the loop's inner loop over whole rows or pixels into zero,
  // one or two plain additions. Larger counts go to the -1 form, which must read the count at run
  // time.
  switch (count) {
    case 0:
      return loop.template operator()<0>();
    case 1:
      return loop.template operator()<1>();
    case 2:
      return loop.template operator()<2>();
    default:
      return loop.template operator()<-1>();
  }
}

// Without running sums, four pixels a step in 16-bit lanes, as the sums of
// bytes and the differences fit them: with s the sum of r0 and the whole
// rows and d = r1 - r0, a lane's low half is that of d * w and its high
// half s plus the high half of d * w. A signed 16-bit multiply gives that
// from w - 65536 for w >= 32768, when d is added back. Whole as below; the
// lanes done.
template <int Whole>
[[gnu::target("avx2"), gnu::always_inline]] inline std::size_t row_sums_words_avx2(
    const std::uint8_t* const* rows, std::size_t whole, std::uint32_t weight, std::size_t width, std::uint32_t* out) {
  const std::uint8_t* const r0 = rows[0];
  const std::uint8_t* const r1 = rows[1];
  // rows[2] and rows[3] are read only when Whole says that they exist, so the array needs no more
  // than 2 + whole pointers. In the -1 form both stay null and the loop goes through rows instead.
  const std::uint8_t* const w0 = Whole >= 1 ? rows[2] : nullptr;
  const std::uint8_t* const w1 = Whole >= 2 ? rows[3] : nullptr;
  const __m256i low_weight = _mm256_set1_epi16(static_cast<short>(weight));
  // A mask that adds d back when the weight, read as a signed 16-bit number, has turned negative.
  // With w = 0xC000 the multiply sees -16384: d = 100 gives a high half of -25, and adding 100
  // makes the 75 that 100 * 0.75 should be.
  const __m256i high_weight = _mm256_set1_epi16(static_cast<short>(weight >= 0x8000 ? -1 : 0));
  std::size_t i = 0;
  const std::size_t end = 4 * width / 16 * 16;
  for (; i < end; i += 16) {
    const __m256i c0 = byte_words(r0 + i);
    // Sixteen bits hold the sum of at most 257 rows of 255, the same bound that the 16.16 result
    // sets.
    __m256i sum = c0;
    if constexpr (Whole >= 1) sum = _mm256_add_epi16(sum, byte_words(w0 + i));
    if constexpr (Whole >= 2) sum = _mm256_add_epi16(sum, byte_words(w1 + i));
    if constexpr (Whole < 0) {
      for (std::size_t r = 0; r < whole; ++r) sum = _mm256_add_epi16(sum, byte_words(rows[2 + r] + i));
    }
    const __m256i d = _mm256_sub_epi16(byte_words(r1 + i), c0);
    const __m256i high =
        _mm256_add_epi16(_mm256_add_epi16(sum, _mm256_mulhi_epi16(d, low_weight)), _mm256_and_si256(d, high_weight));
    // Pixels 0 and 2 in the lower half, 1 and 3 in the upper, so that the
    // interleaving within halves gives them in order.
    const __m256i lows = _mm256_permute4x64_epi64(_mm256_mullo_epi16(d, low_weight), 0xD8);
    const __m256i highs = _mm256_permute4x64_epi64(high, 0xD8);
    store8(out + i, _mm256_unpacklo_epi16(lows, highs));
    store8(out + i + 8, _mm256_unpackhi_epi16(lows, highs));
  }
  return i;
}

// Two pixels a step, with Whole whole rows (or `whole` of them when Whole
// is -1); the row pointers are held apart from the stores.
template <int Whole>
[[gnu::target("avx2"), gnu::always_inline]] inline std::size_t row_sums_loop_avx2(const std::uint8_t* const* rows,
                                                                                  std::size_t whole,
                                                                                  std::uint32_t weight_pair,
                                                                                  std::size_t width, std::uint32_t* out,
                                                                                  std::uint32_t* prefix) {
  const std::uint8_t* const r0 = rows[0];
  const std::uint8_t* const r1 = rows[1];
  const std::uint8_t* const w0 = Whole >= 1 ? rows[2] : nullptr;
  const std::uint8_t* const w1 = Whole >= 2 ? rows[3] : nullptr;
  const std::uint32_t w = 2 * (weight_pair & 0xFFFF) + (weight_pair >> 16);
  const __m256i weights = _mm256_set1_epi32(static_cast<int>(w));
  __m128i running = _mm_setzero_si128();
  // Without a prefix array the 16-bit loop goes first and this one continues from where it
  // stopped. For 11 pixels, 44 lanes, it does 32; the loop below goes on to 40, and the caller's
  // SSE2 tail does the last pixel.
  std::size_t i = prefix ? 0 : row_sums_words_avx2<Whole>(rows, whole, w, width, out);
  // The bound taken once, so that each step compares i with it alone.
  const std::size_t end = 4 * width / 8 * 8;
  for (; i < end; i += 8) {
    const __m256i c0 = byte_lanes8(r0 + i);
    __m256i sum = c0;
    if constexpr (Whole >= 1) sum = _mm256_add_epi32(sum, byte_lanes8(w0 + i));
    if constexpr (Whole >= 2) sum = _mm256_add_epi32(sum, byte_lanes8(w1 + i));
    if constexpr (Whole < 0) {
      for (std::size_t r = 0; r < whole; ++r) sum = _mm256_add_epi32(sum, byte_lanes8(rows[2 + r] + i));
    }
    const __m256i v =
        _mm256_add_epi32(_mm256_slli_epi32(sum, 16), weighted_difference8(c0, byte_lanes8(r1 + i), weights));
    store8(out + i, v);
    if (prefix) {
      // Each pixel's running sum needs the one before it, so the two halves are added one after
      // the other: the lower half gives the sum after the first pixel, the upper half the sum
      // after the second.
      running = _mm_add_epi32(running, _mm256_castsi256_si128(v));
      store4(prefix + i + 4, running);
      running = _mm_add_epi32(running, _mm256_extracti128_si256(v, 1));
      store4(prefix + i + 8, running);
    }
  }
  return i;
}

[[gnu::target("avx2")]] void row_sums_of_bytes_avx2(const std::uint8_t* const* rows, std::size_t whole,
                                                    std::uint32_t weight_pair, std::size_t width, std::uint32_t* out,
                                                    std::uint32_t* prefix) {
  // The lambda carries the target attribute itself, because the always-inlined AVX2 loop can be
  // inlined only into code that is compiled for AVX2.
  const std::size_t i = with_small_count(
      whole, [&]<int Whole>() __attribute__((target("avx2"))) {
        return row_sums_loop_avx2<Whole>(rows, whole, weight_pair, width, out, prefix);
      });
  _mm256_zeroupper();
  // At most one pixel is left. The tail reloads its running sum from prefix + i, which the loop's
  // last store has filled.
  row_sums_of_bytes_from(i, rows, whole, weight_pair, width, out, prefix);
}

// Two columns a step; the 64-bit products as in combine_avx2.
[[gnu::target("avx2")]] void combine_columns_avx2(const std::uint32_t* sums, const std::uint32_t* prefix,
                                                  const ColumnLanes* columns, std::size_t count, std::uint32_t* out) {
  const ChannelLanes lanes{sums};
  // prefix may be null here. The object only holds the pointer, and it is read solely under the
  // test for prefix below.
  const ChannelLanes prefix_lanes{prefix};
  std::size_t j = 0;
  for (; j + 2 <= count; j += 2, out += 8) {
    const ColumnLanes& f = columns[j];
    const ColumnLanes& g = columns[j + 1];
    const __m256i u = lanes(f.start, g.start);
    const __m256i l = lanes(f.next, g.next);
    // Each half carries the weight of its own column, repeated over four lanes, so the same weight
    // vectors serve the even and the odd products.
    const __m256i wl = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(static_cast<int>(f.weight))),
                                               _mm_set1_epi32(static_cast<int>(g.weight)), 1);
    const __m256i wu = _mm256_sub_epi32(_mm256_set1_epi32(0x10000), wl);
    const __m256i even = _mm256_add_epi64(_mm256_mul_epu32(u, wu), _mm256_mul_epu32(l, wl));
    const __m256i odd = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(u, 32), wu),
                                         _mm256_mul_epu32(_mm256_srli_epi64(l, 32), wl));
    __m256i v = _mm256_blend_epi32(_mm256_srli_epi64(even, 16), _mm256_slli_epi64(odd, 16), 0xAA);
    if (prefix) v = _mm256_add_epi32(v, _mm256_sub_epi32(prefix_lanes(f.end, g.end), prefix_lanes(f.first, g.first)));
    store8(out, v);
  }
  _mm256_zeroupper();
  combine_columns_sse2(sums, prefix, columns + j, count - j, out);
}

// Two columns a step: with u and l below 2^31, (u * (65536 - w) + l * w) >>
// 16 is u + floor((l - u) * w / 65536), and with l - u = h * 65536 + low
// (h signed, low from 0 to 65535) that is u + h * w + ((low * w) >> 16), each
// term in 32 bits: the unsigned 16-bit high multiply gives the last in the
// low half of each lane and 0 in the high half, w's high half being 0.
[[gnu::target("avx2")]] void combine_narrow_columns_avx2(const std::uint32_t* sums, const std::uint32_t* prefix,
                                                         const ColumnLanes* columns, std::size_t count,
                                                         std::uint32_t* out) {
  const ChannelLanes lanes{sums};
  const ChannelLanes prefix_lanes{prefix};
  std::size_t j = 0;
  for (; j + 2 <= count; j += 2, out += 8) {
    const ColumnLanes& f = columns[j];
    const ColumnLanes& g = columns[j + 1];
    const __m256i u = lanes(f.start, g.start);
    // The difference is taken as a signed number, which is right only while both sums are below
    // 2^31. The weight must be below 0x10000, since the 16-bit multiply further down sees only its
    // low half.
    const __m256i d = _mm256_sub_epi32(lanes(f.next, g.next), u);
    const __m256i w = spread(f.weight, g.weight);
    // For u = 10, l = 3 and w = 0x8000, d is -7, which splits into h = -1 and low = 65529. The
    // terms 10 - 32768 + 32764 give 6, the same as (10 * 32768 + 3 * 32768) >> 16. The arithmetic
    // shift and the unsigned multiply together round down, as combine_lane does.
    __m256i v = _mm256_add_epi32(_mm256_add_epi32(u, _mm256_mullo_epi32(_mm256_srai_epi32(d, 16), w)),
                                 _mm256_mulhi_epu16(d, w));
    if (prefix) v = _mm256_add_epi32(v, _mm256_sub_epi32(prefix_lanes(f.end, g.end), prefix_lanes(f.first, g.first)));
    store8(out, v);
  }
  _mm256_zeroupper();
  combine_columns_sse2(sums, prefix, columns + j, count - j, out);
}

// The same arithmetic with the whole pixels added one by one, Most of them
// a footprint (or `most` when Most is -1): the columns done.
template <int Most>
[[gnu::target("avx2"), gnu::always_inline]] inline std::size_t combine_near_loop_avx2(
    const std::uint32_t* sums, const ColumnLanes* columns, const std::uint32_t* whole, std::size_t most,
    std::size_t count, std::uint32_t* out) {
  const ChannelLanes lanes{sums};
  // With Most known, m is a constant and the inner loop has a fixed length; with -1 it takes the
  // count passed in.
  const std::size_t m = Most >= 0 ? static_cast<std::size_t>(Most) : most;
  std::size_t j = 0;
  const std::size_t pairs = count / 2 * 2;
  for (; j < pairs; j += 2, out += 8, whole += 2 * m) {
    const ColumnLanes& f = columns[j];
    const ColumnLanes& g = columns[j + 1];
    const __m256i u = lanes(f.start, g.start);
    const __m256i d = _mm256_sub_epi32(lanes(f.next, g.next), u);
    const __m256i w = spread(f.weight, g.weight);
    __m256i v = _mm256_add_epi32(_mm256_add_epi32(u, _mm256_mullo_epi32(_mm256_srai_epi32(d, 16), w)),
                                 _mm256_mulhi_epu16(d, w));
    // The offsets of the first column come before those of the second, m each, so whole[i] and
    // whole[m + i] are a pair and every step moves `whole` on by 2 * m.
    for (std::size_t i = 0; i < m; ++i) v = _mm256_add_epi32(v, lanes(whole[i], whole[m + i]));
    store8(out, v);
  }
  return j;
}

[[gnu::target("avx2")]] void combine_near_columns_avx2(const std::uint32_t* sums, const ColumnLanes* columns,
                                                       const std::uint32_t* whole, std::size_t most, std::size_t count,
                                                       std::uint32_t* out) {
  const std::size_t j = with_small_count(
      most, [&]<int Most>() __attribute__((target("avx2"))) {
        return combine_near_loop_avx2<Most>(sums, columns, whole, most, count, out);
      });
  _mm256_zeroupper();
  // The loop advanced its own copies of out and whole, so both are moved on here by the j columns
  // done: four lanes of output and `most` offsets for each.
  combine_near_columns_sse2(sums, columns + j, whole + j * most, most, count - j, out + 4 * j);
}

[[gnu::target("avx2")]] void add_avx2(std::uint32_t* sums, const std::uint32_t* whole, std::size_t length) {
  add_loop(sums, whole, length);
}

[[gnu::target("avx2")]] inline __m256i divide8(__m256i sums, __m256i reciprocals) {
  // The multiply keeps the low 32 bits of each product, as the plain form does, so the shift by 24
  // leaves a value of at most 255.
  return _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(sums, 16), reciprocals), 24);
}

[[gnu::target("avx2")]] void divide_avx2(const std::uint32_t* sums, const std::uint32_t* reciprocals,
                                         std::uint32_t* out, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) store8(out + i, divide8(load8(sums + i), load8(reciprocals + i)));
  _mm256_zeroupper();
  divide_sse2(sums + i, reciprocals + i, out + i, length - i);
}

// Eight pixels a step: the packs work within 128-bit halves and leave the
// pixels in the order 0 2 4 6 1 3 5 7, which one permutation mends.
[[gnu::target("avx2")]] void divide_to_pixels_avx2(const std::uint32_t* sums, const std::uint32_t* reciprocals,
                                                   std::uint8_t* out, std::size_t length, std::uint32_t mask) {
  const __m256i keep = _mm256_set1_epi32(static_cast<int>(mask));
  // Entry k names the place from which output pixel k is taken: pixel 1 lies in place 4, pixel 2
  // in place 1. Each pixel is one 32-bit lane by then, so its four bytes move together.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32, out += 32) {
    __m256i pairs[4];
    for (std::size_t k = 0; k < 4; ++k) pairs[k] = divide8(load8(sums + i + 8 * k), load8(reciprocals + i + 8 * k));
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(pairs[0], pairs[1]), _mm256_packs_epi32(pairs[2], pairs[3]));
    const __m256i pixels = _mm256_permutevar8x32_epi32(bytes, order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_and_si256(pixels, keep));
  }
  _mm256_zeroupper();
  divide_to_pixels_sse2(sums + i, reciprocals + i, out, length - i, mask);
}

// The byte prefix keeps its SSE2 form, which every AVX2 processor also runs. The two
// combine_columns slots differ here: the first takes any 32-bit sums, the second only sums below
// 2^31, so a caller has to know its largest sum before choosing the second.
constexpr FilteredRowOps avx2_ops{prefix_of_bytes_sse2,
                                  column_sums_avx2,
                                  column_sums_of_bytes_avx2,
                                  row_sums_of_bytes_avx2,
                                  combine_columns_avx2,
                                  combine_narrow_columns_avx2,
                                  combine_near_columns_avx2,
                                  combine_avx2,
                                  add_avx2,
                                  divide_avx2,
                                  divide_to_pixels_avx2};

#endif

#ifdef NURAX_X86_VECTORS
constexpr VectorFormTables<FilteredRowOps> filtered_forms{&plain_ops, &sse2_ops, &avx2_ops};
#else
// The null tables are not dereferenced: in such a build the widest form is plain.
constexpr VectorFormTables<FilteredRowOps> filtered_forms{&plain_ops, nullptr, nullptr};
#endif

}  // namespace

// The pointers lead to constant tables that last for the whole program, so the caller owns nothing
// but the vector.
std::vector<const FilteredRowOps*> filtered_row_ops_available() { return filtered_forms.available(); }

// Asks for the widest form at each call and returns a reference to a constant table, which a
// caller can keep for a whole operation.
const FilteredRowOps& filtered_row_ops() { return filtered_forms.widest(); }

}  // namespace nurax::g
