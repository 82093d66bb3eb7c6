// The parsed form of one font descriptor: named layers of glyph images
// with per-character rectangles, widths, offsets, orders and kerning.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "framework/color.h"
#include "framework/graphics/fonts/desc_parser.h"
#include "framework/rect.h"

namespace Lark {

class AppHooks;
class FontData;
class Image;

struct CharData {
  Rect mImageRect;
  int mOffsetX = 0;
  int mOffsetY = 0;
  // Applies when the key character follows this one.
  std::map<wchar_t, std::int8_t> mKerning;
  int mWidth = 0;
  int mOrder = 0;
};

using CharPage = std::array<CharData, 256>;

class FontLayer {
 public:
  explicit FontLayer(FontData* owner) : mOwner(owner) {}
  FontLayer(const FontLayer& other);
  FontLayer& operator=(const FontLayer&) = delete;

  // The entry of c, its page made on first use.
  CharData& GetCharData(wchar_t c);

  FontData* mOwner;
  std::vector<std::wstring> mRequireTags;
  std::vector<std::wstring> mExcludeTags;
  std::array<std::unique_ptr<CharPage>, 256> mCharPages;
  Color mColorMult{255, 255, 255, 255};
  Color mColorAdd{0, 0, 0, 0};
  boost::shared_ptr<Image> mImage;
  int mDrawMode = -1;  // -1 none set, 0 normal, 1 additive
  int mOffsetX = 0;
  int mOffsetY = 0;
  int mSpacing = 0;
  int mMinPointSize = -1;
  int mMaxPointSize = -1;
  int mPointSize = 0;
  int mAscent = 0;
  int mAscentPadding = 0;
  int mHeight = 0;
  int mDefaultHeight = 0;
  int mLineSpacingOffset = 0;
  int mBaseOrder = 0;
};

// The character data of c in layer: its page's entry, else page 0's entry of
// the same low byte; null when neither page exists or c is above U+FFFF.
const CharData* FindCharData(const FontLayer& layer, wchar_t c);
// Whether the layer holds c itself: c's own page exists and gives it a
// width (the fallback above stands in for c but draws another letter).
bool HoldsChar(const FontLayer& layer, wchar_t c);

class FontData : public DescParserW {
 public:
  FontData() = default;

  // False, doing nothing, when already loaded; mLoaded tells success.
  [[nodiscard]] bool Load(AppHooks* app, const std::string& path);
  // Reports to the application's fatal-error popup; stores nothing.
  bool Error(const std::wstring& text) override;
  bool HandleCommand(ListDataElement& params) override;
  [[nodiscard]] bool ReadLayer(const DataElement& element, FontLayer*& out);

  // Image fonts on loader threads share one data.
  void AddRef() { ++mRefCount; }
  // Deletes the data with its last reference.
  static void Release(FontData* data);

  bool mLoaded = false;
  std::atomic<int> mRefCount = 0;
  AppHooks* mApp = nullptr;
  int mDefaultPointSize = 0;
  std::map<std::string, boost::shared_ptr<Image>> mImageCache;
  std::list<FontLayer> mLayers;
  std::map<std::wstring, FontLayer*> mLayerMap;
  std::string mPath;
  std::string mErrorPrefix;

 private:
  bool TypeError() { return Error(L"Invalid Paramater Type"); }
  bool ReadInt(const DataElement& element, int& out);
  bool ReadChar(const std::wstring& text, wchar_t& out);
  bool CreateLayer(const std::wstring& name, const FontLayer* source);
  bool DefineCommand(const std::wstring& name, const DataElement& value);
  bool CreateHorzSpanRectList(ListDataElement& params);
  bool SetImage(FontLayer& layer, const std::wstring& fileName);
  bool SetImageMap(FontLayer& layer, const DataElement& chars, const DataElement& rects);
  bool SetKerningPairs(FontLayer& layer, const DataElement& pairs, const DataElement& values);
  bool SetColor(Color& color, const DataElement& values);
  // Per-character commands of one int each: widths and orders.
  bool SetCharInts(FontLayer& layer, const DataElement& chars, const DataElement& values, int CharData::*field);
  bool SetCharOffsets(FontLayer& layer, const DataElement& chars, const DataElement& offsets);
};

}  // namespace Lark
