// Drawing strings with every active layer of an image font: glyph records
// sorted into order buckets, then drawn bucket by bucket.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "framework/graphics/fonts/font_draw_lock.h"
#include "framework/graphics/fonts/font_trunc.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"

namespace Lark {
namespace {

// Counted per character and layer, so 2048 characters over two layers fill it. Glyphs past the
// limit are neither drawn nor added to the rects or the width.
constexpr int max_glyph_records = 4096;
constexpr int order_buckets = 256;

struct GlyphDrawRecord {
  Image* mImage = nullptr;
  int mX = 0;
  int mY = 0;
  Rect mSrcRect;
  int mDrawMode = -1;  // -1 keeps the context's mode
  Color mColor;
  GlyphDrawRecord* mNext = nullptr;
};

// Reused by every call, under FontDrawLock: no allocation per glyph.
struct GlyphDrawWork {
  // The array is fixed in size, so mFirst, mLast and mNext can point into it. Each bucket is a
  // list that runs from mFirst to mLast through mNext.
  std::array<GlyphDrawRecord, max_glyph_records> mRecords;
  std::array<GlyphDrawRecord*, order_buckets> mFirst{};
  std::array<GlyphDrawRecord*, order_buckets> mLast{};
};

GlyphDrawWork& Work() {
  static GlyphDrawWork work;
  return work;
}

// The "nocolorcharlist" Define's text form turned back into its characters;
// a leading comma item survives.
std::wstring NoColorChars(const std::wstring& defineText) {
  std::wstring text = defineText;
  if (const auto open = text.find(L'('); open != std::wstring::npos) text.erase(open, 1);
  if (const auto close = text.rfind(L')'); close != std::wstring::npos) text.erase(close, 1);
  // An index into the text as shortened so far. Later commas lie at or after it, so it stays
  // valid. "(,, a, b)" loses its brackets, then its commas with index 0 remembered, becomes ", a
  // b" and ends as ",ab". Spaces go last because the index counts them.
  std::size_t remembered = std::wstring::npos;
  for (auto comma = text.find(L','); comma != std::wstring::npos; comma = text.find(L',')) {
    if (comma + 1 < text.size() && text[comma + 1] == L',') remembered = comma;
    text.erase(comma, 1);
  }
  if (remembered != std::wstring::npos) text.insert(remembered, 1, L',');
  std::erase(text, L' ');
  return text;
}

// 64-bit: descriptor colours are not clamped and may be large.
int Channel(int mult, int color, int add) {
  // A multiplier of 255 keeps the colour as it is. With mult 128, color 200 and add 10, 25600 /
  // 255 gives 100 and the result is 110. The clamp comes before the cast, so the value fits an
  // int.
  return static_cast<int>(std::clamp(std::int64_t{mult} * color / 255 + add, std::int64_t{0}, std::int64_t{255}));
}

}  // namespace

std::mutex& FontDrawLock() {
  static std::mutex lock;
  return lock;
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&,
                             std::vector<Rect>* rects, int* width) {
  // Held until the return because the work area is shared by all fonts. The mutex is not
  // recursive: nothing called from here may draw another string this way on the same thread.
  const std::lock_guard<std::mutex> lock(FontDrawLock());
  const std::wstring noColor = NoColorChars(GetDefine("nocolorcharlist"));
  // Emptied before the check for loaded data, so that the early return reports no rects and a
  // width of 0.
  if (rects != nullptr) rects->clear();
  GlyphDrawWork& work = Work();
  work.mFirst.fill(nullptr);
  work.mLast.fill(nullptr);
  int count = 0;
  if (mData == nullptr || !mData->mLoaded) {
    if (width != nullptr) *width = 0;
    return;
  }
  Prepare();
  const bool colorize = g->GetColorizeImages();
  // With colorizing off, Graphics::ImageColor() answers white whatever colour is set, and the
  // glyph colours would be lost.
  g->SetColorizeImages(true);

  int curX = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
    // Each layer draws from the same curX, and the layer that reaches furthest sets the next pen
    // position. A character that no layer has leaves the pen where it is.
    int nextX = curX;
    for (const ActiveFontLayer& active : mActiveLayers) {
      const FontLayer& layer = *active.mBaseLayer;
      const CharData* data = FindCharData(layer, c);
      const Rect* source = FindCharRect(active, c);
      // No data for it at all: nothing to draw in this layer.
      if (data == nullptr || source == nullptr) continue;
      // The ratio from the layer's own size to the wanted one: a 20 point layer at 30 points with
      // mScaleFactor 1 gives 1.5. A layer without a point size follows mScaleFactor alone.
      const double f = layer.mPointSize != 0 ? mScaleFactor * mCurrentPointSize / layer.mPointSize : mScaleFactor;
      int k = 0;
      if (next != 0) {
        const auto found = data->mKerning.find(next);
        if (found != data->mKerning.end()) k = found->second;
      }
      int drawX = 0;
      int drawY = 0;
      int advance = 0;
      int kern = 0;
      if (f != 1.0) {
        // The scaled offset becomes a whole number before the pen is added, so a glyph's offset
        // does not vary with its place in the string.
        drawX = TruncFontValue(f * (static_cast<double>(data->mOffsetX) + layer.mOffsetX)) + curX;
        // y is the baseline. With f 1.5, ascent 20 and a glyph offset of 4, the glyph's top lies
        // 1.5 * 16 = 24 pixels above it.
        drawY = y - TruncFontValue(f * (static_cast<double>(layer.mAscent) - data->mOffsetY - layer.mOffsetY));
        advance = TruncFontValue(f * data->mWidth);
        // Spacing belongs between two characters, so the last one adds none to the width.
        if (next != 0) kern = TruncFontValue(f * (static_cast<double>(k) + layer.mSpacing));
      } else {
        drawX = data->mOffsetX + layer.mOffsetX + curX;
        drawY = data->mOffsetY + layer.mOffsetY + y - layer.mAscent;
        advance = data->mWidth;
        if (next != 0) kern = k + layer.mSpacing;
      }
      Color glyphColor;
      // These characters keep the colours of their image; only their alpha follows the layer and
      // the text colour.
      if (noColor.find(c) != std::wstring::npos) {
        glyphColor = Color(255, 255, 255, Channel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha));
      } else {
        glyphColor = Color(Channel(layer.mColorMult.mRed, color.mRed, layer.mColorAdd.mRed),
                           Channel(layer.mColorMult.mGreen, color.mGreen, layer.mColorAdd.mGreen),
                           Channel(layer.mColorMult.mBlue, color.mBlue, layer.mColorAdd.mBlue),
                           Channel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha));
      }
      if (count == max_glyph_records) continue;
      GlyphDrawRecord& record = work.mRecords[static_cast<std::size_t>(count++)];
      // Assigning the whole record also clears the mNext left by an earlier call. The image
      // pointer is borrowed from the active layer and used only within this call.
      record = GlyphDrawRecord{active.mLayerImage.get(), drawX, drawY, *source, layer.mDrawMode, glyphColor, nullptr};
      // Orders from -128 to 127 get a bucket each, so a sum of 3 lands in 131. Sums outside that
      // range share the first or last bucket.
      const auto bucket = static_cast<std::size_t>(std::clamp(data->mOrder + layer.mBaseOrder + 128, 0, 255));
      // Appending at the tail keeps text order, and layer order within a character, inside a
      // bucket.
      if (work.mLast[bucket] != nullptr) {
        work.mLast[bucket]->mNext = &record;
      } else {
        work.mFirst[bucket] = &record;
      }
      work.mLast[bucket] = &record;
      if (rects != nullptr) rects->push_back(Rect(drawX, drawY, source->mWidth, source->mHeight));
      nextX = std::max(nextX, curX + advance + kern);
    }
    curX = nextX;
  }
  if (width != nullptr) *width = curX - x;

  const Color savedColor = g->GetColor();
  // Low orders are drawn first, so higher ones end up on top.
  for (GlyphDrawRecord* first : work.mFirst) {
    for (GlyphDrawRecord* record = first; record != nullptr; record = record->mNext) {
      // Saved for each record, so that a mode of -1 means the caller's mode and not that of the
      // glyph before.
      const int savedMode = g->GetDrawMode();
      if (record->mDrawMode != -1) g->SetDrawMode(record->mDrawMode);
      g->SetColor(record->mColor);
      if (record->mImage != nullptr) g->DrawImage(record->mImage, record->mX, record->mY, record->mSrcRect);
      g->SetDrawMode(savedMode);
    }
  }
  g->SetColor(savedColor);
  g->SetColorizeImages(colorize);
}

}  // namespace Lark
