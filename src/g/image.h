// The raster image: size, pixel format, colour key and clip rect, with its
// pixels reached through locks. Kinds of image decide where pixels live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "g/pel_fmt.h"
#include "g/rect.h"

namespace nurax::g {

class BOp;
class ImageContext;
class Op;

class Image {
 public:
  class Lock;

  // Lock modes.
  static constexpr std::int32_t lock_read_write = 0;
  static constexpr std::int32_t lock_read = 1;
  static constexpr std::int32_t lock_write = 2;
  static constexpr std::int32_t lock_discard = 3;  // the whole area will be rewritten

  // Images up to this many bytes of pixels; larger or negative sizes are
  // rejected before anything changes.
  static constexpr std::int64_t max_bytes = std::numeric_limits<std::int32_t>::max();

  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  // A new image of this kind, size and format with equal pixels; no colour
  // key, clipping off.
  virtual std::unique_ptr<Image> clone() = 0;
  // Make and drop the pixel storage for the current size and format.
  virtual void allocate() = 0;
  virtual void free() = 0;
  // Fills the lock's rect, bits (the rect's first pixel) and pitch; no rect
  // means the whole image. Callers pass rects inside the image.
  virtual void lock(Lock& lock, const Rect* rect, std::int32_t mode) = 0;
  virtual void unlock(Lock& lock) = 0;

  // The key is a raw pixel of this image's format (an index when paletted);
  // source pixels equal to it are left out by copies and blends.
  virtual void set_color_key(std::uint32_t key);
  // Drops the flag; the stored key values stay.
  virtual void clear_color_key();
  // The raw pixel at (x, y) (Rgb888 and Rgbx8888: the three colour bytes);
  // 0 for formats without a known width and for points outside the image.
  virtual std::uint32_t get_pixel(std::int32_t x, std::int32_t y);
  virtual Rect bounds() const;
  // The smallest rect holding every pixel that differs from the key in own
  // format (Rgba8888: every pixel with alpha), (0, 0, 0, 0) when none does.
  virtual Rect content_bounds();
  // The one context of the process, which creates the raster operations.
  virtual const ImageContext& context() const;

  // Drops the pixels, takes the new size and format (deep copy of its
  // palette) and allocates; the clip rect follows the size while clipping is
  // on. Throws std::invalid_argument for negative or oversized images.
  void reallocate(std::int32_t width, std::int32_t height, const PelFmt& format);

  // Clips the operation's target rect by the clip rect when clipping is on
  // (none: the whole image) and runs its routine for this image's format.
  void apply(Op& op);
  // Sets up a source-to-destination operation (target rect, this image as
  // destination, source, source rect: none is the whole source) and applies
  // it; with clipping on, the source rect moves with the clipped target.
  void apply_from(const Rect& target, Image& source, const Rect* source_rect, BOp& op);
  // Sets every pixel of the rect (none: the whole image) to a raw pixel of
  // this image's format.
  void fill(std::uint32_t colour, const Rect* rect = nullptr);
  // Copies the source rect (none: the whole source) to (x, y) with format
  // conversion, leaving out pixels equal to the source's colour key.
  void assign(std::int32_t x, std::int32_t y, Image& source, const Rect* source_rect = nullptr);
  // Makes this image a resampled copy of source at a new size by a filter
  // mode; defined with the resampling kernels.
  void resize(Image& source, std::int32_t width, std::int32_t height, std::int32_t mode);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  const PelFmt& format() const { return format_; }
  bool has_color_key() const { return key_flag_ != 0; }
  std::uint32_t color_key() const { return key_; }
  std::uint32_t color_key_rgbx() const { return key_rgbx_; }
  bool clipping() const { return clip_flag_ != 0; }
  const Rect& clip_rect() const { return clip_rect_; }
  void set_clipping(bool on) { clip_flag_ = on ? 1 : 0; }
  void set_clip_rect(const Rect& rect) { clip_rect_ = rect; }

  // Bytes of pixel storage for a size and format, checked against
  // negative and oversized images (std::invalid_argument).
  static std::size_t checked_byte_size(std::int32_t width, std::int32_t height, PelFmtId id);

 protected:
  // For kinds whose storage goes away: an image without pixels has no area.
  void set_size(std::int32_t width, std::int32_t height);

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PelFmt format_;
  std::uint32_t key_flag_ = 0;
  std::uint32_t key_rgbx_ = 0;
  std::uint32_t key_ = 0;
  std::uint32_t clip_flag_ = 0;
  Rect clip_rect_;
};

// The record of one locked rect. Built on the locker's stack; while bits is
// set, its destruction unlocks the image. A locker that unlocks by hand
// clears bits first.
class Image::Lock {
 public:
  Lock(Image& image, std::int32_t mode) : image(&image), mode(mode) {}
  // Builds the record and locks the rect (none: the whole image).
  Lock(Image& image, const Rect* rect, std::int32_t mode) : Lock(image, mode) { image.lock(*this, rect, mode); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  virtual ~Lock() {
    if (bits) image->unlock(*this);
  }

  Image* image;
  Rect rect;
  std::int32_t mode;
  std::uint8_t* bits = nullptr;
  std::int32_t pitch = 0;
};

}  // namespace nurax::g
