/*
 * Converts decoded planes to 32-bit pixels with integer table lookups instead of multiplications
 * per pixel. convert_yuv() picks one instance of convert_rows() for the wanted bytes, so
 * put_pixel() makes no run-time choice in the loop. Chroma becomes offsets added to the raw Y, and
 * clamp() then scales and limits the sum. The tables are read-only after their first use, so
 * conversions share them without a lock.
 */
#include "platform/theora/yuv_tables.h"

namespace nurax::platform {

namespace {

YuvTables build_tables() {
  YuvTables tables;
  for (int i = 0; i < 256; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // ">> 16" of a negative value is an arithmetic shift (C++20).
    tables.vr[index] = (89858 * i - 11469056) >> 16;
    tables.ub[index] = (113618 * i - 14510336) >> 16;
    tables.ug[index] = 2850560 - 22014 * i;
    tables.vg[index] = 5858944 - 45773 * i;
  }
  // The start is -18504001, the value for j = -227. Index 243 (j = 16) gives 32768, so 0; index
  // 462 (j = 235) gives 16738745, so 255.
  std::int32_t v = static_cast<std::int32_t>(0xFEE5A6BFu);
  for (std::size_t j = 0; j < tables.clamp_table.size(); ++j, v += 76283) {
    tables.clamp_table[j] = v < 0 ? 0 : v < 0x1000000 ? static_cast<std::uint8_t>(v >> 16) : 255;
  }
  return tables;
}

template <YuvWrite write>
inline void put_pixel(const YuvTables& t, std::uint8_t* pixel, int y, int u, int v, int green) {
  // The sum stays within the clamp table, which has no bounds check: blue offsets run from -222 to
  // 220, so Y plus offset lies in -222..475.
  const std::uint8_t blue_like = t.clamp(y + t.ub[static_cast<std::size_t>(u)]);
  if constexpr (write == YuvWrite::alpha) {
    pixel[3] = blue_like;
  } else if constexpr (write == YuvWrite::white_alpha) {
    pixel[0] = pixel[1] = pixel[2] = 255;
    pixel[3] = blue_like;
  } else {
    pixel[0] = blue_like;
    pixel[1] = t.clamp(y + green);
    pixel[2] = t.clamp(y + t.vr[static_cast<std::size_t>(v)]);
    if constexpr (write == YuvWrite::opaque_colour) pixel[3] = 255;
  }
}

template <YuvWrite write>
void convert_rows(const YuvPlanes& p, int width, int height, std::uint8_t* out, std::ptrdiff_t pitch) {
  const YuvTables& t = yuv_tables();
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* ys = p.y + row * p.y_stride;
    const std::uint8_t* us = p.u + (row >> p.chroma_shift_y) * p.u_stride;
    const std::uint8_t* vs = p.v + (row >> p.chroma_shift_y) * p.v_stride;
    std::uint8_t* pixel = out + row * pitch;
    if (p.chroma_shift_x == 1) {
      // Two pixels share one chroma pair: one green offset per step.
      for (int x = 0; x < width; x += 2, pixel += 8) {
        const int u = us[x >> 1];
        const int v = vs[x >> 1];
        const int green = (t.ug[static_cast<std::size_t>(u)] + t.vg[static_cast<std::size_t>(v)]) >> 16;
        put_pixel<write>(t, pixel, ys[x], u, v, green);
        // An odd width ends in half a pair, whose second pixel would lie outside the row.
        if (x + 1 < width) put_pixel<write>(t, pixel + 4, ys[x + 1], u, v, green);
      }
    } else {
      for (int x = 0; x < width; ++x, pixel += 4) {
        const int u = us[x >> p.chroma_shift_x];
        const int v = vs[x >> p.chroma_shift_x];
        const int green = (t.ug[static_cast<std::size_t>(u)] + t.vg[static_cast<std::size_t>(v)]) >> 16;
        put_pixel<write>(t, pixel, ys[x], u, v, green);
      }
    }
  }
}

}  // namespace

const YuvTables& yuv_tables() {
  static const YuvTables tables = build_tables();
  return tables;
}

void convert_yuv(const YuvPlanes& planes, int width, int height, std::uint8_t* out, std::ptrdiff_t pitch,
                 YuvWrite write) {
  if (width <= 0 || height <= 0 || out == nullptr) return;
  switch (write) {
    case YuvWrite::colour:
      return convert_rows<YuvWrite::colour>(planes, width, height, out, pitch);
    case YuvWrite::alpha:
      return convert_rows<YuvWrite::alpha>(planes, width, height, out, pitch);
    case YuvWrite::opaque_colour:
      return convert_rows<YuvWrite::opaque_colour>(planes, width, height, out, pitch);
    case YuvWrite::white_alpha:
      return convert_rows<YuvWrite::white_alpha>(planes, width, height, out, pitch);
  }
}

}  // namespace nurax::platform
