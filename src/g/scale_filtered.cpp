/*
 * Scales an image by giving each destination pixel the mean of samples over its footprint in the
 * source. Whole-number shrinking is dealt with first by block means; other sizes turn each axis
 * into a list of footprints. The lists feed either the row routines, for unkeyed scaling with few
 * samples per pixel, or a sampler loop that fills one collector and flushes it for each
 * destination pixel. Mode, pixel type and key case are template arguments, which the last
 * functions select from run-time values.
 */
#include "g/scale_filtered.h"

#include <cstddef>

#include <algorithm>
#include <vector>

#include "g/color_collector.h"
#include "g/filtered_rows.h"
#include "g/pixel_types.h"
#include "g/source_samplers.h"

namespace nurax::g {

namespace {

constexpr Edge edge_x(int mode) { return mode == 2 || mode == 4 ? Edge::repeat : Edge::clamp; }
constexpr Edge edge_y(int mode) { return mode == 3 || mode == 4 ? Edge::repeat : Edge::clamp; }

constexpr std::int32_t one = 0x10000;

// The footprint starts j * extent * 65536 / count (16.16) for j = 0, 1, ...,
// each exact as if computed from j alone, without a division per step.
class Positions {
 public:
  // Splits the step into quotient and remainder. For extent 2 and count 3 the step is 43690
  // remainder 2, so the values run 0, 43690, 87381, 131072 and end exactly on the extent.
  Positions(std::int32_t extent, std::int32_t count)
      : whole_((std::uint64_t(extent) << 16) / std::uint64_t(count)),
        part_((std::uint64_t(extent) << 16) % std::uint64_t(count)),
        count_(std::uint64_t(count)) {}

  std::int32_t value() const { return static_cast<std::int32_t>(quotient_); }
  void next() {
    quotient_ += whole_;
    remainder_ += part_;
    // Both terms were below count_, so a single subtraction brings the remainder back into range.
    if (remainder_ >= count_) {
      ++quotient_;
      remainder_ -= count_;
    }
  }

