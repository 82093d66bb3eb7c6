// The block that a source-to-destination routine moves, clipped to both
// images, and the row loop that walks it.
#pragma once

#include <cstdint>

#include "g/image.h"
#include "g/rect.h"

namespace nurax::g {

// A destination and a source rect of the same size.
struct Transfer {
  Rect destination;
  Rect source;

  bool empty() const { return source.empty(); }
};

// The source rect src placed with its top-left at (x, y), cut to the parts
// inside both bounds; a cut on one side moves the other by the same amount,
// so every pixel lands where it would have without the cut.
Transfer clip_transfer(const Rect& destination_bounds, std::int32_t x, std::int32_t y,
                       const Rect& source_bounds, const Rect& src);

// Locks the transfer's destination (read and write) and then its source
// (read only) and calls row(destination row, source row, width) for each row
// from the top; both are unlocked when it returns or throws. An empty
// transfer locks nothing.
template <class Row>
void run_transfer(Image& destination, Image& source, const Transfer& transfer, Row&& row) {
  if (transfer.empty()) return;
  Image::Lock to(destination, &transfer.destination, Image::lock_read_write);
  Image::Lock from(source, &transfer.source, Image::lock_read);
  if (!to.bits || !from.bits) return;
  const auto width = static_cast<std::int32_t>(transfer.source.width());
  const auto height = static_cast<std::int32_t>(transfer.source.height());
  std::uint8_t* d = to.bits;
  const std::uint8_t* s = from.bits;
  for (std::int32_t y = 0; y < height; ++y, d += to.pitch, s += from.pitch) {
    row(d, s, width);
  }
}

}  // namespace nurax::g
