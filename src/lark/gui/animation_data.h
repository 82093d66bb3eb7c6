// Frame tables of sprite-sheet images: where each frame of an animation lies
// in its one image, as a regular grid of the image's cells or as the list of
// trimmed rectangles of an "_anim.dat" file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dimensions2.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

struct AnimationFrame {
  // Where the rectangle is drawn inside the full frame box.
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  // The rectangle in the image; right and bottom are exclusive.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const AnimationFrame&, const AnimationFrame&) = default;
};

class AnimationData {
 public:
  virtual ~AnimationData() = default;
  virtual unsigned frame_count() const = 0;
  // The full frame box, width first.
  virtual const math::Dimensions2<std::int32_t>& frame_size() const = 0;
  // An index past the table gives a frame of zeros.
  virtual const AnimationFrame& frame(unsigned index) const = 0;
};

// The frames and the box that both kinds of table hold.
class AnimationFrameTable : public AnimationData {
 public:
  unsigned frame_count() const override { return static_cast<unsigned>(frames_.size()); }
  const math::Dimensions2<std::int32_t>& frame_size() const override { return frame_size_; }
  const AnimationFrame& frame(unsigned index) const override;

 protected:
  std::vector<AnimationFrame> frames_;
  math::Dimensions2<std::int32_t> frame_size_;
};

// The grid of the image's cells, column by column: frame k lies in column
// k / rows and row k % rows. A count of 0 (or less) columns or rows counts
// as one cell; pixels past the last whole cell are not used.
class AnimationRegularData : public AnimationFrameTable {
 public:
  explicit AnimationRegularData(const Lark::Image& image);
  // cells: columns first.
  AnimationRegularData(math::Dimensions2<std::int32_t> size, math::Dimensions2<std::int32_t> cells);
};

// The table of an "_anim.dat" file: a version byte, a u32 frame count
// (0xFFFFFFFE: the count follows in the next u32), 25-byte records (a
// version byte, left, top, right, bottom, offset x, offset y) and the i32
// box width and height, after the object-stream header or without one.
class AnimationOptimizedData : public AnimationFrameTable {
 public:
  // More frames than this are refused: no sprite sheet holds that many.
  static constexpr std::uint32_t max_frames = 1u << 16;

  AnimationOptimizedData() = default;

  // Reads the file through the archive layer. False, leaving the table
  // empty, when the file does not exist, cannot be read, holds more frames
  // than max_frames or ends before its declared frames and box size.
  [[nodiscard]] bool load(const std::string& path);
  // Writes the file whole (header, version 0, count, records, box); false,
  // logged, when it cannot be written.
  [[nodiscard]] bool save(const std::string& path) const;
  void add_frame(const AnimationFrame& frame) { frames_.push_back(frame); }
  void set_frame_size(std::int32_t width, std::int32_t height) { frame_size_ = {width, height}; }
};

// The frame file of an image: its folder, its file stem and "_anim.dat"
// ("x/explosion.png" gives "x/explosion_anim.dat").
std::string animation_data_path(const std::string& image_path);

// The frame as it may be drawn from an image of the size: its rectangle cut
// to the image, and its offset moved by what was cut at the left and the
// top so that the pixels kept stay in place. A file's rectangle is not
// trusted to lie inside the image it is drawn from.
AnimationFrame clip_frame(const AnimationFrame& frame, std::int32_t image_width, std::int32_t image_height);

}  // namespace nurax::lark
