// Blt, BltMirror and BltF of memory images: rectangles copied "over" the
// destination (optionally modulated by a colour) or added to it, straight or
// mirrored left to right.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blend_rows.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_blend.h"

namespace Lark {

namespace {

using pixel::Alpha;
using pixel::Channel;

// The destination side of a blit: rows of the image's pixels at the area.
struct DestRows {
  std::uint32_t* bits;
  std::size_t pitch;
  const BlitArea& area;

  std::uint32_t* Row(int row) const {
    return bits + static_cast<std::size_t>(area.dstY + row) * pitch + static_cast<std::size_t>(area.dstX);
  }
};

// Destination pixel i of a row, counted from the right end when mirrored.
template <bool Mirror>
std::uint32_t& At(std::uint32_t* row, int width, int i) {
  return Mirror ? row[width - 1 - i] : row[i];
}

// Every pixel of the area becomes op(destination pixel, source pixel).
template <bool Mirror, class Source, class Op>
void WalkArea(const DestRows& dest, const Source& source, Op op) {
  const BlitArea& area = dest.area;
  for (int row = 0; row < area.height; ++row) {
    const auto* from = source.Row(area.srcX, area.srcY + row);
    std::uint32_t* to = dest.Row(row);
    for (int i = 0; i < area.width; ++i) {
      std::uint32_t& p = At<Mirror>(to, area.width, i);
      p = op(p, source(from, i));
    }
  }
}

template <class Source, class Op>
void Walk(bool mirror, const DestRows& dest, const Source& source, Op op) {
  if (mirror) {
    WalkArea<true>(dest, source, op);
  } else {
    WalkArea<false>(dest, source, op);
  }
}

// The walk of a straight blit from another image's pixels, all rows in one
// blockOp(rows) call; every other walk goes pixel by pixel (an image
// blitted onto itself reads pixels that the blit wrote).
template <class Source, class Op, class BlockOp>
void WalkRows(bool mirror, bool separate, const DestRows& dest, const Source& source, Op op, BlockOp blockOp) {
  if constexpr (std::is_same_v<Source, DirectPixels>) {
    if (!mirror && separate) {
      const BlitArea& area = dest.area;
      blockOp(pixel::RowBlock{dest.Row(0), dest.pitch, source.Row(area.srcX, area.srcY), source.pitch, area.width,
                              area.height});
      return;
    }
  }
  Walk(mirror, dest, source, op);
}

// The white blit onto an opaque destination, run by run of the source's
// alpha classes: opaque runs are copied, transparent runs skipped and
// translucent pixels mixed with their own alpha into an opaque result.
template <bool Mirror, class Source>
void CopyRuns(const DestRows& dest, const Source& source, const std::uint8_t* runs, std::size_t runPitch,
              bool separate) {
  const BlitArea& area = dest.area;
  for (int row = 0; row < area.height; ++row) {
    const auto* from = source.Row(area.srcX, area.srcY + row);
    const std::uint8_t* run =
        runs + static_cast<std::size_t>(area.srcY + row) * runPitch + static_cast<std::size_t>(area.srcX);
    std::uint32_t* to = dest.Row(row);
    for (int i = 0; i < area.width;) {
      const int n = std::clamp<int>(run[i], 1, area.width - i);
      const std::uint32_t a = Alpha(source(from, i));
      if (a == 255) {
        if constexpr (!Mirror && std::is_same_v<Source, DirectPixels>) {
          std::copy_n(from + i, n, to + i);
        } else {
          for (int k = i; k < i + n; ++k) At<Mirror>(to, area.width, k) = source(from, k);
        }
      } else if (a != 0) {
        // Over an opaque pixel "over" is this mix.
        if constexpr (!Mirror && std::is_same_v<Source, DirectPixels>) {
          if (separate) {
            pixel::OverSourceRow(to + i, from + i, n);
            i += n;
            continue;
          }
        }
        for (int k = i; k < i + n; ++k) {
          const std::uint32_t s = source(from, k);
          std::uint32_t& p = At<Mirror>(to, area.width, k);
          p = pixel::MixBlit(p, s, Alpha(s), 256 - Alpha(s), 255);
        }
      }
      i += n;
    }
  }
}

// The destination's pixels and the clipped area of a blit from the resolved
// source; nothing when the source is not a memory image or nothing is left.
struct Blit {
  MemoryImage* source;
  std::uint32_t* bits;
  BlitArea area;
};

[[nodiscard]] std::optional<Blit> PrepareBlit(MemoryImage& dest, Image* image, int x, int y, const Rect& srcRect,
                                              bool mirror) {
  Rect src = srcRect;
  MemoryImage* source = ResolveSource(image, src);
  if (!source) return std::nullopt;
  const std::optional<BlitArea> area =
      ClipBlit(src, source->GetWidth(), source->GetHeight(), x, y, dest.GetWidth(), dest.GetHeight(), mirror);
  if (!area) return std::nullopt;
  // The destination's pixels first: when it is its own source in palette
  // form, this expands it and the source is then read from the pixels.
  std::uint32_t* bits = dest.GetBits();
  if (!bits) return std::nullopt;
  return Blit{source, bits, *area};
}

void BltNormalMode(MemoryImage& dest, Image* image, int x, int y, const Rect& srcRect, const Color& color,
                   bool mirror) {
  const std::optional<Blit> blit = PrepareBlit(dest, image, x, y, srcRect, mirror);
  if (!blit) return;
  const DestRows rows{blit->bits, static_cast<std::size_t>(dest.GetWidth()), blit->area};
  const bool white = color == Color::White;
  // The flags are kept true by every change of the pixels: no scan here.
  const bool opaque = !dest.HasAlpha && !dest.HasTrans;
  const std::uint8_t* runs = white && opaque ? blit->source->GetRLAlphaData() : nullptr;
  const auto runPitch = static_cast<std::size_t>(blit->source->GetWidth());
  const std::uint32_t alpha = Channel(color.mAlpha);
  const bool separate = blit->source != &dest;
  WithSourcePixels(*blit->source, [&](const auto& source) {
    if (runs) {
      if (mirror) {
        CopyRuns<true>(rows, source, runs, runPitch, separate);
      } else {
        CopyRuns<false>(rows, source, runs, runPitch, separate);
      }
    } else if (white) {
      WalkRows(
          mirror, separate, rows, source, [](std::uint32_t d, std::uint32_t s) { return pixel::OverSource(d, s); },
          pixel::OverSourceRows);
    } else if (color.mRed == color.mGreen && color.mGreen == color.mBlue) {
      const pixel::OverGrey op{Channel(color.mRed), alpha};
      WalkRows(mirror, separate, rows, source, op,
               [&op](const pixel::RowBlock& block) { pixel::OverGreyRows(block, op); });
    } else {
      const pixel::OverColour op{Channel(color.mRed), Channel(color.mGreen), Channel(color.mBlue), alpha};
      WalkRows(mirror, separate, rows, source, op,
               [&op](const pixel::RowBlock& block) { pixel::OverColourRows(block, op); });
    }
  });
  if (!runs) NoteBlendedPixels(dest);
  dest.BitsChanged();
}

void BltAdditiveMode(MemoryImage& dest, Image* image, int x, int y, const Rect& srcRect, const Color& color,
                     bool mirror) {
  const std::optional<Blit> blit = PrepareBlit(dest, image, x, y, srcRect, mirror);
  if (!blit) return;
  const DestRows rows{blit->bits, static_cast<std::size_t>(dest.GetWidth()), blit->area};
  // Stale flags of the source would weigh or ignore its alpha wrongly.
  blit->source->UpdateAlphaFlags();
  const bool byAlpha = blit->source->HasAlpha;
  const std::uint32_t alpha = Channel(color.mAlpha);
  auto scaled = [alpha](int component) { return pixel::Div255(Channel(component) * alpha); };
  const std::uint32_t red = scaled(color.mRed);
  const std::uint32_t green = scaled(color.mGreen);
  const std::uint32_t blue = scaled(color.mBlue);
  const bool white = color == Color::White;
  const bool separate = blit->source != &dest;
  WithSourcePixels(*blit->source, [&](const auto& source) {
    auto add = [&](const auto& op) {
      WalkRows(mirror, separate, rows, source, op,
               [&op](const pixel::RowBlock& block) { pixel::AddScaledRows(block, op); });
    };
    if (white && byAlpha) {
      add(pixel::AddScaled<true, true>{});
    } else if (white) {
      add(pixel::AddScaled<false, true>{});
    } else if (byAlpha) {
      add(pixel::AddScaled<true, false>{red, green, blue});
    } else {
      add(pixel::AddScaled<false, false>{red, green, blue});
    }
  });
  dest.BitsChanged();
}

void BltInMode(MemoryImage& dest, Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode,
               bool mirror) {
  if (drawMode == 0) BltNormalMode(dest, image, x, y, srcRect, color, mirror);
  if (drawMode == 1) BltAdditiveMode(dest, image, x, y, srcRect, color, mirror);
}

}  // namespace

void MemoryImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  BltInMode(*this, image, x, y, srcRect, color, drawMode, false);
}

void MemoryImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  BltInMode(*this, image, x, y, srcRect, color, drawMode, true);
}

void MemoryImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode) {
  Rect src = srcRect;
  if (MemoryImage* source = ResolveSource(image, src)) BltRotated(source, x, y, src, clip, color, drawMode, 0, 0, 0);
}

}  // namespace Lark
