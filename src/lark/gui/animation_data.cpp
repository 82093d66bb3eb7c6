/*
 * Builds, reads and writes the tables that say where each animation frame lies in a sheet image.
 * The regular table is computed in its constructor from the image size and cell counts; the
 * optimized one is filled by load, or by add_frame and set_frame_size, and save writes its fields
 * in the order load reads them. Both kinds end in the shared frames_ and frame_size_, which
 * frame() and the header's accessors serve. clip_frame stands apart: it fits one rectangle to an
 * image's real size.
 */
#include "lark/gui/animation_data.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/files/atomic_file.h"
#include "foundation/log/log.h"
#include "foundation/stream/stream.h"
#include "framework/app/path_functions.h"
#include "framework/graphics/image.h"
#include "pak/pak_functions.h"

namespace nurax::lark {

namespace {

constexpr std::uint32_t escaped_count = 0xFFFFFFFE;
// One version byte and six 4-byte integers: 1 + 6 * 4 = 25. The 64-bit type also makes load's
// product with the count a 64-bit one.
constexpr std::uint64_t record_size = 25;
// The header, the version byte, an escaped count, the records and the box.
constexpr std::int32_t max_file_size =
    21 + 1 + 8 + static_cast<std::int32_t>(record_size) * AnimationOptimizedData::max_frames + 8;

// The whole file through the archive layer; false when it cannot be opened
// or read, or is larger than any table file can be.
bool read_whole(const std::string& path, std::string& bytes) {
  Lark::PakFile* file = Lark::PakFOpen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool read = Lark::PakFSeek(file, 0, SEEK_END) == 0;
  // The position at the end is the size. A failed seek gives -1, which the range test below
  // rejects.
  const std::int32_t size = read ? Lark::PakFTell(file) : -1;
  // Checked before the resize, so a file can cost at most 38 fixed bytes plus 65,536 records of
  // 25, or 1,638,438 bytes.
  read = size >= 0 && size <= max_file_size && Lark::PakFSeek(file, 0, SEEK_SET) == 0;
  if (read) {
    bytes.resize(static_cast<std::size_t>(size));
    // One element of the full size is asked for, so 1 means that the whole file arrived. An empty
    // file counts as read without a call.
    read = size == 0 || Lark::PakFRead(bytes.data(), size, 1, file) == 1;
  }
  Lark::PakFClose(file);
  return read;
}

std::int32_t clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The fallback is static because a reference to it is returned. A reference into frames_ holds
// only until the table is changed.
const AnimationFrame& AnimationFrameTable::frame(unsigned index) const {
  static const AnimationFrame zero;
  return index < frames_.size() ? frames_[index] : zero;
}

AnimationRegularData::AnimationRegularData(const Lark::Image& image)
    : AnimationRegularData({image.GetWidth(), image.GetHeight()}, {image.mNumCols, image.mNumRows}) {}

// A 100 x 50 image with 3 columns and 2 rows gives 33 x 25 frames and leaves the last pixel column
// unused. Frame 1 is column 0, row 1: left 0, top 25, right 33, bottom 50.
AnimationRegularData::AnimationRegularData(math::Dimensions2<std::int32_t> size,
                                           math::Dimensions2<std::int32_t> cells) {
  const std::int32_t columns = std::max(cells.width, 1);
  const std::int32_t rows = std::max(cells.height, 1);
  frame_size_ = {size.width / columns, size.height / rows};
  const std::int32_t width = frame_size_.width;
  const std::int32_t height = frame_size_.height;
  frames_.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (std::int32_t c = 0; c < columns; ++c) {
    for (std::int32_t r = 0; r < rows; ++r) {
      // The two leading zeros are the offsets, which AnimationFrame declares first: a grid cell
      // fills its whole box.
      frames_.push_back({0, 0, c * width, r * height, (c + 1) * width, (r + 1) * height});
    }
  }
}

bool AnimationOptimizedData::load(const std::string& path) {
  frames_.clear();
  // A missing file is the usual case (the grid is used): nothing to report.
  if (!Lark::PakFileExists(path.c_str())) return false;
  std::string bytes;
  if (!read_whole(path, bytes)) return false;
  std::stringbuf buffer(std::move(bytes), std::ios::in | std::ios::binary);
  io::IStream in(&buffer);
  in.set_name(path);
  in.read_header();
  std::uint8_t version = 0;
  std::uint32_t count = 0;
  in.read_value(version).read_value(count);
  // The escape works once: a second marker is taken as a count and refused as larger than
  // max_frames.
  if (count == escaped_count) in.read_value(count);
  // Each record needs its 25 bytes, and the box its 8, before anything is
  // allocated for them.
  if (!in.good() || count > max_frames || in.bytes_known_left() < count * record_size + 8) return false;
  frames_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    AnimationFrame frame;
    in.read_value(version)
        .read_int32(frame.left)
        .read_int32(frame.top)
        .read_int32(frame.right)
        .read_int32(frame.bottom)
        .read_int32(frame.offset_x)
        .read_int32(frame.offset_y);
    frames_.push_back(frame);
  }
  math::Dimensions2<std::int32_t> box;
  in.read_int32(box.width).read_int32(box.height);
  // One test stands for all the reads since the size check. On failure the records already added
  // are dropped, and frame_size_ is not touched.
  if (!in.good()) {
    frames_.clear();
    return false;
  }
  frame_size_ = box;
  return true;
}

bool AnimationOptimizedData::save(const std::string& path) const {
  std::string error;
  const bool saved = save_stream_file(
      path,
      [this](io::OStream& out) {
        // Makes a failed write throw out of the lambda, so the chained writes need no test of
        // their own.
        out.exceptions(io::fail_bit);
        out.write_value(std::uint8_t{0}).write_value(static_cast<std::uint32_t>(frames_.size()));
        for (const AnimationFrame& frame : frames_) {
          out.write_value(std::uint8_t{0})
              .write_int32(frame.left)
              .write_int32(frame.top)
              .write_int32(frame.right)
              .write_int32(frame.bottom)
              .write_int32(frame.offset_x)
              .write_int32(frame.offset_y);
        }
        out.write_int32(frame_size_.width).write_int32(frame_size_.height);
      },
      error);
  if (!saved) default_error_log.message() << "Frame table not saved: " << error;
  return saved;
}

std::string animation_data_path(const std::string& image_path) {
  return Lark::GetFileDir(image_path, true) + Lark::GetFileName(image_path, true) + "_anim.dat";
}

// With an image 16 wide, left -5, right 20 and offset_x 3 become left 0, right 16 and offset_x 8:
// five columns were cut at the left, so the rest starts five further in.
AnimationFrame clip_frame(const AnimationFrame& frame, std::int32_t image_width, std::int32_t image_height) {
  // A negative size becomes 0, since std::clamp needs a lower bound that is not above the upper
  // one.
  const std::int32_t width = std::max(image_width, 0);
  const std::int32_t height = std::max(image_height, 0);
  AnimationFrame clipped;
  clipped.left = std::clamp(frame.left, 0, width);
  clipped.top = std::clamp(frame.top, 0, height);
  // Bounded below by the clipped left edge, so a reversed rectangle becomes empty instead of
  // getting a negative width: left 10 and right 4 give right 10.
  clipped.right = std::clamp(frame.right, clipped.left, width);
  clipped.bottom = std::clamp(frame.bottom, clipped.top, height);
  // Only a cut at the left or top moves the pixels that stay.
  clipped.offset_x = clamped(std::int64_t{frame.offset_x} - std::min<std::int64_t>(frame.left, 0));
  clipped.offset_y = clamped(std::int64_t{frame.offset_y} - std::min<std::int64_t>(frame.top, 0));
  return clipped;
}

}  // namespace nurax::lark
