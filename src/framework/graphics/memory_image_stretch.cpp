// StretchBlt of memory images: a source rectangle scaled into a destination
// rectangle, by the nearest source pixel or by a two-pass filter that
// interpolates when enlarging and averages when shrinking.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blend_rows.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/memory_image_stretch_rows.h"
#include "framework/graphics/pixel_blend.h"
#include "g/pixel_types.h"

namespace Lark {

namespace {

using pixel::Alpha;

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
  // Whether the source's pixels are the destination's own.
  const auto* first = static_cast<const void*>(source.Row(0, region.y));
  const std::size_t pixels = static_cast<std::size_t>(dest.GetWidth()) * static_cast<std::size_t>(dest.GetHeight());
  const bool self = std::less_equal<>()(static_cast<const void*>(bits), first) &&
                    std::less<>()(first, static_cast<const void*>(bits + pixels));
  std::array<int, column_chunk> columns;
  // The source pixels of a chunk of a row, gathered once for the rows that
  // show the same source row, then blended as a whole row.
  std::array<std::uint32_t, column_chunk> gathered;
  for (int left = 0; left < area.mWidth; left += column_chunk) {
    const int count = std::min(column_chunk, area.mWidth - left);
    for (int j = 0; j < count; ++j) {
      columns[static_cast<std::size_t>(j)] =
          sourceAt(src.mX, src.mWidth, left + j, area.mWidth, region.x, region.width);
    }
    int gatheredRow = -1;
    for (int i = 0; i < area.mHeight; ++i) {
      const int row = sourceAt(src.mY, src.mHeight, i, area.mHeight, region.y, region.height);
      std::uint32_t* to = DestRow(dest, bits, area, i) + left;
      if (self) {
        // Drawn onto itself: each pixel reads the source as the pixels
        // before it left it.
        const auto* from = source.Row(0, row);
        for (int j = 0; j < count; ++j) {
          to[j] = pixel::OverSource(to[j], source(from, columns[static_cast<std::size_t>(j)]));
        }
        continue;
      }
      if (row != gatheredRow) {
        const auto* from = source.Row(0, row);
        for (int j = 0; j < count; ++j) {
          gathered[static_cast<std::size_t>(j)] = source(from, columns[static_cast<std::size_t>(j)]);
        }
        gatheredRow = row;
      }
      pixel::OverSourceRow(to, gathered.data(), count);
    }
  }
}

// A weight on a scale: trunc(fraction * scale), held within 0 .. scale.
std::uint32_t Weight(double fraction, std::uint32_t scale) {
  return static_cast<std::uint32_t>(std::clamp(TruncToInt(fraction * scale), 0, static_cast<int>(scale)));
}

// An enlarging pass: destination position n (from 0) sits at start + n *
// step, which never goes backwards.
double EnlargeStep(double length, int count) {
  return std::max(count == 1 ? length / count : (length - 1) / (count - 1), 0.0);
}

// Where one source pixel's weight goes when shrinking: it covers positions
// pos0 to pos0 + scale, which meet one or two cells. A cell outside 0 ..
// cells - 1 (-1) gets nothing.
struct Overlap {
  int first = -1;
  std::uint32_t firstWeight = 0;
  int second = -1;
  std::uint32_t secondWeight = 0;
};

Overlap Spread(double pos0, double scale, std::uint32_t weightScale, int cells) {
  const double pos1 = pos0 + scale;
  const double i0 = std::floor(pos0);
  const double i1 = std::floor(pos1);
  auto cell = [cells](double index) { return index >= 0 && index < cells ? static_cast<int>(index) : -1; };
  if (i0 == i1) return Overlap{cell(i0), Weight(scale, weightScale)};
  return Overlap{cell(i0), Weight(i1 - pos0, weightScale), cell(i0 + 1), Weight(pos1 - i1, weightScale)};
}

// A source column or row and its weight.
struct Tap {
  int index;
  std::uint32_t weight;
};

// The source columns (or rows) of each destination column (or row) along
// one axis: pixel j's taps are taps[ends[j - 1]] to taps[ends[j] - 1]
// (from taps[0] for j = 0), in order and without weights of 0 at either end.
struct AxisTaps {
  std::vector<Tap> taps;
  std::vector<std::uint32_t> ends;

