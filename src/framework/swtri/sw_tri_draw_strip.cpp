/*
 * Turns a strip of float vertices into filler calls. SWTriDrawStrip works out the mode bits, looks
 * the filler up once and gathers what the triangles share in a StripTarget; DrawTriangle then
 * clips each triangle, has Convert bring the polygon to 16.16 and passes it on as a fan.
 * SWTriInitTable must have run before, since an empty table slot draws nothing. The fillers do no
 * clipping of their own, so the positions handed over decide which pixels they write.
 */
#include "framework/swtri/sw_tri_draw_strip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_blend.h"
#include "framework/swtri/sw_tri_clip.h"
#include "framework/swtri/sw_tri_table.h"
#include "g/rect.h"

namespace Lark {

namespace {

// The clip lines, held to the pixels that 16.16 can address. The right and
// bottom lines lie at x + width and y + height: the fillers leave pixels on
// right and bottom edges out, so the rectangle's last column and row fill.
struct ClipLines {
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;
};

// Times 65536 these give -2147483648 and 2147418112; a line at 32768 would no longer fit in int32.
constexpr std::int64_t min_pixel = -32768;
constexpr std::int64_t max_pixel = 32767;

// Sums are taken in 64 bits before the hold, so a position near the int32 limit plus a width can't
// wrap to a negative line.
ClipLines LinesOf(const Rect& rect) {
  auto hold = [](std::int64_t value) { return static_cast<std::int32_t>(std::clamp(value, min_pixel, max_pixel)); };
  return {hold(rect.mX), hold(std::int64_t{rect.mX} + rect.mWidth), hold(rect.mY),
          hold(std::int64_t{rect.mY} + rect.mHeight)};
}

std::uint32_t GroupOf(std::int32_t pixelFormat) {
  switch (pixelFormat) {
    case sw_tri_format_555:
      return sw_tri_group_555;
    case sw_tri_format_565:
      return sw_tri_group_565;
    case sw_tri_format_888:
      return sw_tri_group_888;
    default:
      return sw_tri_group_8888;
  }
}

// trunc(value) held to [low, high]; nothing for NaN.
[[nodiscard]] std::optional<std::int32_t> Fixed(double value, std::int64_t low, std::int64_t high) {
  // Tested first because std::clamp lets NaN through, and converting NaN to an integer is
  // undefined. Infinities are held to the nearer limit.
  if (std::isnan(value)) return std::nullopt;
  return static_cast<std::int32_t>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

SWTriTexture TextureRecord(MemoryImage& texture) {
  SWTriTexture record;
  const std::int32_t width = texture.GetWidth();
  const std::int32_t height = texture.GetHeight();
  record.bits = texture.GetBits();
  // Width 256 has bit width 9, so the shift is 16 - 8 = 8; width 300 gives 8 too.
  record.shift = width > 1 ? 16 - static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(width)) - 1) : 16;
  record.uMax = nurax::g::clamp_to_int32((std::int64_t{width} - 1) * 65536);
  record.vMax = nurax::g::clamp_to_int32((std::int64_t{height} - 1) * 65536);
  record.width = width;
  // Negative sizes count as 0, which makes TexelArray read 0 everywhere.
  record.texelCount = nurax::g::clamp_to_int32(std::int64_t{std::max(width, 0)} * std::max(height, 0));
  record.height = height;
  return record;
}

bool Finite(const SWTriVertex& v, bool textured) {
  return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

// Everything a strip's triangles share.
struct StripTarget {
  SWTriFiller* filler;
  ClipLines lines;
  MemoryImage* texture;
  // Null bits mark it as not yet fetched; once DrawTriangle has filled it, it serves the rest of
  // the strip.
  SWTriTexture textureRecord;
  SWTriColor color;
  void* destBits;
  std::uint32_t pitch;
  bool vertexColors;
};

// The clipped polygon in 16.16, positions held to the clip lines; false when
// clipping's arithmetic overflowed into NaN.
[[nodiscard]] bool Convert(const SWTriVertex* const* polygon, std::int32_t count, const StripTarget& target,
                           SWTriFixedVertex* fixed) {
  constexpr std::int64_t one = 65536;
  const ClipLines& lines = target.lines;
  const auto textureWidth = static_cast<double>(target.textureRecord.width);
  const auto textureHeight = static_cast<double>(target.textureRecord.height);
  for (std::int32_t i = 0; i < count; ++i) {
    const SWTriVertex& v = *polygon[i];
    SWTriFixedVertex& f = fixed[i];
    // A clipped float may have rounded slightly past a line, and the fillers take their rows and
    // columns from these positions. An x of 10.5 becomes 688128.
    const auto x = Fixed(static_cast<double>(v.x) * 65536.0, lines.left * one, lines.right * one);
    const auto y = Fixed(static_cast<double>(v.y) * 65536.0, lines.top * one, lines.bottom * one);
    if (!x || !y) return false;
    f.x = *x;
    f.y = *y;
    if (target.texture) {
      constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
      constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
      // u 0.5 on a width of 256 is texel 128, stored as 8388608. Coordinates far outside the
      // texture saturate.
      const auto u = Fixed(static_cast<double>(v.u) * textureWidth * 65536.0, low, high);
      const auto w = Fixed(static_cast<double>(v.v) * textureHeight * 65536.0, low, high);
      if (!u || !w) return false;
      f.u = *u;
      f.v = *w;
    }
    if (target.vertexColors) {
      f.a = static_cast<std::int32_t>((v.color >> 24) << 16);
      f.r = static_cast<std::int32_t>(((v.color >> 16) & 0xFF) << 16);
      f.g = static_cast<std::int32_t>(((v.color >> 8) & 0xFF) << 16);
      f.b = static_cast<std::int32_t>((v.color & 0xFF) << 16);
    }
  }
  return true;
}

void DrawTriangle(const SWTriVertex* const triangle[3], StripTarget& target) {
  const SWTriVertex* polygon[sw_tri_max_polygon];
  const ClipLines& lines = target.lines;
  const std::int32_t count =
      SWTriClipTriangle(triangle, polygon, static_cast<float>(lines.left), static_cast<float>(lines.right),
                        static_cast<float>(lines.top), static_cast<float>(lines.bottom));
  if (count == 0) return;
  // The texture's pixels are fetched, and unpacked if need be, only once a
  // triangle is left to draw.
  if (target.texture && !target.textureRecord.bits) target.textureRecord = TextureRecord(*target.texture);
  SWTriFixedVertex fixed[sw_tri_max_polygon];
  // The whole polygon is converted before anything is drawn, so one NaN drops all of it and not
  // just part of the fan.
  if (!Convert(polygon, count, target, fixed)) return;
  target.filler(fixed, target.destBits, target.pitch, &target.textureRecord, &target.color);
  // The rest of the polygon as a fan from its first vertex.
  for (std::int32_t j = 3; j < count; ++j) {
    // Five vertices give (0, 1, 2) above, then (0, 2, 3) and (0, 3, 4). A triangle clipped to a
    // rectangle stays convex, which the fan relies on.
    const SWTriFixedVertex fan[3] = {fixed[0], fixed[j - 1], fixed[j]};
    target.filler(fan, target.destBits, target.pitch, &target.textureRecord, &target.color);
  }
}

}  // namespace

void SWTriDrawStrip(const SWTriVertex* vertices, std::int32_t count, MemoryImage* texture, const Color* color,
                    std::int32_t drawMode, const Rect* clipRect, void* destBits, std::uint32_t pitch,
                    std::int32_t pixelFormat, bool linearBlend, bool vertexColors) {
  if (drawMode != 0) return;
  if (!vertices || !color || !clipRect || !destBits) return;
  std::uint32_t mode = 0;
  if (linearBlend) mode |= SWTriMode::LinearBlend;
  if (*color != Color::White) mode |= SWTriMode::Colorize;
  if (vertexColors) mode |= SWTriMode::VertexColors;
  if (texture) {
    texture->UpdateAlphaFlags();
    mode |= SWTriMode::Textured;
    // Bilinear samples are premultiplied and have an alpha below 255 even on opaque textures, so
    // LinearBlend brings AlphaBlend with it.
    if (texture->HasAlpha || texture->HasTrans || linearBlend) mode |= SWTriMode::AlphaBlend;
  }
  // Comes after the flag update, so a strip too short to draw still refreshes the texture's flags.
  if (count < 3) return;
  // mode is at most 31 and the group at most 0x60, so the index ends at 127. Textured and
  // colorized on 0x565 is 16 + 2 + 0x40 = 82.
  SWTriFiller* filler = SWTriRasteriserTable[mode + GroupOf(pixelFormat)];
  if (!filler) return;
  StripTarget target{
      filler,
      LinesOf(*clipRect),
      texture,
      {},
      {static_cast<std::int32_t>(pixel::Channel(color->mAlpha)), static_cast<std::int32_t>(pixel::Channel(color->mRed)),
       static_cast<std::int32_t>(pixel::Channel(color->mGreen)),
       static_cast<std::int32_t>(pixel::Channel(color->mBlue))},
      destBits,
      pitch,
      vertexColors};
  const bool textured = texture != nullptr;
  for (std::int32_t k = 0; k + 2 < count; ++k) {
    const SWTriVertex* triangle[3] = {&vertices[k], &vertices[k + 1], &vertices[k + 2]};
    // Odd triangles swap their last two vertices to keep the strip's winding.
    if (k % 2 == 1) std::swap(triangle[1], triangle[2]);
    // One bad vertex drops the triangles that use it, three at most; the strip goes on after them.
    if (!Finite(*triangle[0], textured) || !Finite(*triangle[1], textured) || !Finite(*triangle[2], textured)) continue;
    DrawTriangle(triangle, target);
  }
}

}  // namespace Lark
