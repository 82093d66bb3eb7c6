// Pixel-format ids and the number of bytes a pixel of each takes.
#pragma once

#include <cstdint>

namespace nurax::g {

using PelFmtId = std::uint32_t;

// Ids 1 to 8 are the pixel types of pixel_types.h. The others have no channel
// layout in the library; it handles them by width only.
inline constexpr PelFmtId pel_fmt_none = 0;
inline constexpr PelFmtId pel_fmt_index8 = 9;    // one-byte palette index
inline constexpr PelFmtId pel_fmt_word16 = 10;   // 16-bit word
inline constexpr PelFmtId pel_fmt_word32 = 11;   // 32-bit word
inline constexpr PelFmtId pel_fmt_bytes16 = 12;  // 16-bit, compared as two bytes
inline constexpr PelFmtId pel_fmt_count = 13;

// Every pitch, allocation and address of the library is computed from this
// table. Id 0 counts 4 bytes; ids past the table take none.
constexpr int bytes_per_pixel(PelFmtId id) {
  constexpr int table[pel_fmt_count] = {4, 3, 4, 4, 2, 2, 2, 2, 2, 1, 2, 4, 2};
  return id < pel_fmt_count ? table[id] : 0;
}

// Ids with a channel layout: the eight pixel types.
constexpr bool has_channels(PelFmtId id) { return id >= 1 && id <= 8; }

}  // namespace nurax::g
