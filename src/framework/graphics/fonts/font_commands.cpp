// The font descriptor commands of FontData.
#include <algorithm>
#include <cstdint>

#include "foundation/files/data_path.h"
#include "framework/app/path_functions.h"
#include "framework/app/str_format.h"
#include "framework/app/string_conversion.h"
#include "framework/graphics/fonts/desc_numbers.h"
#include "framework/graphics/fonts/font_data.h"
#include "framework/graphics/fonts/font_image_loader.h"
#include "framework/graphics/image.h"
#include "framework/graphics/image_log.h"

namespace Lark {
namespace {

// params leaves out the command name. HandleCommand checks it before elements are read by index,
// so a number too small here would allow reads past the end of the list.
struct CommandInfo {
  const wchar_t* name;
  int params;
};

// In the order names are matched.
constexpr CommandInfo commands[] = {
    {L"Define", 2},
    {L"CreateHorzSpanRectList", 3},
    {L"SetDefaultPointSize", 1},
    {L"CreateLayer", 1},
    {L"CreateLayerFrom", 2},
    {L"LayerRequireTags", 2},
    {L"LayerExcludeTags", 2},
    {L"LayerPointRange", 3},
    {L"LayerSetPointSize", 2},
    {L"LayerSetDefaultHeight", 2},
    {L"LayerSetImage", 2},
    {L"LayerSetDrawMode", 2},
    {L"LayerSetColorMult", 2},
    {L"LayerSetColorAdd", 2},
    {L"LayerSetAscent", 2},
    {L"LayerSetAscentPadding", 2},
    {L"LayerSetLineSpacingOffset", 2},
    {L"LayerSetOffset", 2},
    {L"LayerSetCharWidths", 3},
    {L"LayerSetSpacing", 2},
    {L"LayerSetImageMap", 3},
    {L"LayerSetCharOffsets", 3},
    {L"LayerSetKerningPairs", 3},
    {L"LayerSetBaseOrder", 2},
    {L"LayerSetCharOrders", 3},
};

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The size test comes first because std::equal reads as many characters of b as a has.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return AsciiLower(x) == AsciiLower(y); });
}

// The cast is unchecked, so the caller must have seen that mIsList is false.
const std::wstring& TokenText(const DataElement& element) {
  return static_cast<const SingleDataElementW&>(element).mText;
}

}  // namespace

// Parses the token as it stands without looking it up, so a single number cannot be given through
// a Define, unlike the numbers of a list.
bool FontData::ReadInt(const DataElement& element, int& out) {
  return !element.mIsList && ParseInteger(TokenText(element), out);
}

bool FontData::ReadChar(const std::wstring& text, wchar_t& out) {
  if (text.size() != 1) return false;
  out = text[0];
  return true;
}

