// The block that a source-to-destination routine moves, clipped to both
// images, and the row loop that walks it.
#pragma once

#include <cstddef>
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
Transfer clip_transfer(const Rect& destination_bounds, std::int32_t x, std::int32_t y, const Rect& source_bounds,
                       const Rect& src);

// How a transfer walks its rows so that, within one image, every source
// pixel is read before the transfer overwrites it.
struct TransferOrder {
  bool bottom_up = false;  // rows from the bottom: the destination lies lower
  // Within a row shared by both rects, the destination lies this many
  // pixels right of the source: the row goes in pieces of at most that
  // many pixels from the right, each piece left to right. 0: the whole row.
  std::int32_t piece = 0;
};

TransferOrder transfer_order(const Image& destination, const Image& source, const Transfer& transfer);

// Locks the transfer's destination (read and write) and then its source
// (read only) and calls row(destination pixels, source pixels, count) for
// every row, in pieces when needed, so that rects that overlap within one
// image give the result of a copy from an untouched source; both are
// unlocked when it returns or throws. An empty transfer locks nothing.
template <class Row>
void run_transfer(Image& destination, Image& source, const Transfer& transfer, Row&& row) {
  if (transfer.empty()) return;
  Image::Lock to(destination, &transfer.destination, Image::lock_read_write);
  Image::Lock from(source, &transfer.source, Image::lock_read);
  if (!to.bits || !from.bits) return;
  const auto width = static_cast<std::int32_t>(transfer.source.width());
  const auto height = static_cast<std::int32_t>(transfer.source.height());
  const TransferOrder order = transfer_order(destination, source, transfer);
  std::uint8_t* d = to.bits;
  const std::uint8_t* s = from.bits;
  std::ptrdiff_t d_step = to.pitch, s_step = from.pitch;
  if (order.bottom_up) {
    d += (height - 1) * d_step;
    s += (height - 1) * s_step;
    d_step = -d_step;
    s_step = -s_step;
  }
  // Pieces only arise within one image, so both sides share the pixel size.
  const std::ptrdiff_t bytes = bytes_per_pixel(destination.format().id());
  for (std::int32_t y = 0; y < height; ++y, d += d_step, s += s_step) {
    if (order.piece == 0) {
      row(d, s, width);
      continue;
    }
    for (std::int32_t end = width; end > 0; end -= order.piece) {
      const std::int32_t begin = end > order.piece ? end - order.piece : 0;
      row(d + begin * bytes, s + begin * bytes, end - begin);
    }
  }
}

}  // namespace nurax::g
