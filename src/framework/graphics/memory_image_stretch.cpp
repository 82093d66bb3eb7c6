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
#include <utility>
#include <vector>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blend_rows.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_blend.h"
#include "g/pixel_types.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LARK_HAS_SSE2_CELLS 1
#include <emmintrin.h>
#endif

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

// A row of cells: the sums of weighted channels, four words a cell (blue,
// green, red, alpha). The sums wrap as unsigned words do, so any order of
// the additions gives the same bits.
using CellRow = std::vector<std::uint32_t>;
constexpr std::size_t cell_words = 4;

// A cell's source pixels when shrinking: `count` pixels from `first` on,
// their weights from `weights` on (on a scale of 257), two to a word: pixel
// 2i's in the low half, pixel 2i + 1's in the high half.
struct CellTaps {
  int first = 0;
  int count = 0;
  std::size_t weights = 0;
};

// The sum of the weighted channels of a cell's pixels, p(first + i) *
// weights[i]. Where the processor allows, two pixels a step in one
// multiply-add of their channels in 16-bit pairs: channels and weights are
// at most 257, so each product fits and the sums wrap as the words do.
#ifdef LARK_HAS_SSE2_CELLS
using CellSum = __m128i;

// Pixels first and first + 1 by the weights of a word.
template <class Pixel>
__m128i GatherPair(int first, std::uint32_t weights, Pixel pixel) {
  const __m128i p0 = _mm_cvtsi32_si128(static_cast<int>(pixel(first)));
  const __m128i p1 = _mm_cvtsi32_si128(static_cast<int>(pixel(first + 1)));
  const __m128i pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(p0, p1), _mm_setzero_si128());
  return _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(weights)));
}

template <class Pixel>
CellSum GatherCell(const CellTaps& taps, const std::uint32_t* weights, Pixel pixel) {
  // Two pixels a cell, as halving has, in one step.
  if (taps.count == 2) return GatherPair(taps.first, weights[0], pixel);
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = zero;
  int i = 0;
  for (; i + 2 <= taps.count; i += 2) {
    sum = _mm_add_epi32(sum, GatherPair(taps.first + i, weights[static_cast<std::size_t>(i / 2)], pixel));
  }
  if (i < taps.count) {
    const __m128i p = _mm_cvtsi32_si128(static_cast<int>(pixel(taps.first + i)));
    const __m128i w = _mm_set1_epi32(static_cast<int>(weights[static_cast<std::size_t>(i / 2)]));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(p, zero), zero), w));
  }
  return sum;
}

void StoreCell(std::uint32_t* to, CellSum cell) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), cell); }

// to += cell * w for w up to 256, word by word modulo 2^32: the low halves'
// 32-bit products and the high halves' low 16 bits, from 16-bit multiplies.
void AddWeightedCell(std::uint32_t* to, CellSum cell, std::uint32_t w) {
  const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
  const __m128i product =
      _mm_add_epi32(_mm_mullo_epi16(cell, weight), _mm_slli_epi32(_mm_mulhi_epu16(cell, weight), 16));
  auto* at = reinterpret_cast<__m128i*>(to);
  _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), product));
}
#else
using CellSum = std::array<std::uint32_t, cell_words>;

template <class Pixel>
CellSum GatherCell(const CellTaps& taps, const std::uint32_t* weights, Pixel pixel) {
  CellSum sum{};
  for (int i = 0; i < taps.count; ++i) {
    const std::uint32_t p = pixel(taps.first + i);
    const std::uint32_t w = (weights[static_cast<std::size_t>(i / 2)] >> (i % 2 * 16)) & 0xFFFF;
    sum[0] += Blue(p) * w;
    sum[1] += Green(p) * w;
    sum[2] += Red(p) * w;
    sum[3] += Alpha(p) * w;
  }
  return sum;
}

void StoreCell(std::uint32_t* to, const CellSum& cell) { std::copy(cell.begin(), cell.end(), to); }

