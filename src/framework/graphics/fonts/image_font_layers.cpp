// Choosing and preparing the active layers of an image font.
#include <algorithm>
#include <cstdint>

#include "framework/graphics/fonts/font_trunc.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image_log.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_array.h"

namespace Lark {
namespace {

bool Contains(const std::vector<std::wstring>& tags, const std::wstring& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Both size limits are inclusive, and a maximum of -1 means none: a minimum of 10 with no maximum
// accepts 10 and up. All required tags must be active, and one active tag among the excluded ones
// rules the layer out.
bool Applies(const FontLayer& layer, int pointSize, const std::vector<std::wstring>& activeTags) {
  if (pointSize < layer.mMinPointSize) return false;
  if (layer.mMaxPointSize != -1 && layer.mMaxPointSize < pointSize) return false;
  for (const auto& tag : layer.mRequireTags) {
    if (!Contains(activeTags, tag)) return false;
  }
  for (const auto& tag : activeTags) {
    if (Contains(layer.mExcludeTags, tag)) return false;
  }
  return true;
}

// Glyph sheets are kept within what a texture can hold.
constexpr int max_scaled_side = max_image_side;

}  // namespace

// Works in two passes: the first gives each glyph its place and finds the sheet's size, the second
// draws the glyphs there. When the sheet does not fit, the rects are filled in but no image is
// set. DrawStringEx() then still measures the layer and skips drawing its null image.
void ImageFont::MakeScaledImage(ActiveFontLayer& active, const FontLayer& layer, double n, double d) {
  // The scale is n / d. With n 30 and d 20, a side of 11 comes to 16.5 before TruncFontValue().
  // Negative results become 0.
  const auto scaled = [n, d](int side) { return std::max(0, TruncFontValue(n * side / d)); };
  // Rows as tall as the tallest glyph, wrapped so that no side of the
  // sheet exceeds what an image (and a texture) may hold.
  int tallest = 0;
  for (const auto& page : layer.mCharPages) {
    if (!page) continue;
    for (const CharData& data : *page) tallest = std::max(tallest, scaled(data.mImageRect.mHeight));
  }
  int x = 0;
  int y = 0;
  int width = 0;
  bool fits = tallest <= max_scaled_side;
  for (std::size_t page = 0; page < layer.mCharPages.size(); ++page) {
    if (!layer.mCharPages[page]) continue;
    auto rects = std::make_unique<RectPage>();
    for (std::size_t i = 0; i < 256; ++i) {
      const Rect& source = (*layer.mCharPages[page])[i].mImageRect;
      const int w = scaled(source.mWidth);
      const int h = scaled(source.mHeight);
      // With 10 pixels left in the row, a glyph 12 wide starts the next row at x 0.
      if (w > max_scaled_side - x) {
        x = 0;
        if (fits) y += tallest;  // past the limit every row stays at 0
      }
      // Once false it stays false. The bottom of the row counts too, hence y against the limit
      // less tallest.
      fits = fits && w <= max_scaled_side && y <= max_scaled_side - tallest;
      (*rects)[i] = Rect(x, y, w, h);
      x += w;
      width = std::max(width, x);
    }
    active.mRectPages[page] = std::move(rects);
  }
  if (!fits) {
    image_error_log.message() << "scaled font glyphs too large: " << tallest << " pixels tall";
    return;
  }
  auto image =
      boost::shared_ptr<MemoryImage>(mData->mApp != nullptr ? new MemoryImage(mData->mApp) : new MemoryImage());
  // The widest row sets the width; y is the top of the last row, so one more row height completes
  // the sheet.
  image->Create(width, y + tallest);
  if (layer.mImage) {
    // This context ends with the block, so its destructor has called end_draw() before Palletize()
    // runs.
    Graphics g(image.get());
    for (std::size_t page = 0; page < layer.mCharPages.size(); ++page) {
      if (!layer.mCharPages[page]) continue;
      for (std::size_t i = 0; i < 256; ++i) {
        const Rect& dest = (*active.mRectPages[page])[i];
        if (dest.mWidth > 0 && dest.mHeight > 0) {
          g.DrawImage(layer.mImage.get(), dest, (*layer.mCharPages[page])[i].mImageRect);
        }
      }
    }
  }
  // Keeps the 32-bit pixels when more than 256 colours occur; either way
  // the image is usable.
  static_cast<void>(image->Palletize());
  active.mLayerImage = image;
  active.mOwnsScaledImage = true;
}

// Rebuilds the list and the font's metrics from scratch for the current size, scale and tags.
// Without loaded data the earlier list stays as it was.
void ImageFont::GenerateActiveFontLayers() {
  if (mData == nullptr || !mData->mLoaded) return;
  mActiveLayers.clear();
  mAscent = mHeight = mAscentPadding = mLineSpacingOffset = 0;
  bool first = true;
  for (const FontLayer& layer : mData->mLayers) {
    if (!Applies(layer, mCurrentPointSize, mActiveTags)) continue;
    ActiveFontLayer& active = mActiveLayers.emplace_back();
    // Points into mData->mLayers, so it holds only while that layer stays in place.
    active.mBaseLayer = &layer;
    // For a 20 point layer at 30 points and scale 2, n is 60 and d is 20, three times the size.
    // The metrics below use the same pair as the glyphs.
    double n = mScaleFactor;
    double d = 1;
    if (layer.mPointSize != 0) {
      n = mCurrentPointSize * mScaleFactor;
      d = layer.mPointSize;
    }
    const bool scaled = mScaleFactor != 1.0 || (layer.mPointSize != 0 && layer.mPointSize != mCurrentPointSize);
    if (scaled) {
      MakeScaledImage(active, layer, n, d);
    } else {
      // At its own size the layer shares its image instead of making a new one, and the rects are
      // plain copies.
      active.mLayerImage = layer.mImage;
      for (std::size_t page = 0; page < layer.mCharPages.size(); ++page) {
        if (!layer.mCharPages[page]) continue;
        auto rects = std::make_unique<RectPage>();
        for (std::size_t i = 0; i < 256; ++i) (*rects)[i] = (*layer.mCharPages[page])[i].mImageRect;
        active.mRectPages[page] = std::move(rects);
      }
    }
    const int height = layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight;
    mAscent = std::max(mAscent, TruncFontValue(layer.mAscent * n / d));
    mHeight = std::max(mHeight, TruncFontValue(height * n / d));
    const int padding = TruncFontValue(layer.mAscentPadding * n / d);
    const int spacing = TruncFontValue(layer.mLineSpacingOffset * n / d);
    // The first layer sets the starting value. Starting from 0, the minimum could never rise above
    // 0 and the maximum could never be negative. Paddings of 3 and 5 give 3; spacings of -2 and -4
    // give -2.
    mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
    mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
    first = false;
  }
}

}  // namespace Lark