// Finds the command in the table, checks its parameter count and runs it. A command that fails may
// already have changed part of its layer.
bool FontData::HandleCommand(ListDataElement& params) {
  const std::wstring& name = TokenText(*params.mElements[0]);
  int index = -1;
  for (int i = 0; i < static_cast<int>(std::size(commands)); ++i) {
    if (SameName(name, commands[i].name)) {
      index = i;
      break;
    }
  }
  if (index < 0) return Error(L"Unknown Command");
  if (static_cast<int>(params.mElements.size()) - 1 != commands[index].params) {
    return Error(L"Invalid Number of Parameters");
  }
  const DataElement& p1 = *params.mElements[1];
  // From here on the table's spelling is compared, so the case used in the descriptor no longer
  // matters.
  const std::wstring command = commands[index].name;

  if (command == L"Define") {
    if (p1.mIsList) return TypeError();
    return DefineCommand(TokenText(p1), *params.mElements[2]);
  }
  if (command == L"CreateHorzSpanRectList") return CreateHorzSpanRectList(params);
  if (command == L"SetDefaultPointSize") {
    int value = 0;
    if (!ReadInt(p1, value)) return TypeError();
    mDefaultPointSize = value;
    return true;
  }
  if (command == L"CreateLayer" || command == L"CreateLayerFrom") {
    if (p1.mIsList) return TypeError();
    FontLayer* source = nullptr;
    if (command == L"CreateLayerFrom" && !ReadLayer(*params.mElements[2], source)) return TypeError();
    return CreateLayer(TokenText(p1), source);
  }

  // Every other command starts with a layer.
  FontLayer* layer = nullptr;
  if (!ReadLayer(p1, layer)) return TypeError();
  // Each command that gets this far has at least two parameters in the table, and those that read
  // element 3 have three.
  const DataElement& p2 = *params.mElements[2];

  if (command == L"LayerRequireTags" || command == L"LayerExcludeTags") {
    std::vector<std::wstring> tags;
    if (!ReadStrings(p2, tags)) return TypeError();
    auto& target = command == L"LayerRequireTags" ? layer->mRequireTags : layer->mExcludeTags;
    // Tags add up over repeated commands, and a repeated tag is stored again.
    for (const auto& tag : tags) target.push_back(Upper(tag));
    return true;
  }
  if (command == L"LayerPointRange") {
    int low = 0;
    int high = 0;
    // Both numbers are read before either is stored, so a bad second one leaves the old range
    // whole.
    if (!ReadInt(p2, low) || !ReadInt(*params.mElements[3], high)) return TypeError();
    layer->mMinPointSize = low;
    layer->mMaxPointSize = high;
    return true;
  }
  if (command == L"LayerSetImage") {
    std::wstring file;
    if (!ReadString(p2, file)) return TypeError();
    return SetImage(*layer, file);
  }
  if (command == L"LayerSetColorMult") return SetColor(layer->mColorMult, p2);
  if (command == L"LayerSetColorAdd") return SetColor(layer->mColorAdd, p2);
  if (command == L"LayerSetOffset") {
    std::vector<int> values;
    if (!ReadInts(p2, values) || values.size() != 2) return TypeError();
    layer->mOffsetX = values[0];
    layer->mOffsetY = values[1];
    return true;
  }
  if (command == L"LayerSetCharWidths") return SetCharInts(*layer, p2, *params.mElements[3], &CharData::mWidth);
  if (command == L"LayerSetCharOrders") return SetCharInts(*layer, p2, *params.mElements[3], &CharData::mOrder);
  if (command == L"LayerSetImageMap") return SetImageMap(*layer, p2, *params.mElements[3]);
  if (command == L"LayerSetCharOffsets") return SetCharOffsets(*layer, p2, *params.mElements[3]);
  if (command == L"LayerSetKerningPairs") return SetKerningPairs(*layer, p2, *params.mElements[3]);

  // The rest set one int of the layer.
  int value = 0;
  // A new command of this kind needs a branch below as well as its row in the table; with the row
  // alone it would succeed and set nothing.
  if (!ReadInt(p2, value)) return TypeError();
  if (command == L"LayerSetDrawMode") {
    if (value != 0 && value != 1) return TypeError();
    layer->mDrawMode = value;
  } else if (command == L"LayerSetPointSize") {
    layer->mPointSize = value;
  } else if (command == L"LayerSetDefaultHeight") {
    layer->mDefaultHeight = value;
  } else if (command == L"LayerSetAscent") {
    layer->mAscent = value;
  } else if (command == L"LayerSetAscentPadding") {
    layer->mAscentPadding = value;
  } else if (command == L"LayerSetLineSpacingOffset") {
    layer->mLineSpacingOffset = value;
  } else if (command == L"LayerSetSpacing") {
    layer->mSpacing = value;
  } else if (command == L"LayerSetBaseOrder") {
    layer->mBaseOrder = value;
  }
  return true;
}

// A list is stored with its names already replaced, so a later change to a Define it used does not
// reach it. A single word that names no Define is kept as written, quotes included.
bool FontData::DefineCommand(const std::wstring& name, const DataElement& value) {
  // ResolveValues takes such texts as literals before it looks for names, so a Define called 12
  // could not be used in a list.
  if (IsLiteral(name)) return TypeError();
  const std::wstring key = Upper(name);
  // The old value goes before the new one is resolved, so a list that cannot be resolved leaves
  // the name undefined.
  mDefines.erase(key);
  std::unique_ptr<DataElement> stored;
  if (value.mIsList) {
    auto list = std::make_unique<ListDataElement>();
    if (!ResolveValues(static_cast<const ListDataElement&>(value), *list)) return false;
    stored = std::move(list);
  } else if (const DataElement* defined = FindDefine(TokenText(value))) {
    stored = defined->Clone();
  } else {
    stored = value.Clone();
  }
  mDefines[key] = std::move(stored);
  return true;
}

