// The clipboard as widgets reach it: through their application object, so
// that the application can record what is read into its demo.
#pragma once

#include <string>

namespace Lark {

class LarkAppBase;

// Narrow text onto the clipboard; nothing while a demo plays.
void AppCopyToClipboard(LarkAppBase* app, const std::string& text);
// The clipboard's narrow text; empty when there is none or a demo plays.
std::string AppReadClipboardText(LarkAppBase* app);

}  // namespace Lark
