/*
 * Clips a copy between two images to both their bounds, and tells which order the copy needs when
 * source and destination are the same image. Each axis is clipped on its own in 64 bits; the order
 * is then judged from the two rectangles of a transfer.
 */
#include "g/transfer.h"

#include <algorithm>

namespace nurax::g {

namespace {

struct Span {
  std::int64_t from;  // first source column or row
  std::int64_t at;    // where it lands in the destination
  std::int64_t length;
};

Span clip_span(std::int64_t from, std::int64_t to, std::int64_t at, std::int64_t source_lo, std::int64_t source_hi,
               std::int64_t destination_lo, std::int64_t destination_hi) {
  // Cutting the near end moves source and destination alike. From -2 to 8 landing at 3, with
  // source 0 to 6 and destination 0 to 7, becomes from 0, at 5, length 2.
  if (from < source_lo) {
    at += source_lo - from;
    from = source_lo;
  }
  to = std::min(to, source_hi);
  if (at < destination_lo) {
    from += destination_lo - at;
    at = destination_lo;
  }
  const std::int64_t length = std::min(to - from, destination_hi - at);
  return Span{from, at, std::max<std::int64_t>(length, 0)};
}

}  // namespace

Transfer clip_transfer(const Rect& destination_bounds, std::int32_t x, std::int32_t y, const Rect& source_bounds,
                       const Rect& src) {
  const Span h = clip_span(src.left, src.right, x, source_bounds.left, source_bounds.right, destination_bounds.left,
                           destination_bounds.right);
  const Span v = clip_span(src.top, src.bottom, y, source_bounds.top, source_bounds.bottom, destination_bounds.top,
                           destination_bounds.bottom);
  // This has to precede the narrowing, since the start of an empty span may not fit 32 bits.
  if (h.length == 0 || v.length == 0) return Transfer{};
  // Every value now lies within one of the bounds, so it fits 32 bits.
  const auto rect = [](std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    return Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
  };
  return Transfer{rect(h.at, v.at, h.length, v.length), rect(h.from, v.from, h.length, v.length)};
}

TransferOrder transfer_order(const Image& destination, const Image& source, const Transfer& transfer) {
  const Rect& to = transfer.destination;
  const Rect& from = transfer.source;
  if (&destination != &source || intersect(to, from).empty()) return TransferOrder{};
  // Moving down, a copy from the top would overwrite rows still to be read.
  if (to.top > from.top) return TransferOrder{true, 0};
  // Moving right within the same rows, the danger lies inside each row; left 10 to 14 gives the
  // distance 4.
  if (to.top == from.top && to.left > from.left) return TransferOrder{false, to.left - from.left};
  return TransferOrder{};
}

}  // namespace nurax::g