void AddWeightedCell(std::uint32_t* to, const CellSum& cell, std::uint32_t w) {
  for (std::size_t c = 0; c < cell_words; ++c) to[c] += cell[c] * w;
}
#endif

// An empty cell set to p * w + q * (257 - w), channel by channel; where the
// processor allows, one multiply-add of the channels in 16-bit pairs (each
// sum stays below 2^16).
void Interpolate(std::uint32_t* cell, std::uint32_t p, std::uint32_t q, std::uint32_t w) {
#ifdef LARK_HAS_SSE2_CELLS
  const __m128i pairs = _mm_unpacklo_epi8(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_cvtsi32_si128(static_cast<int>(q))),
      _mm_setzero_si128());
  const __m128i weights = _mm_set1_epi32(static_cast<int>((257 - w) << 16 | w));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cell), _mm_madd_epi16(pairs, weights));
#else
  cell[0] = Blue(p) * w + Blue(q) * (257 - w);
  cell[1] = Green(p) * w + Green(q) * (257 - w);
  cell[2] = Red(p) * w + Red(q) * (257 - w);
  cell[3] = Alpha(p) * w + Alpha(q) * (257 - w);
#endif
}

// The horizontal pass of one source row into the cells of a row, cell j
// for destination column j - 1, on a scale of 257. The positions are worked
// out once per stretch.
template <class Source>
class ColumnFilter {
 public:
  ColumnFilter(const Source& source, int sourceWidth, const RectD& src, const Region& region, int destWidth)
      : mSource(source), mSourceWidth(sourceWidth), mRegion(region), mCells(destWidth + 4) {
    if (src.mWidth < destWidth) {
      const double step = EnlargeStep(src.mWidth, destWidth);
      for (int n = 0; n < destWidth; ++n) {
        const double pos = src.mX + n * step;
        const int i = std::clamp(TruncToInt(pos), 0, sourceWidth - 1);
        mColumns.push_back(i);
        mWeights.push_back(Weight(1 - (pos - i), 257));
      }
      return;
    }
    // Each region column meets one or two cells, in order: every cell's
    // pixels follow one another.
    const double scale = destWidth / src.mWidth;
    std::vector<std::vector<std::pair<int, std::uint32_t>>> byCell(static_cast<std::size_t>(mCells));
    for (int n = 0; n < region.width; ++n) {
      const Tap tap = Spread((region.x - src.mX) * scale + 1 + n * scale, scale, 257, mCells);
      if (tap.first >= 0) byCell[static_cast<std::size_t>(tap.first)].emplace_back(n, tap.firstWeight);
      if (tap.second >= 0) byCell[static_cast<std::size_t>(tap.second)].emplace_back(n, tap.secondWeight);
    }
    mCellTaps.resize(byCell.size());
    for (std::size_t j = 0; j < byCell.size(); ++j) {
      if (byCell[j].empty()) continue;
      mCellTaps[j] = {byCell[j].front().first, static_cast<int>(byCell[j].size()), mCellWeights.size()};
      for (std::size_t i = 0; i < byCell[j].size(); i += 2) {
        const std::uint32_t second = i + 1 < byCell[j].size() ? byCell[j][i + 1].second : 0;
        mCellWeights.push_back(byCell[j][i].second | second << 16);
      }
    }
  }

  int Cells() const { return mCells; }

  // Region row k into `cells`, which it overwrites.
  void Filter(int k, std::uint32_t* cells) const {
    if (mCellTaps.empty()) {
      std::fill_n(cells, static_cast<std::size_t>(mCells) * cell_words, 0u);
      const auto* from = mSource.Row(0, mRegion.y + k);
      std::uint32_t* cell = cells + cell_words;
      for (std::size_t n = 0; n < mColumns.size(); ++n, cell += cell_words) {
        const int i = mColumns[n];
        const std::uint32_t p = mSource(from, i);
        Interpolate(cell, p, i == mSourceWidth - 1 ? p : mSource(from, i + 1), mWeights[n]);
      }
      return;
    }
    const auto* from = mSource.Row(mRegion.x, mRegion.y + k);
    const auto pixel = [&](int n) { return mSource(from, n); };
    for (const CellTaps& taps : mCellTaps) {
      StoreCell(cells, GatherCell(taps, mCellWeights.data() + taps.weights, pixel));
      cells += cell_words;
    }
  }

