// The unkeyed filtered resampling worked axis by axis: every source row is
// summed once over each destination column's footprint, then each
// destination row combines the sums of its footprint's rows. The sums equal
// the sample-by-sample collector's bit for bit (see combine_rows).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "g/color_collector.h"
#include "g/pixel_types.h"

// Where the processor has wider vectors the kernel also runs on them
// (chosen at load time); integer arithmetic gives the same bits either way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define NURAX_G_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define NURAX_G_WIDE_VECTORS
#endif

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

template <class Fmt>
inline constexpr std::size_t channel_count = has_alpha<Fmt> ? 4 : 3;

// Channel c of a pixel; 0 for an absent alpha.
template <class Fmt>
std::uint32_t channel_of(std::uint32_t pixel, std::size_t c) {
  return (pixel >> channels_of<Fmt>[c].shift) & channels_of<Fmt>[c].max();
}

// Sums of source rows over the column footprints, four 32-bit lanes a
// column (the fourth 0 for formats without alpha).
inline constexpr std::size_t lanes = 4;

// The channels of every pixel of a source row, and their running sums
// (prefix[x] sums pixels 0 to x - 1), so that a footprint's whole pixels
// cost one subtraction whatever their number.
template <class Fmt>
class RowChannels {
 public:
  explicit RowChannels(std::int32_t width)
      : channels_(static_cast<std::size_t>(width) * lanes), prefix_((static_cast<std::size_t>(width) + 1) * lanes) {}

  // One source row summed over every column footprint, channel by channel
  // in 16.16: the interpolated start, start * (1 - w) + next * w, plus the
  // whole pixels: the sum of the samples of that row the collector takes.
  void sum(const std::uint8_t* row, const std::vector<Footprint>& columns, std::uint32_t* out) {
    const std::size_t width = channels_.size() / lanes;
    std::uint32_t* channels = channels_.data();
    std::uint32_t* prefix = prefix_.data();
    std::uint32_t running[lanes] = {};
    for (std::size_t x = 0; x < width; ++x, channels += lanes, prefix += lanes) {
      const std::uint32_t v = load_pixel<Fmt>(row + x * Fmt::bytes);
      for (std::size_t c = 0; c < lanes; ++c) {
        channels[c] = channel_of<Fmt>(v, c);
        running[c] += channels[c];
        prefix[lanes + c] = running[c];
      }
    }
    for (const Footprint& f : columns) {
      const std::uint32_t* c0 = &channels_[lane_index(f.start)];
      const std::uint32_t* c1 = &channels_[lane_index(f.next)];
      const std::uint32_t* p0 = &prefix_[lane_index(f.first)];
      const std::uint32_t* p1 = &prefix_[lane_index(std::max(f.last + 1, f.first))];
      const auto w = static_cast<std::uint32_t>(f.fraction);
      for (std::size_t c = 0; c < lanes; ++c) out[c] = ((p1[c] - p0[c]) << 16) + c0[c] * (0x10000 - w) + c1[c] * w;
      out += lanes;
    }
  }

 private:
  static std::size_t lane_index(std::int32_t x) { return static_cast<std::size_t>(x) * lanes; }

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

// The footprint's interpolated start row: the collector's bilinear sample
// floors (U * (1 - w) + L * w) per start column and adds the linear samples
// of the whole columns exactly; the whole columns' terms are whole 16.16
// values, so flooring once over the row sums gives the same total.
inline void combine_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::int32_t fraction,
                         std::uint32_t* out, std::size_t length) {
  const auto w = static_cast<std::uint64_t>(fraction);
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = static_cast<std::uint32_t>((std::uint64_t{upper[i]} * (0x10000 - w) + std::uint64_t{lower[i]} * w) >> 16);
  }
}

// Every footprint (columns x rows) has at most max_row_samples samples.
template <class Fmt>
NURAX_G_WIDE_VECTORS void scale_filtered_rows(std::uint8_t* dst, std::int32_t dst_pitch, const std::uint8_t* src,
                                              std::int32_t src_pitch, std::int32_t src_width,
                                              const std::vector<Footprint>& columns,
                                              const std::vector<Footprint>& rows) {
  constexpr std::size_t n = channel_count<Fmt>;
  const std::size_t length = columns.size() * lanes;
  RowSumCache cache(length);
  RowChannels<Fmt> channels(src_width);
  const auto fill = [&](std::int32_t r, std::uint32_t* out) {
    channels.sum(src + std::ptrdiff_t{r} * src_pitch, columns, out);
  };
  std::vector<std::uint32_t> sums(length);
  for (const Footprint& row : rows) {
    const std::uint32_t* upper = cache.get(row.start, fill);
    const std::uint32_t* lower = cache.get(row.next, fill);
    combine_rows(upper, lower, row.fraction, sums.data(), length);
    for (std::int32_t r = row.first; r <= row.last; ++r) {
      const std::uint32_t* whole = cache.get(r, fill);
      for (std::size_t i = 0; i < length; ++i) sums[i] += whole[i];
    }
    const std::uint32_t* sum = sums.data();
    std::uint8_t* out = dst;
    for (const Footprint& column : columns) {
      const std::int32_t count = column.samples() * row.samples();
      std::uint32_t pixel = 0;
      for (std::size_t c = 0; c < n; ++c) {
        const Channel ch = channels_of<Fmt>[c];
        pixel |= (divide_by_samples(sum[c] >> 16, count) & ch.max()) << ch.shift;
      }
      store_pixel<Fmt>(out, pixel);
      sum += lanes;
      out += Fmt::bytes;
    }
    dst += dst_pitch;
  }
}

}  // namespace nurax::g
