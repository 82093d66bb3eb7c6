/*
 * Stores colour entries of one pixel format and looks them up by index, as a converted table or by
 * nearest colour. Copying goes through set_entries, which also drops the cached table, so that
 * converted never returns colours of replaced entries. The conversions read through entry, which
 * checks the index, and rely on convert_value giving 0 for formats without channels.
 */
#include "g/palette.h"

#include <algorithm>
#include <cstring>

#include "g/pixel_convert.h"
#include "g/pixel_types.h"

namespace nurax::g {

namespace {

std::size_t entry_bytes(PelFmtId format, std::uint32_t count) {
  return static_cast<std::size_t>(bytes_per_pixel(format)) * count;
}

// Fills the low bytes of the value and leaves the upper ones 0; bytes must not exceed 4.
std::uint32_t load_any(const std::uint8_t* p, std::size_t bytes) {
  std::uint32_t value = 0;
  std::memcpy(&value, p, bytes);
  return value;
}

}  // namespace

Palette::Palette(const Palette& other) { *this = other; }

Palette& Palette::operator=(const Palette& other) {
  if (this != &other) {
    set_entries(other.entry_format_, other.count_, other.entries_.get());
  }
  return *this;
}

Palette::~Palette() = default;

void Palette::set_entries(PelFmtId entry_format, std::uint32_t count, const void* bytes) {
  const std::size_t size = entry_bytes(entry_format, count);
  // The new block is complete before entries_ is replaced, so bytes may point into the present
  // entries, and a failed allocation changes nothing.
  std::unique_ptr<std::uint8_t[]> entries;
  if (size != 0) {
    entries = std::make_unique<std::uint8_t[]>(size);
    // Without bytes the entries stay zero, as make_unique clears them.
    if (bytes) std::memcpy(entries.get(), bytes, size);
  }
  entries_ = std::move(entries);
  entry_format_ = entry_format;
  count_ = count;
  converted_.reset();
  converted_format_ = pel_fmt_none;
}

std::uint32_t Palette::entry(std::uint32_t index) const {
  const auto bytes = static_cast<std::size_t>(bytes_per_pixel(entry_format_));
  if (index >= count_ || bytes == 0) return 0;
  return load_any(entries_.get() + static_cast<std::size_t>(index) * bytes, bytes);
}

const std::uint8_t* Palette::converted(PelFmtId target) {
  if (converted_ && target == converted_format_) return converted_.get();
  // Ends the life of any pointer returned for the former target. Clearing the format too keeps a
  // failed allocation from leaving a stale match.
  converted_.reset();
  converted_format_ = pel_fmt_none;

  const auto bytes = static_cast<std::size_t>(bytes_per_pixel(target));
  // For 16 entries and an Rgb565 target: 256 slots of 2 bytes, with slots 16 to 255 left 0.
  const std::uint32_t slots = std::max(count_, index_range);
  auto copy = std::make_unique<std::uint8_t[]>(entry_bytes(target, slots));  // zeroed
  if (has_channels(target) && has_channels(entry_format_)) {
    for (std::uint32_t i = 0; i < count_; ++i) {
      const std::uint32_t value = convert_value(entry_format_, target, entry(i));
      std::memcpy(copy.get() + static_cast<std::size_t>(i) * bytes, &value, bytes);
    }
  }
  converted_ = std::move(copy);
  converted_format_ = target;
  return converted_.get();
}

std::uint32_t Palette::nearest_index(std::uint32_t rgbx) const {
  const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
  std::uint32_t best = 0;
  // A squared distance to beat: 99 off in one channel alone (9801) counts, 100 off does not.
  int best_distance = 10000;
  for (std::uint32_t i = 0; i < count_; ++i) {
    // Entries without a pixel type read as black.
    const std::uint32_t colour = convert_value(entry_format_, Rgbx8888::id, entry(i));
    const int dr = channel(colour, 16) - channel(rgbx, 16);
    const int dg = channel(colour, 8) - channel(rgbx, 8);
    const int db = channel(colour, 0) - channel(rgbx, 0);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance == 0) return i;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

void Palette::to_palette_entry(std::uint8_t out[4], std::uint32_t index) const {
  const bool known = index < count_ && (entry_format_ == Rgbx8888::id || entry_format_ == Rgba8888::id);
  if (!known) {
    std::fill_n(out, 4, std::uint8_t{0});
    return;
  }
  // For example, the Rgba8888 entry 0x80FF2010 gives FF, 20, 10, 80 in hex.
  const std::uint32_t value = entry(index);
  out[0] = static_cast<std::uint8_t>(value >> 16);
  out[1] = static_cast<std::uint8_t>(value >> 8);
  out[2] = static_cast<std::uint8_t>(value);
  if (entry_format_ == Rgba8888::id) out[3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace nurax::g
