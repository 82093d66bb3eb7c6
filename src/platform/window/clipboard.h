// The clipboard: narrow (UTF-8) and wide text, shared with the desktop.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

namespace nurax::platform {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;

// FALSE without a display or while the clipboard is open already.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The data is copied: for CF_TEXT bytes of narrow text, for CF_UNICODETEXT
// wchar_t units; either up to its first zero or the size given.
BOOL SetClipboardData(UINT format, const void* data, std::size_t size_in_bytes);
// The zero-terminated text in the format asked for (char or wchar_t), valid
// until the clipboard is closed; null when the clipboard holds no text.
const void* GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

}  // namespace nurax::platform
