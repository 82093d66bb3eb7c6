/*
 * Handles the palette ownership of a pixel format and converts single pixels, through the palette
 * when there is one. Assignment always ends with an owned copy or no palette, and release_palette
 * frees only what is owned.
 */
#include "g/pel_fmt.h"

#include "g/palette.h"
#include "g/pixel_convert.h"

namespace nurax::g {

// The members already hold their defaults, so the assignment finds nothing to free.
PelFmt::PelFmt(const PelFmt& other) { *this = other; }

PelFmt& PelFmt::operator=(const PelFmt& other) {
  if (this == &other) return *this;
  // Copy first, so that a failed allocation leaves this format as it was.
  Palette* copy = other.palette_ ? new Palette(*other.palette_) : nullptr;
  release_palette();
  id_ = other.id_;
  palette_ = copy;
  owns_palette_ = copy ? 1 : 0;
  return *this;
}

PelFmt::~PelFmt() { release_palette(); }

void PelFmt::release_palette() {
  if (owns_palette_) delete palette_;
  palette_ = nullptr;
  owns_palette_ = 0;
}

std::uint32_t PelFmt::convert_pixel(std::uint32_t value, PelFmtId target) const {
  if (!palette_) return convert_value(id_, target, value);
  if (value >= palette_->count()) return 0;
  // The entry's format is the source type here; id_ plays no part.
  return convert_value(palette_->entry_format(), target, palette_->entry(value));
}

std::uint32_t PelFmt::from_rgba8888(std::uint32_t colour) const {
  if (palette_) return palette_->nearest_index(colour);
  return convert_value(Rgba8888::id, id_, colour);
}

}  // namespace nurax::g
