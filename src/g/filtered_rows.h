// The unkeyed filtered resampling worked axis by axis: every source row is
// summed once over each destination column's footprint, then each
// destination row combines the sums of its footprint's rows; or, shrinking
// rows of 4-byte pixels, each destination row's source rows are summed per
// column first. Either way the sums equal the sample-by-sample collector's
// bit for bit (see scale_by_row_sums).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "g/color_collector.h"
#include "g/filtered_row_ops.h"
#include "g/pixel_types.h"

namespace nurax::g {

// A destination column's (row's) footprint along one axis: the pixel of its
// interpolated start, that pixel's +1 neighbour under the edge rule, the
// neighbour's 16-bit weight, then the whole pixels first..last after it.
struct Footprint {
  std::int32_t start = 0;
  std::int32_t next = 0;
  std::int32_t fraction = 0;
  std::int32_t first = 0;
  std::int32_t last = -1;

  // The start is sampled also when the footprint is empty (last < first - 1
  // for destinations far larger than the source).
  std::int32_t samples() const { return last >= first ? last - first + 2 : 1; }
};

// The largest number of samples a mean may have here: sums of up to 256
// 8-bit samples in 16.16 fit 32 bits, and so does each mean's product below.
inline constexpr std::int32_t max_row_samples = 256;

// ceil(2^24 / count): (n * it) >> 24 equals n / count for every n from 0 to
// 255 * count and count from 1 to max_row_samples, all in 32 bits (proved
// exhaustively by the tests).
inline constexpr std::array<std::uint32_t, max_row_samples + 1> mean_reciprocals = [] {
  std::array<std::uint32_t, max_row_samples + 1> table{};
  for (std::uint32_t count = 1; count <= max_row_samples; ++count) table[count] = ((1u << 24) + count - 1) / count;
  return table;
}();

inline std::uint32_t divide_by_samples(std::uint32_t n, std::int32_t count) {
  return (n * mean_reciprocals[static_cast<std::size_t>(count)]) >> 24;
}

// Sums of source rows over the column footprints, four 32-bit lanes a
// column. Pixels of 4 bytes keep byte k in lane k; the others their
// channels in the order red, green, blue, alpha (0 where absent).
inline constexpr std::size_t lanes = 4;

template <class Fmt>
inline constexpr bool lanes_are_bytes = Fmt::bytes == 4;

inline std::uint32_t lane_index(std::int32_t x) { return static_cast<std::uint32_t>(x) * lanes; }

inline ColumnLanes column_lanes(const Footprint& f) {
  const auto w = static_cast<std::uint32_t>(f.fraction);
  return {lane_index(f.start), lane_index(f.next), lane_index(f.first), lane_index(std::max(f.last + 1, f.first)), w,
          weight_pair(w)};
}

// The channels of every pixel of a source row, and their running sums
// (prefix[x] sums pixels 0 to x - 1), so that a footprint's whole pixels
// cost one subtraction whatever their number. Pixels of 4 bytes are read
// where they are, and their sums made only when a footprint has whole
// pixels.
template <class Fmt>
class RowChannels {
 public:
  RowChannels(std::int32_t width, const std::vector<Footprint>& columns, const FilteredRowOps& ops)
      : ops_(ops), width_(static_cast<std::size_t>(width)) {
    bool whole = false;
    columns_.reserve(columns.size());
    for (const Footprint& f : columns) {
      columns_.push_back(column_lanes(f));
      whole = whole || f.last >= f.first;
    }
    if (!lanes_are_bytes<Fmt>) channels_.resize(width_ * lanes);
    if (whole || !lanes_are_bytes<Fmt>) prefix_.resize((width_ + 1) * lanes);
  }

  // One source row summed over every column footprint, channel by channel
  // in 16.16: the interpolated start, start * (1 - w) + next * w, plus the
  // whole pixels: the sum of the samples of that row the collector takes.
  void sum(const std::uint8_t* row, std::uint32_t* out) {
    std::uint32_t* prefix = prefix_.empty() ? nullptr : prefix_.data();
    if constexpr (lanes_are_bytes<Fmt>) {
      if (prefix) ops_.prefix_of_bytes(row, width_, prefix);
      ops_.column_sums_of_bytes(row, prefix, columns_.data(), columns_.size(), out);
    } else {
      std::uint32_t* channels = channels_.data();
      std::uint32_t running[lanes] = {};
      for (std::size_t x = 0; x < width_; ++x, channels += lanes, prefix += lanes) {
        const std::uint32_t v = load_pixel<Fmt>(row + x * Fmt::bytes);
        for (std::size_t c = 0; c < lanes; ++c) {
          channels[c] = (v >> channels_of<Fmt>[c].shift) & channels_of<Fmt>[c].max();
          running[c] += channels[c];
          prefix[lanes + c] = running[c];
        }
      }
      ops_.column_sums(channels_.data(), prefix_.data(), columns_.data(), columns_.size(), out);
    }
  }

