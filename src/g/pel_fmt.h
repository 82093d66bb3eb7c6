// A pixel format: an id and, for indexed images, the palette of the indexes.
#pragma once

#include <cstdint>

#include "g/pel_fmt_id.h"

namespace nurax::g {

class Palette;

class PelFmt {
 public:
  PelFmt() = default;
  explicit PelFmt(PelFmtId id) : id_(id) {}
  // Refers to the palette without owning it.
  PelFmt(PelFmtId id, Palette* palette) : id_(id), palette_(palette) {}
  // Copies own a deep copy of the other's palette, if it has one.
  PelFmt(const PelFmt& other);
  PelFmt& operator=(const PelFmt& other);
  virtual ~PelFmt();

  PelFmtId id() const { return id_; }
  Palette* palette() const { return palette_; }
  bool owns_palette() const { return owns_palette_ != 0; }

  // The pixel of format `target` that stands for `value`, a pixel of this
  // format (its low bytes) or, with a palette, an entry index. 0 for targets
  // without a pixel type, for this format without one, and for indexes past
  // the palette's count.
  std::uint32_t convert_pixel(std::uint32_t value, PelFmtId target) const;

  // The pixel of this format for an Rgba8888 colour: with a palette the
  // nearest entry's index (alpha unused), else the converted colour (0 for
  // ids without a pixel type).
  std::uint32_t from_rgba8888(std::uint32_t colour) const;

 private:
  void release_palette();

  PelFmtId id_ = pel_fmt_none;
  Palette* palette_ = nullptr;
  std::uint32_t owns_palette_ = 0;
};

}  // namespace nurax::g