  void Add(Tap tap) { taps.push_back(tap); }
  // Closes the current pixel's taps.
  void End() {
    const std::size_t begin = ends.empty() ? 0 : ends.back();
    while (taps.size() > begin && taps.back().weight == 0) taps.pop_back();
    std::size_t first = begin;
    while (first < taps.size() && taps[first].weight == 0) ++first;
    taps.erase(taps.begin() + static_cast<std::ptrdiff_t>(begin), taps.begin() + static_cast<std::ptrdiff_t>(first));
    ends.push_back(static_cast<std::uint32_t>(taps.size()));
  }
  std::size_t Begin(std::size_t j) const { return j ? ends[j - 1] : 0; }
};

// Enlarging `count` pixels: pixel n sits at origin + n * step, between
// source pixels i and i + 1 of 0 .. limit - 1 (the last one twice), weighted
// w and scale - w; `offset` is added to the indices.
AxisTaps EnlargeTaps(double origin, double step, int count, int limit, int offset, std::uint32_t scale) {
  AxisTaps axis;
  axis.taps.reserve(2 * static_cast<std::size_t>(count));
  axis.ends.reserve(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const double pos = origin + n * step;
    const int i = std::clamp(TruncToInt(pos), 0, limit - 1);
    const std::uint32_t w = Weight(1 - (pos - i), scale);
    if (i == limit - 1) {
      axis.Add({offset + i, scale});
    } else {
      axis.Add({offset + i, w});
      axis.Add({offset + i + 1, scale - w});
    }
    axis.End();
  }
  return axis;
}

// Shrinking `sources` pixels (offset + k) onto `count` destination pixels:
// source pixel k covers positions base + k * scale to base + (k + 1) *
// scale, and destination pixel j the positions j + 1 to j + 2.
AxisTaps ShrinkTaps(double base, double scale, int sources, int offset, std::uint32_t weightScale, int count) {
  // Each source pixel meets one or two destination pixels, in order: their
  // taps counted first, then placed pixel by pixel.
  std::vector<Overlap> overlaps(static_cast<std::size_t>(sources));
  std::vector<std::uint32_t> starts(static_cast<std::size_t>(count) + 1, 0);
  for (int k = 0; k < sources; ++k) {
    Overlap& o = overlaps[static_cast<std::size_t>(k)];
    o = Spread(base + k * scale, scale, weightScale, count + 1);
    for (const int cell : {o.first, o.second}) {
      if (cell >= 1) ++starts[static_cast<std::size_t>(cell)];
    }
  }
  for (std::size_t j = 1; j < starts.size(); ++j) starts[j] += starts[j - 1];
  std::vector<Tap> placed(starts.back());
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (int k = 0; k < sources; ++k) {
    const Overlap& o = overlaps[static_cast<std::size_t>(k)];
    for (const auto& [cell, weight] : {std::pair(o.first, o.firstWeight), std::pair(o.second, o.secondWeight)}) {
      if (cell >= 1) placed[next[static_cast<std::size_t>(cell - 1)]++] = {offset + k, weight};
    }
  }
  AxisTaps axis;
  axis.taps.reserve(placed.size());
  axis.ends.reserve(static_cast<std::size_t>(count));
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    for (std::uint32_t t = starts[j]; t < starts[j + 1]; ++t) axis.Add(placed[t]);
    axis.End();
  }
  return axis;
}

// The horizontal pass's pairs of columns (see StretchColumns), their
// offsets from the first column read (`first`) in a row of `width` columns
// of sums; a pixel's consecutive columns two by two, the last alone with a
// weight of 0 for its neighbour (the row of sums has one column more for
// it), and a pixel without columns with weights of 0. `single` when each
// pixel has one pair.
struct ColumnPairs {
  int first = 0;
  int width = 0;
  std::vector<std::uint32_t> lanes;
  std::vector<StretchPairWeights> weights;
  std::vector<std::uint32_t> ends;
  bool single = true;

  StretchColumns View() const { return {lanes.data(), weights.data(), ends.data()}; }
};

ColumnPairs PairColumns(const AxisTaps& axis) {
  ColumnPairs columns;
  if (!axis.taps.empty()) {
    const auto [low, high] = std::minmax_element(axis.taps.begin(), axis.taps.end(),
                                                 [](const Tap& a, const Tap& b) { return a.index < b.index; });
    columns.first = low->index;
    columns.width = high->index - low->index + 1;
  }
  columns.lanes.reserve(axis.ends.size());
  columns.weights.reserve(axis.ends.size());
  columns.ends.reserve(axis.ends.size());
  for (std::size_t j = 0; j < axis.ends.size(); ++j) {
    const std::size_t begin = axis.Begin(j);
    const std::size_t end = axis.ends[j];
    columns.single = columns.single && end - begin <= 2;
    if (begin == end) {
      columns.lanes.push_back(0);
      columns.weights.push_back({});
    }
    for (std::size_t t = begin; t < end; t += 2) {
      const auto w0 = static_cast<std::uint16_t>(axis.taps[t].weight);
      const auto w1 = t + 1 < end ? static_cast<std::uint16_t>(axis.taps[t + 1].weight) : std::uint16_t{0};
      columns.lanes.push_back(static_cast<std::uint32_t>(axis.taps[t].index - columns.first) * 4);
      columns.weights.push_back({w0, w0, w0, w0, w1, w1, w1, w1});
    }
    columns.ends.push_back(static_cast<std::uint32_t>(columns.lanes.size()));
  }
  return columns;
}