// Lays rectangles side by side from the left edge of the given one, with its top and height; its
// own width is not consulted. The rectangle (10, 0, 99, 16) with widths (5, 7) gives ((10, 0, 5,
// 16), (15, 0, 7, 16)).
bool FontData::CreateHorzSpanRectList(ListDataElement& params) {
  const DataElement& name = *params.mElements[1];
  std::vector<int> rect;
  std::vector<int> widths;
  if (name.mIsList || !ReadInts(*params.mElements[2], rect) || rect.size() != 4 ||
      !ReadInts(*params.mElements[3], widths)) {
    return TypeError();
  }
  auto list = std::make_unique<ListDataElement>();
  // Wrapping sums: the texts only have to be well-defined for any input.
  std::uint32_t x = static_cast<std::uint32_t>(rect[0]);
  for (const int width : widths) {
    auto item = std::make_unique<ListDataElement>();
    for (const int value : {static_cast<int>(x), rect[1], width, rect[3]}) {
      // Stored as text because single elements hold only text; ReadInts turns it back into numbers
      // later.
      item->mElements.push_back(std::make_unique<SingleDataElementW>(StringToWString(StrFormat("%d", value))));
    }
    list->mElements.push_back(std::move(item));
    x += static_cast<std::uint32_t>(width);
  }
  mDefines[Upper(TokenText(name))] = std::move(list);
  return true;
}

bool FontData::CreateLayer(const std::wstring& name, const FontLayer* source) {
  if (source != nullptr) {
    mLayers.emplace_back(*source);
  } else {
    mLayers.emplace_back(this);
  }
  // The map points into mLayers, so layers must keep their addresses while others are added.
  const auto [at, inserted] = mLayerMap.emplace(Upper(name), &mLayers.back());
  // Reported, but loading goes on with the earlier layer keeping the name.
  if (!inserted) Error(L"Layer Already Exists");
  return true;
}

bool FontData::SetImage(FontLayer& layer, const std::wstring& fileName) {
  const std::optional<std::string> path = nurax::resolve_data_path(GetFileDir(mPath), WStringToString(fileName));
  if (!path) {
    image_error_log.message() << "font image path leaves the data folder: " << WStringToString(fileName);
    return Error(L"Failed to Load Image");
  }
  // Keyed by the resolved path, so layers that name the same file share one image. Only images
  // that loaded are entered, and a failed load leaves the layer's image as it was.
  if (const auto cached = mImageCache.find(*path); cached != mImageCache.end()) {
    layer.mImage = cached->second;
    return true;
  }
  boost::shared_ptr<Image> image = LoadFontImage(*path, true);
  if (!image) return Error(L"Failed to Load Image");
  layer.mImage = image;
  mImageCache[*path] = image;
  return true;
}

// Takes four reals in which 1.0 becomes 255. The cast cuts toward zero, so 0.5 gives 127.5 and
// then 127. Values above 1 go beyond 255 here, and color changes only when all four have parsed.
bool FontData::SetColor(Color& color, const DataElement& values) {
  std::vector<double> parts;
  if (!ReadDoubles(values, parts) || parts.size() != 4) return TypeError();
  // Clamped to int's range: an outsized value must not overflow the cast.
  const auto channel = [](double v) { return static_cast<int>(std::clamp(v * 255.0, -2147483648.0, 2147483647.0)); };
  color = Color(channel(parts[0]), channel(parts[1]), channel(parts[2]), channel(parts[3]));
  return true;
}

// Pairs the lists by position and writes each number to the field the caller picks. An entry that
// is not exactly one character is passed over and the rest still applied, with the error raised at
// the end: ('A', 'BC', 'D') with (5, 6, 7) sets A to 5 and D to 7, then reports a type error.
bool FontData::SetCharInts(FontLayer& layer, const DataElement& chars, const DataElement& values,
                           int CharData::*field) {
  std::vector<std::wstring> texts;
  std::vector<int> ints;
  if (!ReadStrings(chars, texts) || !ReadInts(values, ints)) return TypeError();
  if (texts.size() != ints.size()) return Error(L"List Size Mismatch");
  bool skipped = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    wchar_t c = 0;
    if (!ReadChar(texts[i], c)) {
      skipped = true;
      continue;
    }
    layer.GetCharData(c).*field = ints[i];
  }
  return skipped ? TypeError() : true;
}

