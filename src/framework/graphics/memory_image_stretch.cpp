// StretchBlt of memory images: a source rectangle scaled into a destination
// rectangle, by the nearest source pixel or by a two-pass filter that
// interpolates when enlarging and averages when shrinking.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_blend.h"
#include "g/blend_channels.h"
#include "g/pixel_types.h"

namespace Lark {

namespace {

using pixel::Alpha;
using pixel::Blue;
using pixel::Green;
using pixel::Red;

// Columns whose source positions are worked out at once, on the stack.
constexpr int column_chunk = 256;

// The source pixels a stretch reads: columns x .. x + width - 1 and rows
// y .. y + height - 1, inside the source image.
struct Region {
  int x;
  int y;
  int width;
  int height;
};

// From floor(start) to ceil(start + length), cut to 0 .. size.
[[nodiscard]] std::optional<std::pair<int, int>> RegionAxis(double start, double length, int size) {
  const double low = std::floor(start);
  const double high = low + std::ceil(start - low + length);
  const double first = std::clamp(low, 0.0, static_cast<double>(size));
  const double end = std::clamp(high, 0.0, static_cast<double>(size));
  if (!(end - first >= 1)) return std::nullopt;
  return std::pair(static_cast<int>(first), static_cast<int>(end - first));
}

[[nodiscard]] std::optional<Region> SourceRegion(const RectD& src, const MemoryImage& source) {
  const auto columns = RegionAxis(src.mX, src.mWidth, source.GetWidth());
  const auto rows = RegionAxis(src.mY, src.mHeight, source.GetHeight());
  if (!columns || !rows) return std::nullopt;
  return Region{columns->first, rows->first, columns->second, rows->second};
}

std::uint32_t* DestRow(MemoryImage& dest, std::uint32_t* bits, const Rect& area, int row) {
  return bits + static_cast<std::size_t>(area.mY + row) * static_cast<std::size_t>(dest.GetWidth()) +
         static_cast<std::size_t>(area.mX);
}

// Destination pixel (j, i) takes the source pixel at (x' + j * w' / Wd,
// y' + i * h' / Hd), truncated and held inside the region, "over" itself.
template <class Source>
void StretchNearest(MemoryImage& dest, std::uint32_t* bits, const Rect& area, const Source& source, const RectD& src,
                    const Region& region) {
  auto sourceAt = [](double start, double length, int index, int size, int low, int count) {
    return std::clamp(TruncToInt(start + index * length / size), low, low + count - 1);
  };
  std::array<int, column_chunk> columns;
  for (int left = 0; left < area.mWidth; left += column_chunk) {
    const int count = std::min(column_chunk, area.mWidth - left);
    for (int j = 0; j < count; ++j) {
      columns[static_cast<std::size_t>(j)] =
          sourceAt(src.mX, src.mWidth, left + j, area.mWidth, region.x, region.width);
    }
    for (int i = 0; i < area.mHeight; ++i) {
      const auto* from = source.Row(0, sourceAt(src.mY, src.mHeight, i, area.mHeight, region.y, region.height));
      std::uint32_t* to = DestRow(dest, bits, area, i) + left;
      for (int j = 0; j < count; ++j) {
        to[j] = pixel::OverSource(to[j], source(from, columns[static_cast<std::size_t>(j)]));
      }
    }
  }
}

// Sums of weighted channels.
struct Cell {
  std::uint32_t b = 0;
  std::uint32_t g = 0;
  std::uint32_t r = 0;
  std::uint32_t a = 0;

  void Add(std::uint32_t p, std::uint32_t w) {
    b += Blue(p) * w;
    g += Green(p) * w;
    r += Red(p) * w;
    a += Alpha(p) * w;
  }
  void Add(const Cell& c, std::uint32_t w) {
    b += c.b * w;
    g += c.g * w;
    r += c.r * w;
    a += c.a * w;
  }
};

// A table of cells, `columns` per row, zeros at first.
class CellTable {
 public:
  CellTable(int columns, int rows)
      : mColumns(static_cast<std::size_t>(columns)), mCells(mColumns * static_cast<std::size_t>(rows)) {}
  Cell* Row(int row) { return mCells.data() + static_cast<std::size_t>(row) * mColumns; }
  int Columns() const { return static_cast<int>(mColumns); }