// Source pixels x .. x + width - 1 of row y: the pixel array's own, or
// read into `scratch`.
const std::uint32_t* PixelRow(const DirectPixels& source, int x, int y, int, std::uint32_t*) {
  return source.Row(x, y);
}

template <class Source>
const std::uint32_t* PixelRow(const Source& source, int x, int y, int width, std::uint32_t* scratch) {
  const auto* from = source.Row(x, y);
  for (int i = 0; i < width; ++i) scratch[i] = source(from, i);
  return scratch;
}

// A row of filtered pixels drawn into a destination row: stored by draw
// mode 3, mixed by their alpha otherwise.
class RowWriter {
 public:
  explicit RowWriter(int drawMode) : mStore(drawMode == 3) {}

  void Write(const std::uint32_t* pixels, int width, std::uint32_t* to) {
    if (!mStore) {
      pixel::MixByAlphaRow(to, pixels, width);
      return;
    }
    std::copy(pixels, pixels + width, to);
    for (int j = 0; j < width; ++j) {
      const std::uint32_t sa = Alpha(pixels[j]);
      mAnyTransparent = mAnyTransparent || sa == 0;
      mAnyTranslucent = mAnyTranslucent || (sa != 0 && sa != 255);
    }
  }

  void NoteAlphas(MemoryImage& dest) const {
    if (mStore) {
      NoteStoredAlphas(dest, mAnyTransparent, mAnyTranslucent);
    } else {
      NoteBlendedPixels(dest);
    }
  }

 private:
  bool mStore;
  bool mAnyTransparent = false;
  bool mAnyTranslucent = false;
};

// The filter in two passes per destination row: its source rows summed
// column by column, weighted on a scale of 256 (interpolating two rows when
// enlarging, averaging the rows it covers when shrinking); then each
// destination pixel's columns weighted on a scale of 257 the same ways, and
// the sum's bits 16 to 23 taken. A row's weights add up to at most 256 (the
// parts of the row its source rows cover add up to one, each truncated), so
// the column sums fit 16 bits, and the 32-bit totals are those of the
// columns filtered first.
template <class Source>
void StretchFiltered(MemoryImage& dest, std::uint32_t* bits, const Rect& area, const Source& source, int sourceWidth,
                     const RectD& src, const Region& region, int drawMode) {
  const AxisTaps columnTaps =
      src.mWidth < area.mWidth
          ? EnlargeTaps(src.mX, EnlargeStep(src.mWidth, area.mWidth), area.mWidth, sourceWidth, 0, 257)
          : ShrinkTaps((region.x - src.mX) * (area.mWidth / src.mWidth) + 1, area.mWidth / src.mWidth, region.width,
                       region.x, 257, area.mWidth);
  const AxisTaps rowTaps = src.mHeight < area.mHeight
                               ? EnlargeTaps(src.mY - std::trunc(src.mY), EnlargeStep(src.mHeight, area.mHeight),
                                             area.mHeight, region.height, region.y, 256)
                               : ShrinkTaps((region.y - src.mY) * (area.mHeight / src.mHeight) + 1,
                                            area.mHeight / src.mHeight, region.height, region.y, 256, area.mHeight);
  const ColumnPairs columns = PairColumns(columnTaps);
  const StretchColumns view = columns.View();
  const StretchRowOps& ops = StretchRowOpsToUse();
  const auto width = static_cast<std::size_t>(columns.width);
  std::vector<std::uint16_t> sums(4 * (width + 1), 0);
  std::vector<std::uint32_t> scratch(std::is_same_v<Source, DirectPixels> ? 0 : 2 * width);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.mWidth));
  RowWriter writer(drawMode);
  for (int r = 0; r < area.mHeight; ++r) {
    const std::size_t begin = rowTaps.Begin(static_cast<std::size_t>(r));
    const std::size_t end = rowTaps.ends[static_cast<std::size_t>(r)];
    if (begin == end) std::fill(sums.begin(), sums.end(), std::uint16_t{0});
    for (std::size_t t = begin; t < end; t += 2) {
      // Two rows a step, the last alone with a weight of 0 for the second.
      const Tap& a = rowTaps.taps[t];
      const bool two = t + 1 < end;
      const Tap& b = rowTaps.taps[two ? t + 1 : t];
      const std::uint32_t* rowA = PixelRow(source, columns.first, a.index, columns.width, scratch.data());
      const std::uint32_t* rowB =
          two ? PixelRow(source, columns.first, b.index, columns.width, scratch.data() + scratch.size() / 2) : rowA;
      ops.sum_rows(rowA, static_cast<std::uint16_t>(a.weight), rowB, static_cast<std::uint16_t>(two ? b.weight : 0),
                   width, sums.data(), t == begin);
    }
    (columns.single ? ops.filter_pairs : ops.filter_columns)(sums.data(), view, pixels.size(), pixels.data());
    writer.Write(pixels.data(), area.mWidth, DestRow(dest, bits, area, r));
  }
  writer.NoteAlphas(dest);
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