 private:
  const FilteredRowOps& ops_;
  std::size_t width_;
  std::vector<ColumnLanes> columns_;
  std::vector<std::uint32_t> channels_;
  std::vector<std::uint32_t> prefix_;
};

// The sums of the few source rows used last: consecutive destination rows
// share their boundary rows.
class RowSumCache {
 public:
  explicit RowSumCache(std::size_t length) {
    for (Slot& slot : slots_) slot.sums.resize(length);
  }

  template <class Fill>
  const std::uint32_t* get(std::int32_t row, const Fill& fill) {
    Slot* oldest = &slots_[0];
    for (Slot& slot : slots_) {
      if (slot.row == row) {
        slot.used = ++clock_;
        return slot.sums.data();
      }
      if (slot.used < oldest->used) oldest = &slot;
    }
    oldest->row = row;
    oldest->used = ++clock_;
    fill(row, oldest->sums.data());
    return oldest->sums.data();
  }

 private:
  struct Slot {
    std::int32_t row = -1;
    std::uint64_t used = 0;
    std::vector<std::uint32_t> sums;
  };
  std::array<Slot, 4> slots_;
  std::uint64_t clock_ = 0;
};

// Destination rows from their footprints' 16.16 sums, four lanes a
// column: each lane's mean by the reciprocal of its footprint's samples,
// made once for each number of samples a row's footprint has.
template <class Fmt>
class MeanRows {
 public:
  MeanRows(const std::vector<Footprint>& columns, const FilteredRowOps& ops)
      : ops_(ops), columns_(columns), reciprocals_(max_row_samples + 1) {}

  void write(const std::uint32_t* sums, const Footprint& row, std::uint8_t* dst) {
    const std::size_t length = columns_.size() * lanes;
    std::vector<std::uint32_t>& reciprocals = reciprocals_[static_cast<std::size_t>(row.samples())];
    if (reciprocals.empty()) {
      reciprocals.resize(length);
      for (std::size_t j = 0; j < columns_.size(); ++j) {
        const auto count = static_cast<std::size_t>(columns_[j].samples() * row.samples());
        std::fill_n(reciprocals.begin() + static_cast<std::ptrdiff_t>(j * lanes), lanes, mean_reciprocals[count]);
      }
    }
    if constexpr (lanes_are_bytes<Fmt>) {
      ops_.divide_to_pixels(sums, reciprocals.data(), dst, length, has_alpha<Fmt> ? 0xFFFFFFFFu : 0x00FFFFFFu);
    } else {
      means_.resize(length);
      ops_.divide(sums, reciprocals.data(), means_.data(), length);
      const std::uint32_t* mean = means_.data();
      for (std::size_t j = 0; j < columns_.size(); ++j, mean += lanes, dst += Fmt::bytes) {
        std::uint32_t pixel = 0;
        for (std::size_t c = 0; c < lanes; ++c) {
          pixel |= (mean[c] & channels_of<Fmt>[c].max()) << channels_of<Fmt>[c].shift;
        }
        store_pixel<Fmt>(dst, pixel);
      }
    }
  }

