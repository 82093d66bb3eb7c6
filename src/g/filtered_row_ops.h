// The lane-wise loops of the axis-by-axis filtered resampling (see
// filtered_rows.h): four 32-bit lanes a destination pixel, one per channel.
// Each loop has a plain form and forms on wider vectors where the processor
// has them; all give the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nurax::g {

// A column footprint in lane offsets (pixel index * 4, which is also the
// byte offset of a 4-byte pixel): the start pixel, its +1 neighbour and the
// whole pixels' prefix sums at first and after last; then the neighbour's
// weight w, and w split for a signed 16-bit multiply-add: (w >> 1) in the
// low half, (w & 1) in the high half.
struct ColumnLanes {
  std::uint32_t start;
  std::uint32_t next;
  std::uint32_t first;
  std::uint32_t end;
  std::uint32_t weight;
  std::uint32_t weight_pair;
};

// The pair of a weight from 0 to 65535.
constexpr std::uint32_t weight_pair(std::uint32_t w) { return (w >> 1) | (w & 1) << 16; }

struct FilteredRowOps {
  // The running sums of the bytes of a row of 4-byte pixels, byte k of
  // pixel x in lane 4x + k: prefix[4(x + 1) + k] sums byte k of pixels 0 to
  // x; prefix[0..3] is left as it is (0).
  void (*prefix_of_bytes)(const std::uint8_t* row, std::size_t width, std::uint32_t* prefix);
  // Per column, the row's sum over the footprint in 16.16: ((prefix[end] -
  // prefix[first]) << 16) + c[start] * (65536 - w) + c[next] * w, lane by
  // lane, four lanes a column into out; c is `channels`, or the bytes of
  // `row` in the form below. A null prefix stands for footprints without
  // whole pixels.
  void (*column_sums)(const std::uint32_t* channels, const std::uint32_t* prefix, const ColumnLanes* columns,
                      std::size_t count, std::uint32_t* out);
  void (*column_sums_of_bytes)(const std::uint8_t* row, const std::uint32_t* prefix, const ColumnLanes* columns,
                               std::size_t count, std::uint32_t* out);
  // The other order, for 4-byte pixels: the footprint's rows first, per
  // source column, `rows` being the start row, its +1 neighbour and `whole`
  // whole rows. out[4x + k] = ((r0 + the whole rows' bytes) << 16) + (r1 -
  // r0) * w, with r0, r1 byte k of pixel x in the first two rows and w the
  // weight whose pair is given; and out's running sums into prefix as in
  // prefix_of_bytes unless it is null.
  void (*row_sums_of_bytes)(const std::uint8_t* const* rows, std::size_t whole, std::uint32_t weight_pair,
                            std::size_t width, std::uint32_t* out, std::uint32_t* prefix);
  // Then per column: out = ((sums[start] * (65536 - w) + sums[next] * w)
  // >> 16) + prefix[end] - prefix[first], lane by lane (prefix null: 0).
  void (*combine_columns)(const std::uint32_t* sums, const std::uint32_t* prefix, const ColumnLanes* columns,
                          std::size_t count, std::uint32_t* out);
  // The same where every sum is below 2^31, so that the difference of two
  // fits a signed word and 32-bit products suffice.
  void (*combine_narrow_columns)(const std::uint32_t* sums, const std::uint32_t* prefix, const ColumnLanes* columns,
                                 std::size_t count, std::uint32_t* out);
  // The same again without running sums, for footprints of at most `most`
  // whole pixels: their sums are added one by one, from the lane offsets
  // whole[most * j] to whole[most * j + most - 1] of column j (footprints
  // of fewer point the rest at four lanes of 0). Every sum below 2^31.
  void (*combine_near_columns)(const std::uint32_t* sums, const ColumnLanes* columns, const std::uint32_t* whole,
                               std::size_t most, std::size_t count, std::uint32_t* out);
  // out[i] = (upper[i] * (65536 - fraction) + lower[i] * fraction) >> 16,
  // exactly, for fraction from 0 to 65535.
  void (*combine)(const std::uint32_t* upper, const std::uint32_t* lower, std::int32_t fraction, std::uint32_t* out,
                  std::size_t length);
  // sums[i] += whole[i].
  void (*add)(std::uint32_t* sums, const std::uint32_t* whole, std::size_t length);
  // out[i] = ((sums[i] >> 16) * reciprocals[i]) >> 24, a product below
  // 2^32 and a result below 256.
  void (*divide)(const std::uint32_t* sums, const std::uint32_t* reciprocals, std::uint32_t* out, std::size_t length);
  // The same as 4-byte pixels, lane 4j + k in byte k of pixel j, each pixel
  // then and-ed with `mask`; length is a multiple of 4.
  void (*divide_to_pixels)(const std::uint32_t* sums, const std::uint32_t* reciprocals, std::uint8_t* out,
                           std::size_t length, std::uint32_t mask);
};

// The forms this processor runs, widest first; the last is the plain one.
std::vector<const FilteredRowOps*> filtered_row_ops_available();

// The widest form this processor runs.
const FilteredRowOps& filtered_row_ops();

}  // namespace nurax::g
