// The row loops of the filtered stretch (see memory_image_stretch.cpp): the
// source rows that meet a destination row summed column by column in 16-bit
// channels, then each destination pixel's columns weighted and summed in
// 32-bit channels. Each loop has a plain form and forms on wider vectors
// where the processor has them; all give the same bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lark {

// The weights of two neighbouring source columns, each repeated over the
// four channels of its column (up to 257).
using StretchPairWeights = std::array<std::uint16_t, 8>;

// The horizontal pass's pairs of columns: pair i reads columns lanes[i] / 4
// and lanes[i] / 4 + 1 of a row of column sums (lanes[i] is the first one's
// offset there) by weights[i]. Pixel j's pairs are ends[j - 1] (0 for the
// first pixel) to ends[j] - 1.
struct StretchColumns {
  const std::uint32_t* lanes;
  const StretchPairWeights* weights;
  const std::uint32_t* ends;
};

struct StretchRowOps {
  // sums[4n + c] = wa * (byte c of a[n]) + wb * (byte c of b[n]), plus what
  // sums[4n + c] holds unless `first`, for n < width, modulo 2^16 (the
  // callers' weights keep every sum below 2^16).
  void (*sum_rows)(const std::uint32_t* a, std::uint16_t wa, const std::uint32_t* b, std::uint16_t wb,
                   std::size_t width, std::uint16_t* sums, bool first);
  // Pixel j of `width`, over channels c: s = the sum over its pairs of
  // weights[c] * sums[lane + c] + weights[4 + c] * sums[lane + 4 + c]
  // modulo 2^32, and byte c of the pixel is bits 16 to 23 of s.
  void (*filter_columns)(const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                         std::uint32_t* pixels);
  // The same where pixel j has pair j alone (ends is not read).
  void (*filter_pairs)(const std::uint16_t* sums, const StretchColumns& columns, std::size_t width,
                       std::uint32_t* pixels);
};

// The forms this processor runs, widest first; the last is the plain one.
std::vector<const StretchRowOps*> StretchRowOpsAvailable();

// The widest form this processor runs.
const StretchRowOps& StretchRowOpsToUse();

}  // namespace Lark
