#include "framework/widget/clipboard_text.h"

#include "framework/app/lark_app_base.h"
#include "framework/app/string_conversion.h"
#include "platform/window/clipboard.h"

namespace Lark {

namespace {

// A played demo's input is the recording's, not the live clipboard's.
bool PlayingDemo(const LarkAppBase* app) { return app != nullptr && app->mPlaying && !app->mLoadingMode; }

}  // namespace

void AppCopyToClipboard(LarkAppBase* app, const std::string& text) {
  namespace platform = nurax::platform;
  if (PlayingDemo(app)) return;
  if (!platform::OpenClipboard(app != nullptr ? app->mHWnd : nullptr)) return;
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::CF_TEXT, text.c_str(), text.size() + 1);
  const std::wstring wide = StringToWString(text);
  platform::SetClipboardData(platform::CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  platform::CloseClipboard();
}

// The live clipboard until the application records its reads; then this
// becomes the application's ReadClipboardText.
std::string AppReadClipboardText(LarkAppBase* app) {
  namespace platform = nurax::platform;
  if (PlayingDemo(app)) return {};
  if (!platform::OpenClipboard(app != nullptr ? app->mHWnd : nullptr)) return {};
  const auto* text = static_cast<const char*>(platform::GetClipboardData(platform::CF_TEXT));
  std::string result = text != nullptr ? text : "";
  platform::CloseClipboard();
  return result;
}

}  // namespace Lark
