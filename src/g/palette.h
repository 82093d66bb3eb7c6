// A colour palette: entries of one pixel format, looked up by index.
#pragma once

#include <cstdint>
#include <memory>

#include "g/pel_fmt_id.h"

namespace nurax::g {

class Palette {
 public:
  // Entries a one-byte index can reach; converted copies always cover them.
  static constexpr std::uint32_t index_range = 256;

  Palette() = default;
  Palette(const Palette& other);
  Palette& operator=(const Palette& other);
  ~Palette();

  // Fills the palette: count entries of entry_format, read from bytes
  // (count * bytes_per_pixel(entry_format) of them).
  void set_entries(PelFmtId entry_format, std::uint32_t count, const void* bytes);

  PelFmtId entry_format() const { return entry_format_; }
  std::uint32_t count() const { return count_; }
  const std::uint8_t* entries() const { return entries_.get(); }

  // The raw entry at index in the entry format; 0 past the count.
  std::uint32_t entry(std::uint32_t index) const;

  // Every entry converted to target (value form), bytes_per_pixel(target)
  // bytes each, little-endian. Cached until asked for another target or the
  // palette changes. The array covers at least index_range entries, those
  // past the count being 0, so that any byte read from an image is a valid
  // index into it.
  const std::uint8_t* converted(PelFmtId target);

  // The index of the entry nearest to an Rgbx8888 colour (top byte unused);
  // ties go to the lower index, and nothing nearer than 10000 gives 0.
  std::uint32_t nearest_index(std::uint32_t rgbx) const;

  // The entry as a Direct3D palette entry: red, green, blue, flags. Rgbx8888
  // entries leave out[3] as it was; Rgba8888 entries put alpha there; other
  // entry formats, and indexes past the count, give four zeros.
  void to_palette_entry(std::uint8_t out[4], std::uint32_t index) const;

 private:
  PelFmtId entry_format_ = pel_fmt_none;
  std::uint32_t count_ = 0;
  std::unique_ptr<std::uint8_t[]> entries_;
  std::unique_ptr<std::uint8_t[]> converted_;
  PelFmtId converted_format_ = pel_fmt_none;  // none: no valid converted copy
};

}  // namespace nurax::g
