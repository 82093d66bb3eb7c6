// The integer YUV to RGB tables the video players share, built once per
// process, and the conversion of decoded planes into 32-bit pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nurax::platform {

struct YuvTables {
  static constexpr int clamp_first = -227;
  static constexpr int clamp_last = 481;

  std::array<int, 256> vr{};  // red offset of a V value
  std::array<int, 256> ub{};  // blue offset of a U value
  std::array<int, 256> ug{};  // 16.16 share of U in green, with one half added
  std::array<int, 256> vg{};  // 16.16 share of V in green
  std::array<std::uint8_t, clamp_last - clamp_first + 1> clamp_table{};

  // 1.164 x (j - 16) rounded and limited to 0..255, for j in clamp_first..clamp_last.
  std::uint8_t clamp(int j) const { return clamp_table[static_cast<std::size_t>(j - clamp_first)]; }
};

// The tables; the first call builds them (thread-safe).
const YuvTables& yuv_tables();

// Decoded planes: chroma samples cover 2^shift pixels in each direction.
struct YuvPlanes {
  const std::uint8_t* y = nullptr;
  const std::uint8_t* u = nullptr;
  const std::uint8_t* v = nullptr;
  std::ptrdiff_t y_stride = 0;
  std::ptrdiff_t u_stride = 0;
  std::ptrdiff_t v_stride = 0;
  int chroma_shift_x = 1;
  int chroma_shift_y = 1;
};

// Which bytes of each 32-bit pixel (blue, green, red, alpha in memory) a
// conversion writes. The alpha of `alpha` and `white_alpha` follows the
// blue formula, so a grey picture gives 0 at Y 16 and 255 at Y 235.
enum class YuvWrite {
  colour,         // blue, green, red; alpha kept
  alpha,          // alpha alone
  opaque_colour,  // blue, green, red and alpha 255
  white_alpha,    // white with the alpha
};

// Converts width x height pixels into rows `pitch` bytes apart.
void convert_yuv(const YuvPlanes& planes, int width, int height, std::uint8_t* out, std::ptrdiff_t pitch,
                 YuvWrite write);

}  // namespace nurax::platform