 private:
  std::uint64_t whole_, part_, count_;
  std::uint64_t quotient_ = 0, remainder_ = 0;
};

// The footprints of count pixels spread over extent source pixels, of a
// source side of size pixels.
template <Edge Rule>
std::vector<Footprint> footprints(std::int32_t extent, std::int32_t count, std::int32_t size) {
  std::vector<Footprint> result(static_cast<std::size_t>(count));
  Positions positions(extent, count);
  std::int32_t start = 0;
  for (Footprint& f : result) {
    positions.next();
    // This end is the next footprint's start, so neighbours leave no gap and do not overlap.
    const std::int32_t end = positions.value();
    f.start = start >> 16;
    f.next = next_index<Rule>(f.start, size);
    f.fraction = start & 0xFFFF;
    f.first = f.start + 1;
    // The end itself is excluded: a footprint from 2.5 to 5.0 has start 2, first 3 and last 4. One
    // that stays inside a single pixel gets last below first, which leaves the loops from first to
    // last empty.
    f.last = (end - 1) >> 16;
    start = end;
  }
  return result;
}

std::int32_t most_samples(const std::vector<Footprint>& footprints) {
  std::int32_t most = 0;
  for (const Footprint& f : footprints) most = std::max(most, f.samples());
  return most;
}

// The halving of both axes without a key: each channel the truncated mean
// of a 2 x 2 block, which is what the collector's mean of four samples
// gives, without its division.
template <class Fmt>
void halve(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
           const std::uint8_t* src, std::int32_t src_pitch) {
  constexpr int channels = has_alpha<Fmt> ? 4 : 3;
  for (std::int32_t i = 0; i < dst_height; ++i, dst += dst_pitch, src += 2 * src_pitch) {
    const std::uint8_t* upper = src;
    const std::uint8_t* lower = src + src_pitch;
    std::uint8_t* out = dst;
    for (std::int32_t j = 0; j < dst_width; ++j, upper += 2 * Fmt::bytes, lower += 2 * Fmt::bytes, out += Fmt::bytes) {
      const std::uint32_t a = load_pixel<Fmt>(upper), b = load_pixel<Fmt>(upper + Fmt::bytes);
      const std::uint32_t c = load_pixel<Fmt>(lower), d = load_pixel<Fmt>(lower + Fmt::bytes);
      // Bits outside the visited channels stay 0 in the result.
      std::uint32_t pixel = 0;
      for (int k = 0; k < channels; ++k) {
        const Channel ch = channels_of<Fmt>[k];
        // Adding before the shift keeps the low bits: 10, 11, 11 and 11 give 43 >> 2 = 10.
        const std::uint32_t sum = ((a >> ch.shift) & ch.max()) + ((b >> ch.shift) & ch.max()) +
                                  ((c >> ch.shift) & ch.max()) + ((d >> ch.shift) & ch.max());
        pixel |= (sum >> 2) << ch.shift;
      }
      store_pixel<Fmt>(out, pixel);
    }
  }
}

// Whole-number shrink factors on both axes: the mean of each footprint's
// factor_x x factor_y source pixels.
template <class Fmt, class Collector>
void box_average(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                 const std::uint8_t* src, std::int32_t src_pitch, std::int32_t factor_x, std::int32_t factor_y,
                 Collector& collector) {
  for (std::int32_t i = 0; i < dst_height; ++i, dst += dst_pitch) {
    const std::uint8_t* block = src + std::ptrdiff_t{i} * factor_y * src_pitch;
    std::uint8_t* out = dst;
    for (std::int32_t j = 0; j < dst_width; ++j, block += factor_x * Fmt::bytes, out += Fmt::bytes) {
      const std::uint8_t* row = block;
      for (std::int32_t y = 0; y < factor_y; ++y, row += src_pitch) {
        for (std::int32_t x = 0; x < factor_x; ++x) collector.add(row + x * Fmt::bytes);
      }
      collector.flush(out);
    }
  }
}

template <int Mode, class Fmt, bool Keyed>
void scale_filtered(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                    const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                    std::uint32_t key) {
  constexpr Edge horizontal = edge_x(Mode);
  constexpr Edge vertical = edge_y(Mode);
  ColorCollector<Fmt, Keyed> collector(key);

  // The shift fits 32 bits only because source sides end at 32767.
  const std::int32_t step_x = (src_width << 16) / dst_width;
  const std::int32_t step_y = (src_height << 16) / dst_height;
  // A step below one pixel is growth even when its fraction reads 0 (a
  // destination over 65536 times the source's size).
  const bool whole_pixels = (step_x & 0xFFFF) == 0 && step_x >= one && src_width >= 2 && (step_y & 0xFFFF) == 0 &&
                            step_y >= one && src_height >= 2;
  // A zero fraction means an exact division here: the destination side is at most 32767, so a
  // remainder would add at least 2 to the 16.16 step. Equal sizes of two or more pixels a side
  // also come this way, with factor 1.
  if (whole_pixels) {
    if constexpr (!Keyed) {
      if (step_x == 2 * one && step_y == 2 * one) {
        halve<Fmt>(dst, dst_pitch, dst_width, dst_height, src, src_pitch);
        return;
      }
    }
    box_average<Fmt>(dst, dst_pitch, dst_width, dst_height, src, src_pitch, step_x >> 16, step_y >> 16, collector);
    return;
  }

  // Clamped axes that grow or keep their size spread the footprints over
  // one pixel less, so that every interpolation's neighbour lies inside.
  const std::int32_t extent_x = horizontal == Edge::clamp && step_x <= one ? src_width - 1 : src_width;
  // Clamped, 4 rows grown to 8 spread over extent 3, so the last footprint starts at 2.625 and
  // blends rows 2 and 3. Repeating, the extent stays 4, the last start is 3.5 and row 3 blends
  // with row 0. A shrinking axis needs no cut, as its last footprint is longer than one pixel.
  const std::int32_t extent_y = vertical == Edge::clamp && step_y <= one ? src_height - 1 : src_height;
  const std::vector<Footprint> columns = footprints<horizontal>(extent_x, dst_width, src_width);
  const std::vector<Footprint> rows = footprints<vertical>(extent_y, dst_height, src_height);
  if constexpr (!Keyed) {
    // The largest counts of both axes can meet in one pixel, so their product is what has to stay
    // within the limit.
    if (most_samples(columns) * most_samples(rows) <= max_row_samples) {
      scale_filtered_rows<Fmt>(dst, dst_pitch, src, src_pitch, src_width, src_height, columns, rows);
      return;
    }
  }

  const SourceSampler<Fmt, horizontal, vertical> sampler(src, src_pitch, src_width, src_height);
  for (const Footprint& row : rows) {
    const std::int32_t y0 = row.start << 16 | row.fraction;
    std::uint8_t* out = dst;
    for (const Footprint& column : columns) {
      const std::int32_t x0 = column.start << 16 | column.fraction;
      // The footprint's corner is always sampled, also when it is empty.
      sampler.sample_bilinear(x0, y0, collector);
      for (std::int32_t k = column.first; k <= column.last; ++k) {
        sampler.sample_linear_y(k << 16, y0, collector);
      }
      // With 3 samples per axis a pixel gets 9: the corner, 2 along the top, 2 down the left edge
      // and 4 whole pixels inside. last stays below the source side, so the whole-pixel reads need
      // no edge rule.
      for (std::int32_t r = row.first; r <= row.last; ++r) {
        sampler.sample_linear_x(x0, r << 16, collector);
        for (std::int32_t k = column.first; k <= column.last; ++k) {
          sampler.sample_point(k << 16, r << 16, collector);
        }
      }
      collector.flush(out);
      out += Fmt::bytes;
    }
    dst += dst_pitch;
  }
}

template <int Mode, bool Keyed>
ResampleKernel kernel_for(PelFmtId id) {
  ResampleKernel kernel = nullptr;
  // The kernel stays null unless the visitor calls back with a type for the id.
  visit_pixel_type(id, [&](auto type) { kernel = &scale_filtered<Mode, typename decltype(type)::type, Keyed>; });
  return kernel;
}

template <int Mode>
ResampleKernel kernel_for(PelFmtId id, bool keyed) {
  return keyed ? kernel_for<Mode, true>(id) : kernel_for<Mode, false>(id);
}

}  // namespace

// The mode must be a constant in each call, because it fixes the edge rules at compile time.
ResampleKernel filtered_kernel(std::int32_t mode, PelFmtId id, bool keyed) {
  switch (mode) {
    case 1:
      return kernel_for<1>(id, keyed);
    case 2:
      return kernel_for<2>(id, keyed);
    case 3:
      return kernel_for<3>(id, keyed);
    case 4:
      return kernel_for<4>(id, keyed);
    default:
      return nullptr;
  }
}

}  // namespace nurax::g
