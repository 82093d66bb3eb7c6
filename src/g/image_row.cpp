/*
 * Keeps pixels in one heap block without row padding, and turns a lock into a pointer into that
 * block. The base class's reallocate calls free and then allocate, so the block follows size and
 * format.
 */
#include "g/image_row.h"

#include <cstring>

namespace nurax::g {

ImageRow::~ImageRow() { release_bits(); }

// Nulling the pointer lets this run twice, and leaves nothing dangling if the next allocation
// throws.
void ImageRow::release_bits() {
  if (owns_bits_) delete[] bits_;
  bits_ = nullptr;
}

std::unique_ptr<Image> ImageRow::clone() {
  auto copy = std::make_unique<ImageRow>();
  copy->reallocate(width(), height(), format());
  // Same size and format, so the same pitch: the block copies as it is, key
  // pixels and ignored bits included.
  if (height() > 0 && pitch_ > 0) {
    Lock source(*this, nullptr, lock_read);
    Lock target(*copy, nullptr, lock_discard);
    std::memcpy(target.bits, source.bits, static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height()));
  }
  return copy;
}

void ImageRow::allocate() {
  const std::size_t size = checked_byte_size(width(), height(), format().id());
  release_bits();
  bits_ = new std::uint8_t[size];
  owns_bits_ = 1;
  pitch_ = bytes_per_pixel(format().id()) * width();
}

void ImageRow::free() {
  release_bits();
  set_size(0, 0);
  Image::clear_color_key();
}

void ImageRow::lock(Lock& lock, const Rect* rect, std::int32_t) {
  lock.rect = rect ? *rect : bounds();
  lock.pitch = pitch_;
  // With 4 bytes a pixel and pitch 40, a rect at left 2, top 3 starts 3 * 40 + 2 * 4 = 128 bytes
  // in.
  lock.bits = bits_ ? bits_ + std::ptrdiff_t{bytes_per_pixel(format().id())} * lock.rect.left +
                          std::ptrdiff_t{pitch_} * lock.rect.top
                    : nullptr;
}

void ImageRow::unlock(Lock&) {}

}  // namespace nurax::g
