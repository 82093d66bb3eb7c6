#include "g/op_fill_std.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "g/fill_row.h"
#include "g/image.h"
#include "g/image_context.h"
#include "g/pixel_types.h"

namespace nurax::g {

namespace {

// One routine per pixel width serves every format of that width: the value
// is stored as it is, with no conversion. Each row is stored from a block of
// whole pixels (16 of three bytes, or 64 bytes of the other widths), so that
// nothing is read back; rows of 32-bit pixels are stored by fill_row32.
template <int Bytes>
void fill_rect(Image& image, const Rect& rect, std::uint32_t colour) {
  if (rect.empty()) return;
  Image::Lock lock(image, &rect, Image::lock_read_write);
  if (!lock.bits) return;
  if constexpr (Bytes == 4) {
    const auto width = static_cast<std::size_t>(rect.width());
    const auto height = static_cast<std::int32_t>(rect.height());
    // Rows that follow one another without a gap are one run.
    if (static_cast<std::size_t>(lock.pitch) == width * 4) {
      fill_row32(lock.bits, width * static_cast<std::size_t>(height), colour);
      return;
    }
    for (std::int32_t y = 0; y < height; ++y) fill_row32(lock.bits + std::ptrdiff_t{y} * lock.pitch, width, colour);
    return;
  }
  constexpr std::size_t block_bytes = Bytes == 3 ? 48 : 64;
  std::array<std::uint8_t, block_bytes> block;
  for (std::size_t i = 0; i < block_bytes; i += Bytes) store_bytes<Bytes>(block.data() + i, colour);
  const std::size_t row_bytes = static_cast<std::size_t>(rect.width()) * Bytes;
  const auto height = static_cast<std::int32_t>(rect.height());
  std::uint8_t* row = lock.bits;
  for (std::int32_t y = 0; y < height; ++y, row += lock.pitch) {
    std::size_t at = 0;
    for (; at + block_bytes <= row_bytes; at += block_bytes) std::memcpy(row + at, block.data(), block_bytes);
    std::memcpy(row + at, block.data(), row_bytes - at);
  }
}

}  // namespace

// The fill for destination type T. Re-applied to the destination, it runs
// the routine for the width of the destination's format.
template <class T>
class UOpFillStdImplementation : public FormatSlots<UOpFillStdImplementation<T>, UOpFillStd> {
 public:
  explicit UOpFillStdImplementation(const UOpFillStd& fill)
      : FormatSlots<UOpFillStdImplementation<T>, UOpFillStd>(fill) {}

 private:
  template <class, class>
  friend class FormatSlots;

  template <class Format>
  void run_format() {
    fill_rect<Format::bytes>(*this->destination, this->target_in_destination(), this->colour);
  }
};

UOpFillStd::UOpFillStd() = default;
UOpFillStd::UOpFillStd(std::uint32_t colour) : colour(colour) {}
UOpFillStd::~UOpFillStd() = default;

template <class T>
void UOpFillStd::run_format() {
  UOpFillStdImplementation<T> implementation(*this);
  destination->apply(implementation);
}

OpPtr<UOpFillStd> ImageContext::new_fill(std::uint32_t colour) const {
  return OpPtr<UOpFillStd>(new UOpFillStd(colour));
}

void Image::fill(std::uint32_t colour, const Rect* rect) {
  const OpPtr<UOpFillStd> op = context().new_fill(colour);
  op->destination = this;
  if (rect) op->target = *rect;
  apply(*op);
}

}  // namespace nurax::g
