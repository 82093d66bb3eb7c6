/*
 * Exchanges null-terminated text with the system clipboard, which each call opens and, once
 * opened, closes again before it returns.
 */
#include "framework/app/app_clipboard.h"

#include "framework/app/string_conversion.h"
#include "platform/window/clipboard.h"

namespace Lark {

namespace platform = nurax::platform;

void WriteClipboardText(platform::HWND owner, const std::string& text) {
  if (!platform::OpenClipboard(owner)) return;
  platform::EmptyClipboard();
  // Both sizes count the terminating null, as readers find the text's end by it.
  platform::SetClipboardData(platform::CF_TEXT, text.c_str(), text.size() + 1);
  const std::wstring wide = StringToWString(text);
  platform::SetClipboardData(platform::CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  platform::CloseClipboard();
}

std::string ReadLiveClipboardText(platform::HWND owner) {
  if (!platform::OpenClipboard(owner)) return {};
  const auto* text = static_cast<const char*>(platform::GetClipboardData(platform::CF_TEXT));
  // The text is copied before closing, since the pointer belongs to the clipboard.
  std::string result = text != nullptr ? text : "";
  platform::CloseClipboard();
  return result;
}

}  // namespace Lark
