/*
 * Manages an image font's shared data and active layers, and measures text with them. Changes to
 * point size, scale or tags only mark the layers stale; Prepare rebuilds them when a measurement
 * next needs them. Widths come from the base layers' unscaled character data, scaled on each call,
 * and the widest layer decides. The byte-string variants widen their text and go through the same
 * wide-character methods. Active layers point into the shared FontData, so they must be dropped
 * before the font gives up its reference.
 */
#include "framework/graphics/fonts/image_font.h"

#include <algorithm>
#include <climits>

#include "framework/app/string_conversion.h"
#include "framework/graphics/fonts/font_trunc.h"
#include "framework/graphics/image.h"

namespace Lark {
namespace {

std::wstring TagKey(const std::string& tag) { return Upper(StringToWString(tag)); }

}  // namespace

std::wstring ByteChars(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  // Going through unsigned char keeps byte 0xE9 as U+00E9; where char is signed, a direct cast
  // would sign-extend it.
  for (const char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseLayer(other.mBaseLayer), mLayerImage(other.mLayerImage), mOwnsScaledImage(other.mOwnsScaledImage) {
  // Rectangle pages are cloned, while the layer image is shared with the source.
  for (std::size_t page = 0; page < mRectPages.size(); ++page) {
    if (other.mRectPages[page]) mRectPages[page] = std::make_unique<RectPage>(*other.mRectPages[page]);
  }
}

const Rect* FindCharRect(const ActiveFontLayer& layer, wchar_t c) {
  if (c < 0 || c > 0xFFFF) return nullptr;
  const auto entry = static_cast<std::size_t>(c & 0xFF);
  if (const auto& page = layer.mRectPages[static_cast<std::size_t>(c >> 8)]) return &(*page)[entry];
  if (const auto& page = layer.mRectPages[0]) return &(*page)[entry];
  return nullptr;
}

ImageFont::ImageFont(AppHooks* app, const std::string& path) : mData(new FontData) {
  mData->AddRef();
  // A failed load is seen in mLoaded; the resource layer reports it.
  static_cast<void>(mData->Load(app, path));
  mCurrentPointSize = mData->mDefaultPointSize;
  // A virtual call in a constructor stops at this class, so a derived override does not run here.
  GenerateActiveFontLayers();
  mLayersReady = true;
}

ImageFont::ImageFont(Image* image) : mData(new FontData) {
  mData->AddRef();
  // No descriptor is read, so the data is marked loaded by hand. mLayersReady stays false, which
  // lets the caller fill in the characters before the first Prepare builds from them.
  mData->mLoaded = true;
  FontLayer& layer = mData->mLayers.emplace_back(mData);
  mData->mLayerMap[L""] = &layer;
  layer.mImage.reset(image);
  // The whole image height counts as ascent; a null image gives 0.
  layer.mAscent = layer.mDefaultHeight = image != nullptr ? image->GetHeight() : 0;
  mCurrentPointSize = mData->mDefaultPointSize;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mData(other.mData),
      mCurrentPointSize(other.mCurrentPointSize),
      mActiveTags(other.mActiveTags),
      mLayersReady(other.mLayersReady),
      mScaleFactor(other.mScaleFactor) {
  if (mData != nullptr) mData->AddRef();
  // Stale layers are not worth copying: the copy starts with none and builds its own in Prepare.
  // Copied ones stay valid because both fonts hold the same data.
  if (mLayersReady) mActiveLayers.insert(mActiveLayers.end(), other.mActiveLayers.begin(), other.mActiveLayers.end());
}

ImageFont::~ImageFont() {
  // These layers point into mData, which the Release below may delete.
  mActiveLayers.clear();
  FontData::Release(mData);
}

std::unique_ptr<Font> ImageFont::Duplicate() { return std::make_unique<ImageFont>(*this); }

void ImageFont::ReloadFontData() {
  if (mData == nullptr) return;
  // The hooks and path are copied out first, since Release may delete the data they are read from.
  AppHooks* app = mData->mApp;
  const std::string path = mData->mPath;
  mActiveLayers.clear();
  FontData::Release(mData);
  // Only this font moves to the new data; others sharing the old one keep it until they release
  // it.
  mData = new FontData;
  mData->AddRef();
  // As at construction: mLoaded carries the outcome.
  static_cast<void>(mData->Load(app, path));
  mCurrentPointSize = mData->mDefaultPointSize;
  GenerateActiveFontLayers();
  mLayersReady = true;
}

int ImageFont::GetMemorySize() {
  // An estimate from fixed sizes; image pixels and character pages are not measured.
  int size = 80;
  if (mData != nullptr) size += 537 + static_cast<int>(mData->mPath.size());
  return size + 1172 * static_cast<int>(mActiveLayers.size());
}

void ImageFont::SetPointSize(int pointSize) {
  mCurrentPointSize = pointSize;
  mLayersReady = false;
}

int ImageFont::GetPointSize() { return mCurrentPointSize; }

void ImageFont::SetScale(double scale) {
  mScaleFactor = scale;
  mLayersReady = false;
}

int ImageFont::GetDefaultPointSize() { return mData != nullptr ? mData->mDefaultPointSize : 0; }

bool ImageFont::AddTag(const std::string& tag) {
  if (HasTag(tag)) return false;
  // Tags are stored in upper case and looked up the same way, so "Bold" and "BOLD" are one tag and
  // cannot be added twice.
  mActiveTags.push_back(TagKey(tag));
  mLayersReady = false;
  return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
  const auto found = std::find(mActiveTags.begin(), mActiveTags.end(), TagKey(tag));
  if (found == mActiveTags.end()) return false;
  mActiveTags.erase(found);
  mLayersReady = false;
  return true;
}

bool ImageFont::HasTag(const std::string& tag) {
  return std::find(mActiveTags.begin(), mActiveTags.end(), TagKey(tag)) != mActiveTags.end();
}

std::wstring ImageFont::GetDefine(const std::string& name) {
  if (mData == nullptr) return {};
  const DataElement* value = mData->FindDefine(StringToWString(name));
  return value != nullptr ? DescParserW::ElementToText(*value) : std::wstring();
}

void ImageFont::Prepare() {
  if (mLayersReady) return;
  GenerateActiveFontLayers();
  mLayersReady = true;
}

int ImageFont::CharWidthKern(wchar_t c, wchar_t prev) {
  Prepare();
  if (mActiveLayers.empty()) return 0;
  // Starting from INT_MIN rather than 0 lets a negative step, from strong negative kerning, come
  // through when no layer has a larger one.
  int widest = INT_MIN;
  for (const ActiveFontLayer& active : mActiveLayers) {
    const FontLayer& layer = *active.mBaseLayer;
    const CharData* data = FindCharData(layer, c);
    int step = 0;
    // A character without any data measures 0.
    if (data != nullptr) {
      int k = 0;
      // Kerning is kept with the preceding character, keyed by the one that follows. A prev of 0
      // means the string's start: neither kerning nor spacing applies.
      if (const CharData* before = prev != 0 ? FindCharData(layer, prev) : nullptr) {
        const auto found = before->mKerning.find(c);
        if (found != before->mKerning.end()) k = found->second;
      }
      if (layer.mPointSize != 0) {
        const double v = mCurrentPointSize * mScaleFactor;
        // Width and spacing are truncated separately. At size 10 on a layer of size 12, width 7
        // gives 5.83, cut to 5, and spacing 1 gives 0.83, cut to 0: the step is 5, where
        // truncating the sum would give 6.
        step = TruncFontValue(v * data->mWidth / layer.mPointSize);
        if (prev != 0) step += TruncFontValue(v * (static_cast<double>(k) + layer.mSpacing) / layer.mPointSize);
      } else {
        // A layer without a point size ignores the font's size and follows the scale factor alone.
        step = TruncFontValue(data->mWidth * mScaleFactor);
        if (prev != 0) step += TruncFontValue((static_cast<double>(k) + layer.mSpacing) * mScaleFactor);
      }
    }
    widest = std::max(widest, step);
  }
  return widest;
}

int ImageFont::CharWidth(wchar_t c) { return CharWidthKern(c, 0); }

bool ImageFont::HasGlyph(wchar_t c) {
  // CharWidth also prepares the active layers searched below. Its width alone proves little, as it
  // may come from the page 0 fallback: U+0141 can measure as 'A'.
  if (CharWidth(c) <= 0) return false;
  return std::any_of(mActiveLayers.begin(), mActiveLayers.end(),
                     [c](const ActiveFontLayer& active) { return HoldsChar(*active.mBaseLayer, c); });
}

int ImageFont::StringWidth(const std::wstring& text) {
  Prepare();
  int width = 0;
  wchar_t prev = 0;
  for (const wchar_t c : text) {
    // The widest layer is chosen anew for each character, so the total can exceed the width of the
    // text in any single layer.
    width += CharWidthKern(c, prev);
    prev = c;
  }
  return width;
}

int ImageFont::CharWidthA(char c) { return CharWidth(static_cast<wchar_t>(static_cast<unsigned char>(c))); }

int ImageFont::CharWidthKernA(char c, char prev) {
  // A prev byte of 0 stays 0 and so still means no preceding character.
  return CharWidthKern(static_cast<wchar_t>(static_cast<unsigned char>(c)),
                       static_cast<wchar_t>(static_cast<unsigned char>(prev)));
}

int ImageFont::StringWidthA(const std::string& text) { return StringWidth(ByteChars(text)); }

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) {
  DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) {
  DrawStringEx(g, x, y, ByteChars(text), color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringExA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip,
                              std::vector<Rect>* rects, int* width) {
  DrawStringEx(g, x, y, ByteChars(text), color, clip, rects, width);
}

}  // namespace Lark