 private:
  const FilteredRowOps& ops_;
  const std::vector<Footprint>& columns_;
  std::vector<std::vector<std::uint32_t>> reciprocals_;
  std::vector<std::uint32_t> means_;
};

// Every footprint (columns x rows) has at most max_row_samples samples.
//
// Each source row summed over the columns first. The footprint's
// interpolated start row: the collector's bilinear sample floors (U * (1 -
// w) + L * w) per start column and adds the linear samples of the whole
// columns exactly; the whole columns' terms are whole 16.16 values, so
// flooring once over the row sums (`combine`) gives the same total.
template <class Fmt>
void scale_by_row_sums(std::uint8_t* dst, std::int32_t dst_pitch, const std::uint8_t* src, std::int32_t src_pitch,
                       std::int32_t src_width, const std::vector<Footprint>& columns,
                       const std::vector<Footprint>& rows, const FilteredRowOps& ops) {
  const std::size_t length = columns.size() * lanes;
  RowSumCache cache(length);
  RowChannels<Fmt> channels(src_width, columns, ops);
  const auto fill = [&](std::int32_t r, std::uint32_t* out) { channels.sum(src + std::ptrdiff_t{r} * src_pitch, out); };
  std::vector<std::uint32_t> sums(length);
  MeanRows<Fmt> means(columns, ops);
  for (const Footprint& row : rows) {
    const std::uint32_t* upper = cache.get(row.start, fill);
    const std::uint32_t* lower = cache.get(row.next, fill);
    ops.combine(upper, lower, row.fraction, sums.data(), length);
    for (std::int32_t r = row.first; r <= row.last; ++r) ops.add(sums.data(), cache.get(r, fill), length);
    means.write(sums.data(), row, dst);
    dst += dst_pitch;
  }
}

// Footprints of up to this many whole pixels have their sums added one by
// one rather than taken from running sums over the row.
inline constexpr std::int32_t most_near_whole = 3;

// Each destination row's source rows summed per source column first, then
// over the columns (4-byte pixels): the same total, as every term of the
// vertical sums is exact and the horizontal pass floors once as `combine`
// does.
template <class Fmt>
void scale_by_column_sums(std::uint8_t* dst, std::int32_t dst_pitch, const std::uint8_t* src, std::int32_t src_pitch,
                          std::int32_t src_width, const std::vector<Footprint>& columns,
                          const std::vector<Footprint>& rows, const FilteredRowOps& ops) {
  const auto width = static_cast<std::size_t>(src_width);
  std::vector<ColumnLanes> column_lanes_of;
  std::int32_t most_whole = 0;
  for (const Footprint& f : columns) {
    column_lanes_of.push_back(column_lanes(f));
    most_whole = std::max(most_whole, f.last - f.first + 1);
  }
  // Each vertical sum is at most 255 * 65536 per sample: below 2^31 for
  // up to 128 samples.
  std::int32_t most_rows = 0;
  for (const Footprint& f : rows) most_rows = std::max(most_rows, f.samples());
  const bool near = most_rows <= 128 && most_whole <= most_near_whole;
  // Near footprints name each whole pixel, padded with the pixel of 0s
  // after the row's.
  std::vector<std::uint32_t> near_whole;
  if (near) {
    for (const Footprint& f : columns) {
      for (std::int32_t i = 0; i < most_whole; ++i) {
        near_whole.push_back(f.first + i <= f.last ? lane_index(f.first + i) : lane_index(src_width));
      }
    }
  }
  std::vector<std::uint32_t> vertical((width + 1) * lanes);
  std::vector<std::uint32_t> prefix(most_whole > 0 && !near ? (width + 1) * lanes : 0);
  std::vector<std::uint32_t> sums(columns.size() * lanes);
  std::vector<const std::uint8_t*> source_rows;
  MeanRows<Fmt> means(columns, ops);
  const auto source_row = [&](std::int32_t r) { return src + std::ptrdiff_t{r} * src_pitch; };
  for (const Footprint& row : rows) {
    source_rows.assign({source_row(row.start), source_row(row.next)});
    for (std::int32_t r = row.first; r <= row.last; ++r) source_rows.push_back(source_row(r));
    const auto w = static_cast<std::uint32_t>(row.fraction);
    std::uint32_t* whole = prefix.empty() ? nullptr : prefix.data();
    ops.row_sums_of_bytes(source_rows.data(), source_rows.size() - 2, weight_pair(w), width, vertical.data(), whole);
    if (near) {
      ops.combine_near_columns(vertical.data(), column_lanes_of.data(), near_whole.data(),
                               static_cast<std::size_t>(most_whole), column_lanes_of.size(), sums.data());
    } else {
      const auto combine = row.samples() <= 128 ? ops.combine_narrow_columns : ops.combine_columns;
      combine(vertical.data(), whole, column_lanes_of.data(), column_lanes_of.size(), sums.data());
    }
    means.write(sums.data(), row, dst);
    dst += dst_pitch;
  }
}

template <class Fmt>
void scale_filtered_rows(std::uint8_t* dst, std::int32_t dst_pitch, const std::uint8_t* src, std::int32_t src_pitch,
                         std::int32_t src_width, std::int32_t src_height, const std::vector<Footprint>& columns,
                         const std::vector<Footprint>& rows) {
  const FilteredRowOps& ops = filtered_row_ops();
  // Summing per column first costs a pass over the source's width per
  // destination row, rather than over the destination's per source row.
  if constexpr (lanes_are_bytes<Fmt>) {
    if (rows.size() < static_cast<std::size_t>(src_height)) {
      scale_by_column_sums<Fmt>(dst, dst_pitch, src, src_pitch, src_width, columns, rows, ops);
      return;
    }
  }
  scale_by_row_sums<Fmt>(dst, dst_pitch, src, src_pitch, src_width, columns, rows, ops);
}

}  // namespace nurax::g
