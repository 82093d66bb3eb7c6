/*
 * Offers open, use and close clipboard calls on top of SDL's text clipboard, which holds UTF-8.
 * Emptying, setting and getting need a successful OpenClipboard() first; asking for a format does
 * not. Wide text is converted on the way in and out, and the text handed out lives in two buffers
 * here.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

#include <string>

#include "platform/window/display.h"
#include "platform/window/utf8.h"

namespace nurax::platform {
namespace {

// The clipboard is used by the main thread only, as on the original system.
bool g_open = false;
std::string g_narrow;
std::wstring g_wide;

}  // namespace

BOOL OpenClipboard(HWND) {
  if (g_open || !video_available()) return FALSE;
  g_open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_open) return FALSE;
  g_open = false;
  // Ends the life of the pointers GetClipboardData() gave out.
  g_narrow.clear();
  g_wide.clear();
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_open) return FALSE;
  return SDL_SetClipboardText("") == 0 ? TRUE : FALSE;
}

BOOL SetClipboardData(UINT format, const void* data, std::size_t size_in_bytes) {
  if (!g_open || data == nullptr) return FALSE;
  std::string text;
  if (format == CF_TEXT) {
    const auto* chars = static_cast<const char*>(data);
    std::size_t n = 0;
    while (n < size_in_bytes && chars[n] != '\0') ++n;
    text.assign(chars, n);
  } else if (format == CF_UNICODETEXT) {
    const auto* units = static_cast<const wchar_t*>(data);
    // A trailing part of a unit is dropped: 10 bytes hold 2 units of 4 bytes.
    const std::size_t count = size_in_bytes / sizeof(wchar_t);
    std::size_t n = 0;
    while (n < count && units[n] != L'\0') ++n;
    text = utf8_from_wide(std::wstring_view(units, n));
  } else {
    return FALSE;
  }
  return SDL_SetClipboardText(text.c_str()) == 0 ? TRUE : FALSE;
}

const void* GetClipboardData(UINT format) {
  if (!g_open || SDL_HasClipboardText() != SDL_TRUE) return nullptr;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return nullptr;
  // Copied first because SDL's text must be freed here. Each read refills this buffer, in either
  // format, so use one result before asking for the next.
  g_narrow = text;
  SDL_free(text);
  if (format == CF_TEXT) return g_narrow.c_str();
  if (format == CF_UNICODETEXT) {
    g_wide = wide_from_utf8(g_narrow);
    return g_wide.c_str();
  }
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  return video_available() && SDL_HasClipboardText() == SDL_TRUE ? TRUE : FALSE;
}

}  // namespace nurax::platform