 private:
  std::size_t mColumns;
  std::vector<Cell> mCells;
};

// A weight on a scale: trunc(fraction * scale), held within 0 .. scale.
std::uint32_t Weight(double fraction, std::uint32_t scale) {
  return static_cast<std::uint32_t>(std::clamp(TruncToInt(fraction * scale), 0, static_cast<int>(scale)));
}

// An enlarging pass: destination position n (from 0) sits at start + n *
// step, which never goes backwards.
double EnlargeStep(double length, int count) {
  return std::max(count == 1 ? length / count : (length - 1) / (count - 1), 0.0);
}

// Where one source pixel's weight goes when shrinking: it covers table
// positions pos0 to pos0 + scale, which meet one or two table cells. A cell
// outside the table (-1) gets nothing.
struct Tap {
  int first = -1;
  std::uint32_t firstWeight = 0;
  int second = -1;
  std::uint32_t secondWeight = 0;
};

Tap Spread(double pos0, double scale, std::uint32_t weightScale, int cells) {
  const double pos1 = pos0 + scale;
  const double i0 = std::floor(pos0);
  const double i1 = std::floor(pos1);
  auto cell = [cells](double index) { return index >= 0 && index < cells ? static_cast<int>(index) : -1; };
  if (i0 == i1) return Tap{cell(i0), Weight(scale, weightScale)};
  return Tap{cell(i0), Weight(i1 - pos0, weightScale), cell(i0 + 1), Weight(pos1 - i1, weightScale)};
}

void AddTap(Cell* cells, const Tap& tap, std::uint32_t p) {
  if (tap.first >= 0) cells[tap.first].Add(p, tap.firstWeight);
  if (tap.second >= 0) cells[tap.second].Add(p, tap.secondWeight);
}

// Horizontal pass: table A holds the region's rows, its column j destination
// column j - 1, on a scale of 257. Source positions are worked out once per
// chunk of columns, then applied to every row.
template <class Source>
void FilterColumns(const Source& source, int sourceWidth, const RectD& src, const Region& region, int destWidth,
                   CellTable& table) {
  if (src.mWidth < destWidth) {
    const double step = EnlargeStep(src.mWidth, destWidth);
    std::array<int, column_chunk> taps;
    std::array<std::uint32_t, column_chunk> weights;
    for (int left = 1; left <= destWidth; left += column_chunk) {
      const int count = std::min(column_chunk, destWidth + 1 - left);
      for (int n = 0; n < count; ++n) {
        const double pos = src.mX + (left + n - 1) * step;
        const int i = std::clamp(TruncToInt(pos), 0, sourceWidth - 1);
        taps[static_cast<std::size_t>(n)] = i;
        weights[static_cast<std::size_t>(n)] = Weight(1 - (pos - i), 257);
      }
      for (int row = 0; row < region.height; ++row) {
        const auto* from = source.Row(0, region.y + row);
        Cell* cells = table.Row(row) + left;
        for (int n = 0; n < count; ++n) {
          const int i = taps[static_cast<std::size_t>(n)];
          const std::uint32_t w = weights[static_cast<std::size_t>(n)];
          const std::uint32_t p = source(from, i);
          cells[n].Add(p, w);
          cells[n].Add(i == sourceWidth - 1 ? p : source(from, i + 1), 257 - w);
        }
      }
    }
    return;
  }
  const double scale = destWidth / src.mWidth;
  std::array<Tap, column_chunk> taps;
  for (int left = 0; left < region.width; left += column_chunk) {
    const int count = std::min(column_chunk, region.width - left);
    for (int n = 0; n < count; ++n) {
      const double pos0 = (region.x - src.mX) * scale + 1 + (left + n) * scale;
      taps[static_cast<std::size_t>(n)] = Spread(pos0, scale, 257, table.Columns());
    }
    for (int row = 0; row < region.height; ++row) {
      const auto* from = source.Row(region.x + left, region.y + row);
      Cell* cells = table.Row(row);
      for (int n = 0; n < count; ++n) AddTap(cells, taps[static_cast<std::size_t>(n)], source(from, n));
    }
  }
}

// Vertical pass from A into table B, its row r destination row r - 1, on a
// scale of 256.
void FilterRows(CellTable& columns, const RectD& src, const Region& region, int destHeight, CellTable& out) {
  const int width = columns.Columns();
  if (src.mHeight < destHeight) {
    const double step = EnlargeStep(src.mHeight, destHeight);
    for (int r = 1; r <= destHeight; ++r) {
      const double pos = (src.mY - std::trunc(src.mY)) + (r - 1) * step;
      const int i = std::clamp(TruncToInt(pos), 0, region.height - 1);
      const std::uint32_t w = Weight(1 - (pos - i), 256);
      const Cell* upper = columns.Row(i);
      const Cell* lower = columns.Row(i == region.height - 1 ? i : i + 1);
      Cell* cells = out.Row(r);
      for (int c = 1; c <= width - 2; ++c) {
        cells[c].Add(upper[c], w);
        cells[c].Add(lower[c], 256 - w);
      }
    }
    return;
  }
  const double scale = destHeight / src.mHeight;
  for (int k = 0; k < region.height; ++k) {
    const Cell* from = columns.Row(k);
    const double pos0 = (region.y - src.mY) * scale + 1 + k * scale;
    const Tap tap = Spread(pos0, scale, 256, destHeight + 4);
    for (const auto& [row, w] : {std::pair(tap.first, tap.firstWeight), std::pair(tap.second, tap.secondWeight)}) {
      if (row < 0) continue;
      Cell* cells = out.Row(row);
      for (int c = 0; c < width; ++c) cells[c].Add(from[c], w);
    }
  }
}

// Draw mode 3 stores the filtered pixels; the others blend them by their
// alpha. The colour is not used.
template <class Source>
void StretchFiltered(MemoryImage& dest, std::uint32_t* bits, const Rect& area, const Source& source, int sourceWidth,
                     const RectD& src, const Region& region, int drawMode) {
  CellTable columns(area.mWidth + 4, region.height);
  FilterColumns(source, sourceWidth, src, region, area.mWidth, columns);
  CellTable cells(area.mWidth + 4, area.mHeight + 4);
  FilterRows(columns, src, region, area.mHeight, cells);
  bool anyTransparent = false;
  bool anyTranslucent = false;
  for (int r = 1; r <= area.mHeight; ++r) {
    const Cell* from = cells.Row(r) + 1;
    std::uint32_t* to = DestRow(dest, bits, area, r - 1);
    for (int j = 0; j < area.mWidth; ++j) {
      const Cell& c = from[j];
      const std::uint32_t sa = (c.a >> 16) & 255;
      const std::uint32_t p = pixel::Pack(sa, (c.r >> 16) & 255, (c.g >> 16) & 255, (c.b >> 16) & 255);
      if (drawMode == 3) {
        to[j] = p;
        anyTransparent = anyTransparent || sa == 0;
        anyTranslucent = anyTranslucent || (sa != 0 && sa != 255);
      } else if (sa != 0) {
        const std::uint32_t d = to[j];
        const std::uint32_t da = Alpha(d);
        const std::uint32_t mixed = nurax::g::blend_channels<nurax::g::Rgba8888>(d, p, sa) & 0x00FFFFFF;
        to[j] = (da + pixel::Div255((255 - da) * sa)) << 24 | mixed;
      }
    }
  }
  if (drawMode == 3) {
    NoteStoredAlphas(dest, anyTransparent, anyTranslucent);
  } else {
    NoteBlendedPixels(dest);
  }
}

}  // namespace

void MemoryImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int drawMode, bool fastStretch) {
  // Empty rectangles would divide by zero below.
  if (destRect.mWidth <= 0 || destRect.mHeight <= 0 || srcRect.mWidth <= 0 || srcRect.mHeight <= 0) return;
  Rect resolved = srcRect;
  MemoryImage* source = ResolveSource(image, resolved);
  const Rect area = ClipRect(destRect, ClipToImage(clip, mWidth, mHeight));
  if (area.mWidth <= 0 || area.mHeight <= 0) return;
  // The part of the source that the clipped destination shows.
  const double rx = static_cast<double>(resolved.mWidth) / destRect.mWidth;
  const double ry = static_cast<double>(resolved.mHeight) / destRect.mHeight;
  const RectD src(resolved.mX + rx * (area.mX - destRect.mX), resolved.mY + ry * (area.mY - destRect.mY),
                  resolved.mWidth + rx * (area.mWidth - destRect.mWidth),
                  resolved.mHeight + ry * (area.mHeight - destRect.mHeight));
  if (!(src.mWidth > 0) || !(src.mHeight > 0)) return;
  if (!source) {
    if (fastStretch) BitsChanged();
    return;
  }
  if (fastStretch && color != Color::White) {
    BitsChanged();
    return;
  }
  const std::optional<Region> region = SourceRegion(src, *source);
  if (!region) return;
  // The destination's pixels first: when it is its own source in palette
  // form, this expands it and the source is then read from the pixels.
  std::uint32_t* bits = GetBits();
  if (!bits) return;
  const int sourceWidth = source->GetWidth();
  WithSourcePixels(*source, [&](const auto& pixels) {
    if (fastStretch) {
      StretchNearest(*this, bits, area, pixels, src, *region);
      NoteBlendedPixels(*this);
    } else {
      StretchFiltered(*this, bits, area, pixels, sourceWidth, src, *region, drawMode);
    }
  });
  BitsChanged();
}

}  // namespace Lark
