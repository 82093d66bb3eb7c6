#include "framework/widget/clipboard_text.h"

#include "framework/app/app_clipboard.h"
#include "framework/app/lark_app_base.h"

namespace Lark {

// Widgets outside an application (tests, tools) use the live clipboard.
void AppCopyToClipboard(LarkAppBase* app, const std::string& text) {
  if (app != nullptr) {
    app->CopyToClipboard(text);
  } else {
    WriteClipboardText(nullptr, text);
  }
}

std::string AppReadClipboardText(LarkAppBase* app) {
  return app != nullptr ? app->ReadClipboardText() : ReadLiveClipboardText(nullptr);
}

}  // namespace Lark
