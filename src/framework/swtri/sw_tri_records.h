// The software rasteriser's records: strip vertices as callers give them,
// 16.16 vertices, texture and colour records as the fillers read them, the
// mode bits and destination tags of the filler table, and the filler type.
#pragma once

#include <cstdint>

namespace Lark {

// A strip vertex: destination pixels, texture position as a fraction of the
// texture (0..1 spans it), colour 0xAARRGGBB.
struct SWTriVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
  std::uint32_t color = 0;
};

// A vertex as a filler gets it, every field 16.16: pixels, colour channels
// (0..255 in the integer part) and texel column and row.
struct SWTriFixedVertex {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t a = 0;
  std::int32_t r = 0;
  std::int32_t g = 0;
  std::int32_t b = 0;
  std::int32_t u = 0;
  std::int32_t v = 0;
};

// The fillers read bits, width and texelCount; the rest describes the
// texture to whoever else wants it.
struct SWTriTexture {
  const std::uint32_t* bits = nullptr;  // 0xAARRGGBB, width texels per row
  std::int32_t shift = 16;              // 16 - floor(log2(width))
  std::int32_t uMax = 0;                // (width - 1) << 16
  std::int32_t vMax = 0;                // (height - 1) << 16
  std::int32_t width = 0;
  std::int32_t texelCount = 0;
  std::int32_t height = 0;
};

// The draw colour, alpha first, each 0..255.
struct SWTriColor {
  std::int32_t alpha = 255;
  std::int32_t red = 255;
  std::int32_t green = 255;
  std::int32_t blue = 255;
};

// The mode bits of a table index.
struct SWTriMode {
  static constexpr std::uint32_t LinearBlend = 1;
  static constexpr std::uint32_t Colorize = 2;
  static constexpr std::uint32_t VertexColors = 4;
  static constexpr std::uint32_t AlphaBlend = 8;
  static constexpr std::uint32_t Textured = 16;
};

// Destination tags and the table offsets of their groups; any other tag
// draws as 0x8888.
inline constexpr std::int32_t sw_tri_format_8888 = 0x8888;
inline constexpr std::int32_t sw_tri_format_888 = 0x888;
inline constexpr std::int32_t sw_tri_format_565 = 0x565;
inline constexpr std::int32_t sw_tri_format_555 = 0x555;
inline constexpr std::uint32_t sw_tri_group_8888 = 0x00;
inline constexpr std::uint32_t sw_tri_group_888 = 0x20;
inline constexpr std::uint32_t sw_tri_group_565 = 0x40;
inline constexpr std::uint32_t sw_tri_group_555 = 0x60;

// Draws one triangle of three records (in any order) into destBits, rows
// pitch bytes apart. The records are read only.
using SWTriFiller = void(const SWTriFixedVertex* vertices, void* destBits, std::uint32_t pitch,
                         const SWTriTexture* texture, const SWTriColor* color);

}  // namespace Lark
