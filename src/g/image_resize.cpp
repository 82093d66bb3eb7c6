// Image::resize: a resampled copy of a source at a new size.
#include <memory>
#include <stdexcept>

#include "foundation/exception.h"
#include "g/image.h"
#include "g/image_row.h"
#include "g/resample.h"
#include "g/resample_kernel.h"

namespace nurax::g {

namespace {

// Copies source into `copy`, of the same size and format, with its colour
// key: key pixels hold the key value, as the copy leaves them out.
void copy_with_key(Image& copy, Image& source) {
  if (source.has_color_key()) {
    copy.fill(source.color_key());
    copy.set_color_key(source.color_key());
  }
  copy.assign(0, 0, source);
}

void unlock_now(Image::Lock& lock) {
  if (!lock.bits) return;
  lock.image->unlock(lock);
  lock.bits = nullptr;
}

bool fits_kernels(const Image& source) {
  return source.width() >= 1 && source.height() >= 1 && source.width() <= max_resample_side &&
         source.height() <= max_resample_side;
}

}  // namespace

void Image::resize(Image& source, std::int32_t width, std::int32_t height, std::int32_t mode) {
  // Sizes the kernels cannot step through are refused before anything
  // changes: they would divide by zero or overflow their 16.16 positions.
  if (width < 1 || height < 1) {
    NURAX_THROW(std::invalid_argument, "nurax::g::Image::resize: the new size is below 1 x 1");
  }
  if (source.width() == width && source.height() == height) {
    if (&source == this) return;
    reallocate(width, height, source.format());
    copy_with_key(*this, source);
    return;
  }
  if (!fits_kernels(source)) {
    NURAX_THROW(std::invalid_argument, "nurax::g::Image::resize: the source size is outside 1 to 32767 pixels a side");
  }

  // Resizing in place reads from a copy.
  std::unique_ptr<ImageRow> temporary;
  Image* read = &source;
  if (&source == this) {
    temporary = std::make_unique<ImageRow>();
    temporary->reallocate(source.width(), source.height(), source.format());
    copy_with_key(*temporary, source);
    read = temporary.get();
  }

  reallocate(width, height, source.format());
  Lock destination(*this, nullptr, lock_discard);
  Lock from(*read, nullptr, lock_read);
  const auto resample = read->has_color_key() ? resample_keyed : resample_unkeyed;
  resample(width, height, mode, destination, from, read->color_key(), format(), *read);
  // The destination is released first, then the source.
  unlock_now(destination);
  unlock_now(from);
}

}  // namespace nurax::g
