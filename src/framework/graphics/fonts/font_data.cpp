/*
 * Stores and finds the per-character data of font layers, and loads the descriptor that defines
 * them. Each layer keeps its characters in pages of 256 entries, chosen by the character's high
 * byte, so a layer pays only for the ranges it uses. Load sets up the error context before
 * parsing; ReadLayer resolves layer names and reports unknown ones through Error. The data is
 * shared by a reference count, and the last Release deletes it.
 */
#include "framework/graphics/fonts/font_data.h"

#include "framework/app/app_hooks.h"
#include "framework/app/str_format.h"
#include "framework/app/string_conversion.h"

namespace Lark {

FontLayer::FontLayer(const FontLayer& other)
    : mOwner(other.mOwner),
      mRequireTags(other.mRequireTags),
      mExcludeTags(other.mExcludeTags),
      mColorMult(other.mColorMult),
      mColorAdd(other.mColorAdd),
      mImage(other.mImage),
      mDrawMode(other.mDrawMode),
      mOffsetX(other.mOffsetX),
      mOffsetY(other.mOffsetY),
      mSpacing(other.mSpacing),
      mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight),
      mDefaultHeight(other.mDefaultHeight),
      mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder) {
  // Pages are held by unique_ptr, so each is cloned: changes to the copy's characters leave the
  // source alone. The image stays shared.
  for (std::size_t page = 0; page < mCharPages.size(); ++page) {
    if (other.mCharPages[page]) mCharPages[page] = std::make_unique<CharPage>(*other.mCharPages[page]);
  }
}

CharData& FontLayer::GetCharData(wchar_t c) {
  // U+0416 lands in page 4, entry 0x16.
  auto& page = mCharPages[static_cast<std::size_t>(c >> 8) & 0xFF];
  if (!page) page = std::make_unique<CharPage>();
  return (*page)[static_cast<std::size_t>(c & 0xFF)];
}

const CharData* FindCharData(const FontLayer& layer, wchar_t c) {
  if (c < 0 || c > 0xFFFF) return nullptr;
  const auto entry = static_cast<std::size_t>(c & 0xFF);
  if (const auto& page = layer.mCharPages[static_cast<std::size_t>(c >> 8)]) return &(*page)[entry];
  // With no page 1, U+0141 yields page 0's entry 0x41, the data of 'A'.
  if (const auto& page = layer.mCharPages[0]) return &(*page)[entry];
  return nullptr;
}

bool HoldsChar(const FontLayer& layer, wchar_t c) {
  if (c < 0 || c > 0xFFFF) return false;
  const auto& page = layer.mCharPages[static_cast<std::size_t>(c >> 8)];
  return page && (*page)[static_cast<std::size_t>(c & 0xFF)].mWidth > 0;
}

bool FontData::Load(AppHooks* app, const std::string& path) {
  if (mLoaded) return false;
  mApp = app;
  mCommandText.clear();
  mErrorPrefix = "Font Descriptor Error in " + path + "\r\n";
  mPath = path;
  // A failed parse still returns true below; callers must read mLoaded.
  mLoaded = LoadDescriptor(path);
  return true;
}

void FontData::Release(FontData* data) {
  // The count starts at 0, so a holder must call AddRef before its Release can delete.
  if (data != nullptr && --data->mRefCount == 0) delete data;
}

bool FontData::Error(const std::wstring& text) {
  if (mApp == nullptr) return false;
  // Whole strings: texts of any length reach the popup uncut.
  std::string message = mErrorPrefix + WStringToString(text);
  if (!mCommandText.empty())
    message += " on Line " + StrFormat("%d:\r\n\r\n", mCommandLine) + WStringToString(mCommandText);
  mApp->PopupFatalError(message);
  return false;
}

bool FontData::ReadLayer(const DataElement& element, FontLayer*& out) {
  if (element.mIsList) return false;
  const auto found = mLayerMap.find(Upper(static_cast<const SingleDataElementW&>(element).mText));
  if (found == mLayerMap.end()) return Error(L"Undefined Layer");
  out = found->second;
  return true;
}

}  // namespace Lark