  // Region row k weighted by w0 added to the cells `to0` and by w1 to
  // `to1` (either may be null), weights up to 256; `scratch` holds Cells()
  // cells.
  void FilterAdd(int k, std::uint32_t* to0, std::uint32_t w0, std::uint32_t* to1, std::uint32_t w1,
                 std::uint32_t* scratch) const {
    if (mCellTaps.empty()) {
      Filter(k, scratch);
      const std::size_t words = static_cast<std::size_t>(mCells) * cell_words;
      for (const auto& [to, w] : {std::pair(to0, w0), std::pair(to1, w1)}) {
        if (!to) continue;
        for (std::size_t c = 0; c < words; ++c) to[c] += scratch[c] * w;
      }
      return;
    }
    // Shrinking: each cell weighted where it is summed.
    const auto* from = mSource.Row(mRegion.x, mRegion.y + k);
    const auto pixel = [&](int n) { return mSource(from, n); };
    for (std::size_t j = 0; j < mCellTaps.size(); ++j) {
      const CellTaps& taps = mCellTaps[j];
      const CellSum cell = GatherCell(taps, mCellWeights.data() + taps.weights, pixel);
      if (to0) AddWeightedCell(to0 + j * cell_words, cell, w0);
      if (to1) AddWeightedCell(to1 + j * cell_words, cell, w1);
    }
  }

 private:
  const Source& mSource;
  int mSourceWidth;
  Region mRegion;
  int mCells;
  // Enlarging: each destination column's left source column and its weight.
  std::vector<int> mColumns;
  std::vector<std::uint32_t> mWeights;
  // Shrinking: each cell's region columns and their weights.
  std::vector<CellTaps> mCellTaps;
  std::vector<std::uint32_t> mCellWeights;
};

// Pixel j of a row of cells on a scale of 257 * 256: each word's bits 16
// to 23, four pixels a step where the processor allows.
void PackCells(const std::uint32_t* cells, std::uint32_t* pixels, int width) {
  int j = 0;
#ifdef LARK_HAS_SSE2_CELLS
  const __m128i byte = _mm_set1_epi32(255);
  auto channels = [&](int k) {
    const __m128i words =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + static_cast<std::size_t>(k) * cell_words));
    return _mm_and_si128(_mm_srli_epi32(words, 16), byte);
  };
  for (; j + 4 <= width; j += 4) {
    const __m128i low = _mm_packs_epi32(channels(j), channels(j + 1));
    const __m128i high = _mm_packs_epi32(channels(j + 2), channels(j + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + j), _mm_packus_epi16(low, high));
  }
#endif
  for (; j < width; ++j) {
    const std::uint32_t* cell = cells + static_cast<std::size_t>(j) * cell_words;
    pixels[j] = pixel::Pack((cell[3] >> 16) & 255, (cell[2] >> 16) & 255, (cell[1] >> 16) & 255, (cell[0] >> 16) & 255);
  }
}

// The pixels of one row of cells drawn into a destination row: stored by
// draw mode 3, mixed by their alpha otherwise.
class RowWriter {
 public:
  RowWriter(int drawMode, int width) : mStore(drawMode == 3), mPixels(static_cast<std::size_t>(width)) {}

