// Colour collectors: the accumulators through which the filtered resampling
// kernels turn several source samples into one destination pixel. Channels
// are summed at their own width in 16.16 fixed point and written back as
// their truncated mean. The Void forms leave pixels equal to a colour key out
// of the mean and write the key where nothing else was collected.
#pragma once

#include <cstddef>
#include <cstdint>

#include "g/pixel_types.h"

namespace nurax::g {

// The channels of Fmt by index: red, green, blue, then alpha (0 bits when
// the format has none).
template <class Fmt>
inline constexpr Channel channels_of[4] = {Fmt::red, Fmt::green, Fmt::blue, Fmt::alpha};

template <class Fmt, bool Keyed>
class ColorCollector {
 public:
  static constexpr std::int64_t one = 0x10000;

  ColorCollector() = default;
  explicit ColorCollector(std::uint32_t key) : key_(key & Fmt::key_bits), key_pixel_(key) {}
  ColorCollector(const ColorCollector&) = default;
  ColorCollector& operator=(const ColorCollector&) = default;
  virtual ~ColorCollector() = default;

  // One pixel at full weight.
  void add(const std::uint8_t* p) {
    const std::uint32_t v = load_pixel<Fmt>(p);
    if (is_key(v)) return;
    for (std::size_t c = 0; c < channel_count; ++c) sums_[c] += std::int64_t{channel(v, c)} * one;
    ++count_;
  }

  // Two pixels; t is the weight of p1. Keyed, the weight moves to the pixel
  // that is not key, and a sample of two key pixels is dropped.
  void add_linear(const std::uint8_t* p0, const std::uint8_t* p1, std::int32_t t) {
    const std::uint32_t v0 = load_pixel<Fmt>(p0);
    const std::uint32_t v1 = load_pixel<Fmt>(p1);
    if constexpr (Keyed) {
      const bool k0 = is_key(v0), k1 = is_key(v1);
      if (k0 && k1) return;
      if (k0)
        t = one;
      else if (k1)
        t = 0;
    }
    for (std::size_t c = 0; c < channel_count; ++c) sums_[c] += mix(channel(v0, c), channel(v1, c), t);
    ++count_;
  }

  // A 2 x 2 block: p01 right of p00, p10 and p11 below them; tx weighs the
  // right column, ty the lower row. Keyed, each row settles its key pixels
  // as add_linear does, then the two rows; four key pixels drop the sample.
  void add_bilinear(const std::uint8_t* p00, const std::uint8_t* p01, const std::uint8_t* p10, const std::uint8_t* p11,
                    std::int32_t tx, std::int32_t ty) {
    const std::uint32_t v00 = load_pixel<Fmt>(p00), v01 = load_pixel<Fmt>(p01);
    const std::uint32_t v10 = load_pixel<Fmt>(p10), v11 = load_pixel<Fmt>(p11);
    std::int64_t u = tx, v = tx, w = ty;
    if constexpr (Keyed) {
      const bool k00 = is_key(v00), k01 = is_key(v01);
      if (k00 && k01)
        w = one;
      else if (k00)
        u = one;
      else if (k01)
        u = 0;
      const bool k10 = is_key(v10), k11 = is_key(v11);
      if (k10 && k11) {
        if (w == one) return;
        w = 0;
      } else if (k10) {
        v = one;
      } else if (k11) {
        v = 0;
      }
    }
    for (std::size_t c = 0; c < channel_count; ++c) {
      const std::int64_t upper = mix(channel(v00, c), channel(v01, c), u);
      const std::int64_t lower = mix(channel(v10, c), channel(v11, c), v);
      sums_[c] += mix(upper, lower, w) >> 16;
    }
    ++count_;
  }

  // Writes the mean as one pixel (bits the format ignores as 0) and starts
  // a new one. Keyed, an empty mean writes the key, all of its bits.
  void flush(std::uint8_t* out) {
    if constexpr (Keyed) {
      if (count_ == 0) {
        store_pixel<Fmt>(out, key_pixel_);
        return;
      }
    }
    std::uint32_t pixel = 0;
    for (std::size_t c = 0; c < channel_count; ++c) {
      const Channel ch = channels_of<Fmt>[c];
      pixel |= (mean(sums_[c]) & ch.max()) << ch.shift;
      sums_[c] = 0;
    }
    count_ = 0;
    store_pixel<Fmt>(out, pixel);
  }

  std::int32_t count() const { return count_; }

 private:
  static constexpr std::size_t channel_count = has_alpha<Fmt> ? 4 : 3;

  // a * (0x10000 - t) + b * t, written with one multiplication.
  static std::int64_t mix(std::int64_t a, std::int64_t b, std::int64_t t) { return a * one + (b - a) * t; }

  // (sum / count) >> 16. Sums are never negative, so this is the same as
  // (sum >> 16) / count, a 32-bit division for any mean but those of the
  // largest footprints; a single sample, as every pixel of a grown image
  // has, needs no division.
  std::uint32_t mean(std::int64_t sum) const {
    const auto whole = static_cast<std::uint64_t>(sum) >> 16;
    if (count_ == 1) return static_cast<std::uint32_t>(whole);
    if (whole <= 0xFFFFFFFFu) {
      return static_cast<std::uint32_t>(whole) / static_cast<std::uint32_t>(count_);
    }
    return static_cast<std::uint32_t>(whole / static_cast<std::uint64_t>(count_));
  }

  static std::int64_t channel(std::uint32_t pixel, std::size_t c) {
    return (pixel >> channels_of<Fmt>[c].shift) & channels_of<Fmt>[c].max();
  }

  bool is_key(std::uint32_t pixel) const {
    if constexpr (Keyed) {
      return (pixel & Fmt::key_bits) == key_;
    } else {
      return false;
    }
  }

  std::int64_t sums_[channel_count] = {};
  std::int32_t count_ = 0;
  std::uint32_t key_ = 0;        // the compared bits of the key
  std::uint32_t key_pixel_ = 0;  // the key as given, written by an empty flush
};

// The collectors by name: RGB for formats without alpha, RGBA for those
// with; the Void forms leave key pixels out.
template <class Fmt>
requires(!has_alpha<Fmt>) using RGBCollector = ColorCollector<Fmt, false>;

template <class Fmt>
requires(!has_alpha<Fmt>) using RGBCollectorVoid = ColorCollector<Fmt, true>;

template <class Fmt>
requires has_alpha<Fmt>
using RGBACollector = ColorCollector<Fmt, false>;

template <class Fmt>
requires has_alpha<Fmt>
using RGBACollectorVoid = ColorCollector<Fmt, true>;

}  // namespace nurax::g