bool FontData::SetCharOffsets(FontLayer& layer, const DataElement& chars, const DataElement& offsets) {
  std::vector<std::wstring> texts;
  ListDataElement list;
  // The offsets need ReadList because each is itself a list, whose two numbers ReadInts takes
  // below.
  if (!ReadStrings(chars, texts) || !ReadList(offsets, list)) return TypeError();
  if (texts.size() != list.mElements.size()) return Error(L"List Size Mismatch");
  bool skipped = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    wchar_t c = 0;
    std::vector<int> values;
    if (!ReadChar(texts[i], c) || !ReadInts(*list.mElements[i], values) || values.size() != 2) {
      skipped = true;
      continue;
    }
    CharData& data = layer.GetCharData(c);
    data.mOffsetX = values[0];
    data.mOffsetY = values[1];
  }
  return skipped ? TypeError() : true;
}

bool FontData::SetImageMap(FontLayer& layer, const DataElement& chars, const DataElement& rects) {
  std::vector<std::wstring> texts;
  ListDataElement list;
  if (!ReadStrings(chars, texts) || !ReadList(rects, list)) return TypeError();
  if (texts.size() != list.mElements.size()) return Error(L"List Size Mismatch");
  // The rectangles are checked against the image's size, so a layer must have its image before its
  // map.
  if (!layer.mImage) return Error(L"Layer image not set");
  const std::int64_t imageWidth = layer.mImage->GetWidth();
  const std::int64_t imageHeight = layer.mImage->GetHeight();
  bool skipped = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    wchar_t c = 0;
    std::vector<int> values;
    if (!ReadChar(texts[i], c) || !ReadInts(*list.mElements[i], values) || values.size() != 4) {
      skipped = true;
      continue;
    }
    // 64-bit sums, and negative sizes refused, so no rectangle can wrap back
    // inside the image.
    const std::int64_t x = values[0];
    const std::int64_t y = values[1];
    const std::int64_t w = values[2];
    const std::int64_t h = values[3];
    // Touching the edge is allowed: in an image 64 wide, x 60 with width 4 fits and width 5 does
    // not. Unlike a malformed entry this ends the command at once; characters before it keep their
    // new rectangles and mDefaultHeight is not updated.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > imageWidth || y + h > imageHeight) {
      return Error(L"Image rectangle out of bounds");
    }
    layer.GetCharData(c).mImageRect = Rect(values[0], values[1], values[2], values[3]);
  }
  // The default height covers the whole layer, including characters mapped earlier: an offset of 3
  // and a rectangle 12 high need 15. It replaces a height set before, and offsets set after this
  // command do not count in it.
  std::int64_t height = 0;
  for (const auto& page : layer.mCharPages) {
    if (!page) continue;
    for (const CharData& data : *page) {
      height = std::max(height, std::int64_t{data.mOffsetY} + data.mImageRect.mHeight);
    }
  }
  layer.mDefaultHeight = static_cast<int>(std::min<std::int64_t>(height, INT32_MAX));
  return skipped ? TypeError() : true;
}

// Each pair is a text of two characters, and its value goes into the first one's table under the
// second: AV with -2 is stored with A, under V. Texts of another length are passed over as in
// SetCharInts.
bool FontData::SetKerningPairs(FontLayer& layer, const DataElement& pairs, const DataElement& values) {
  std::vector<std::wstring> texts;
  std::vector<int> ints;
  if (!ReadStrings(pairs, texts) || !ReadInts(values, ints)) return TypeError();
  if (texts.size() != ints.size()) return Error(L"List Size Mismatch");
  bool skipped = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].size() != 2) {
      skipped = true;
      continue;
    }
    const wchar_t first = texts[i][0];
    // The high byte picks the page: 0x0416 lies on page 4.
    const auto page = static_cast<std::size_t>(first >> 8) & 0xFF;
    if (first > 0xFFFF || first < 0 || !layer.mCharPages[page]) return true;
    // Cut to a signed byte, which holds -128 to 127: -2 stays -2, but 200 becomes -56.
    layer.GetCharData(first).mKerning[texts[i][1]] =
        static_cast<std::int8_t>(static_cast<std::uint8_t>(ints[i] & 0xFF));
  }
  return skipped ? TypeError() : true;
}

}  // namespace Lark
