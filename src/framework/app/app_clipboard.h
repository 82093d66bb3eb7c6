// The live clipboard's narrow text, owned by a window.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace Lark {

// As CF_TEXT and, converted, as CF_UNICODETEXT; nothing when the clipboard
// cannot be opened.
void WriteClipboardText(nurax::platform::HWND owner, const std::string& text);
// The CF_TEXT contents; empty when there are none.
std::string ReadLiveClipboardText(nurax::platform::HWND owner);

}  // namespace Lark
