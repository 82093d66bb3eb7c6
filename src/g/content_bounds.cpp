// Image::content_bounds: the bounding box of the pixels that are not key.
#include "g/image.h"
#include "g/pixel_types.h"

namespace nurax::g {

namespace {

// A pixel is content when its masked bits differ from the masked reference.
struct ContentTest {
  int bytes;
  std::uint32_t mask;
  bool against_key;  // else against 0
};

// By format id; ids without an entry have no content.
constexpr ContentTest content_tests[pel_fmt_count] = {
    {0, 0, false},                       // 0
    {3, Rgb888::key_bits, true},         // the three bytes
    {4, Rgbx8888::key_bits, true},       // top byte not compared
    {4, Rgba8888::alpha.mask(), false},  // alpha not 0
    {2, Rgb565::key_bits, true},
    {2, Rgbx5551::key_bits, true},  // bit 15 not compared
    {2, Rgba5551::key_bits, true},
    {2, Rgbx4444::key_bits, true},  // bits 15-12 not compared
    {2, Rgba4444::key_bits, true},
    {1, 0xFF, true},  // index byte
    {2, 0xFFFF, true},
    {4, 0xFFFFFFFF, true},
    {2, 0xFFFF, true},  // both bytes
};

template <int Bytes>
Rect scan(const std::uint8_t* bits, std::int32_t pitch, std::int32_t width, std::int32_t height, std::uint32_t mask,
          std::uint32_t reference) {
  const auto row_at = [&](std::int32_t y) { return bits + std::ptrdiff_t{pitch} * y; };
  const auto content = [&](const std::uint8_t* row, std::int32_t x) {
    return (load_bytes<Bytes>(row + std::ptrdiff_t{Bytes} * x) & mask) != reference;
  };
  const auto row_has_content = [&](std::int32_t y) {
    const std::uint8_t* row = row_at(y);
    for (std::int32_t x = 0; x < width; ++x) {
      if (content(row, x)) return true;
    }
    return false;
  };

  std::int32_t top = 0;
  while (top < height && !row_has_content(top)) ++top;
  if (top == height) return Rect{};
  std::int32_t bottom = height;
  while (!row_has_content(bottom - 1)) --bottom;

  // Each row between only needs to look outside the columns found so far.
  std::int32_t left = width;
  std::int32_t right = 0;
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint8_t* row = row_at(y);
    for (std::int32_t x = 0; x < left; ++x) {
      if (content(row, x)) {
        left = x;
        break;
      }
    }
    for (std::int32_t x = width - 1; x >= right; --x) {
      if (content(row, x)) {
        right = x + 1;
        break;
      }
    }
  }
  return Rect{left, top, right, bottom};
}

}  // namespace

Rect Image::content_bounds() {
  const PelFmtId id = format().id();
  if (id >= pel_fmt_count || width() <= 0 || height() <= 0) return Rect{};
  const ContentTest test = content_tests[id];
  if (test.bytes == 0) return Rect{};

  Lock lock(*this, nullptr, lock_read);
  if (!lock.bits) return Rect{};
  const std::uint32_t reference = test.against_key ? color_key() & test.mask : 0;
  switch (test.bytes) {
    case 1:
      return scan<1>(lock.bits, lock.pitch, width(), height(), test.mask, reference);
    case 2:
      return scan<2>(lock.bits, lock.pitch, width(), height(), test.mask, reference);
    case 3:
      return scan<3>(lock.bits, lock.pitch, width(), height(), test.mask, reference);
    default:
      return scan<4>(lock.bits, lock.pitch, width(), height(), test.mask, reference);
  }
}

}  // namespace nurax::g
