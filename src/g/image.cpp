/*
 * Holds an image's size, format, colour key and clip state, and sends raster operations to the
 * routine for its pixel format. Reallocation drops the old storage, records the new shape and has
 * the subclass allocate; pixel reads go through a Lock. apply_from fits the source rect to the
 * clipped target, then hands over to apply, which clips and dispatches.
 */
#include "g/image.h"

#include <stdexcept>

#include "foundation/exception.h"
#include "g/image_context.h"
#include "g/op.h"
#include "g/pixel_types.h"

namespace nurax::g {

Image::~Image() = default;

// The Rgbx8888 form is derived from the format in force now, so set the key after any format
// change.
void Image::set_color_key(std::uint32_t key) {
  key_flag_ = 1;
  key_ = key;
  key_rgbx_ = format_.convert_pixel(key, Rgbx8888::id);
}

void Image::clear_color_key() { key_flag_ = 0; }

std::uint32_t Image::get_pixel(std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const Rect rect{x, y, x + 1, y + 1};
  Lock lock(*this, &rect, lock_read);
  if (!lock.bits) return 0;
  switch (format_.id()) {
    case Rgb888::id:
    case Rgbx8888::id:
      return load_bytes<3>(lock.bits);
    case Rgba8888::id:
      return load_bytes<4>(lock.bits);
    case Rgb565::id:
    case Rgbx5551::id:
    case Rgba5551::id:
    case Rgbx4444::id:
    case Rgba4444::id:
      return load_bytes<2>(lock.bits);
    case pel_fmt_index8:
      return load_bytes<1>(lock.bits);
    default:
      return 0;
  }
}

Rect Image::bounds() const { return Rect{0, 0, width_, height_}; }

const ImageContext& Image::context() const {
  static const ImageContext context;
  return context;
}

std::size_t Image::checked_byte_size(std::int32_t width, std::int32_t height, PelFmtId id) {
  const std::int64_t pitch = std::int64_t{width} * bytes_per_pixel(id);  // cannot overflow
  // Dividing the limit avoids forming the full product, and height > 0 guards that division. At
  // 32768 x 32768 and 2 bytes a pixel, pitch 65536 exceeds 2147483647 / 32768 = 65535, so it
  // throws.
  if (width < 0 || height < 0 || (height > 0 && pitch > max_bytes / height)) {
    NURAX_THROW(std::invalid_argument, "nurax::g::Image: invalid image size");
  }
  return static_cast<std::size_t>(pitch * height);
}

void Image::set_size(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
}

void Image::reallocate(std::int32_t width, std::int32_t height, const PelFmt& format) {
  // Checked before free(), so a refused size leaves the old pixels intact.
  checked_byte_size(width, height, format.id());
  free();
  try {
    format_ = format;
    set_size(width, height);
    allocate();
  } catch (...) {
    // No storage: no area, so nothing can reach pixels that are not there.
    set_size(0, 0);
    throw;
  }
  if (clip_flag_) clip_rect_ = bounds();
}

void Image::apply(Op& op) {
  Rect target = op.target.value_or(bounds());
  if (clip_flag_) {
    target = intersect(target, clip_rect_);
    if (target.empty()) return;
  }
  // Stored back so that routines can read the target without testing for none.
  op.target = target;
  // A palette outranks the format id, so a paletted image never reaches the switch.
  if (format_.palette()) {
    op.run_palette();
    return;
  }
  switch (format_.id()) {
    case pel_fmt_bytes16:
      op.run_fmt12();
      break;
    case pel_fmt_index8:
      op.run_fmt9();
      break;
    case pel_fmt_word16:
      op.run_fmt10();
      break;
    case pel_fmt_word32:
      op.run_fmt11();
      break;
    case Rgbx4444::id:
      op.run_rgbx4444();
      break;
    case Rgba4444::id:
      op.run_rgba4444();
      break;
    case Rgbx5551::id:
      op.run_rgbx5551();
      break;
    case Rgba5551::id:
      op.run_rgba5551();
      break;
    case Rgb565::id:
      op.run_rgb565();
      break;
    case Rgb888::id:
      op.run_rgb888();
      break;
    case Rgba8888::id:
      op.run_rgba8888();
      break;
    case Rgbx8888::id:
      op.run_rgbx8888();
      break;
    default:
      break;  // no pixel layout: nothing to do
  }
}

void Image::apply_from(const Rect& target, Image& source, const Rect* source_rect, BOp& op) {
  Rect src = source_rect ? *source_rect : source.bounds();
  if (clip_flag_) {
    const Rect clipped = intersect(target, clip_rect_);
    if (clipped.empty()) return;
    // The source rect shifts by what clipping removes and takes the clipped size: target left 10,
    // clip left 15 and source left 0 give source left 5.
    const std::int64_t left = std::int64_t{src.left} + clipped.left - target.left;
    const std::int64_t top = std::int64_t{src.top} + clipped.top - target.top;
    src = Rect{clamp_to_int32(left), clamp_to_int32(top), clamp_to_int32(left + clipped.width()),
               clamp_to_int32(top + clipped.height())};
  }
  // The unclipped target is passed on; apply repeats the same intersection, which then matches the
  // shifted source rect.
  op.target = target;
  op.destination = this;
  op.source = &source;
  op.source_rect = src;
  apply(op);
}

}  // namespace nurax::g