  void Write(const std::uint32_t* cells, std::uint32_t* to) {
    const int width = static_cast<int>(mPixels.size());
    PackCells(cells, mPixels.data(), width);
    if (!mStore) {
      pixel::MixByAlphaRow(to, mPixels.data(), width);
      return;
    }
    std::copy(mPixels.begin(), mPixels.end(), to);
    for (const std::uint32_t p : mPixels) {
      const std::uint32_t sa = Alpha(p);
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
  std::vector<std::uint32_t> mPixels;
  bool mAnyTransparent = false;
  bool mAnyTranslucent = false;
};

// The vertical pass, row by row over a few reused rows of cells: row r of
// the destination (from 1) on a scale of 256, written as soon as it is
// complete. Enlarging interpolates two filtered source rows; shrinking
// spreads each filtered source row over the one or two rows it meets.
template <class Source>
void FilterRows(const ColumnFilter<Source>& columns, const RectD& src, const Region& region, int destHeight,
                const std::function<void(int, const std::uint32_t*)>& write) {
  const std::size_t words = static_cast<std::size_t>(columns.Cells()) * cell_words;
  if (src.mHeight < destHeight) {
    // Source rows i and i + 1 have different parities; i never goes back.
    std::array<CellRow, 2> filtered{CellRow(words), CellRow(words)};
    std::array<int, 2> filteredRow{-1, -1};
    CellRow out(words);
    auto row = [&](int k) -> const std::uint32_t* {
      CellRow& cells = filtered[static_cast<std::size_t>(k & 1)];
      int& held = filteredRow[static_cast<std::size_t>(k & 1)];
      if (held != k) {
        columns.Filter(k, cells.data());
        held = k;
      }
      return cells.data();
    };
    const double step = EnlargeStep(src.mHeight, destHeight);
    for (int r = 1; r <= destHeight; ++r) {
      const double pos = (src.mY - std::trunc(src.mY)) + (r - 1) * step;
      const int i = std::clamp(TruncToInt(pos), 0, region.height - 1);
      const std::uint32_t w = Weight(1 - (pos - i), 256);
      const std::uint32_t* upper = row(i);
      const std::uint32_t* lower = row(i == region.height - 1 ? i : i + 1);
      for (std::size_t c = 0; c < words; ++c) out[c] = upper[c] * w + lower[c] * (256 - w);
      write(r, out.data());
    }
    return;
  }
  // Destination rows below `low` are complete; rows low and low + 1 gather.
  CellRow filtered(words);
  std::array<CellRow, 2> gathering{CellRow(words), CellRow(words)};
  int low = 0;
  auto flush = [&] {
    CellRow& cells = gathering[static_cast<std::size_t>(low & 1)];
    if (low >= 1 && low <= destHeight) write(low, cells.data());
    std::fill(cells.begin(), cells.end(), 0u);
    ++low;
  };
  const double scale = destHeight / src.mHeight;
  for (int k = 0; k < region.height; ++k) {
    const double pos0 = (region.y - src.mY) * scale + 1 + k * scale;
    const Tap tap = Spread(pos0, scale, 256, destHeight + 4);
    if (tap.first < 0 && tap.second < 0) continue;
    // The rows before the ones this source row meets are complete; the
    // second row, if any, follows the first.
    std::array<std::uint32_t*, 2> to{nullptr, nullptr};
    for (const auto& [r, index] : {std::pair(tap.first, 0), std::pair(tap.second, 1)}) {
      if (r < 0) continue;
      while (r >= low + 2) flush();
      to[static_cast<std::size_t>(index)] = gathering[static_cast<std::size_t>(r & 1)].data();
    }
    columns.FilterAdd(k, to[0], tap.firstWeight, to[1], tap.secondWeight, filtered.data());
  }
  while (low <= destHeight) flush();
}

// Draw mode 3 stores the filtered pixels; the others blend them by their
// alpha. The colour is not used.
template <class Source>
void StretchFiltered(MemoryImage& dest, std::uint32_t* bits, const Rect& area, const Source& source, int sourceWidth,
                     const RectD& src, const Region& region, int drawMode) {
  const ColumnFilter<Source> columns(source, sourceWidth, src, region, area.mWidth);
  RowWriter writer(drawMode, area.mWidth);
  FilterRows(columns, src, region, area.mHeight, [&](int r, const std::uint32_t* cells) {
    writer.Write(cells + cell_words, DestRow(dest, bits, area, r - 1));
  });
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
