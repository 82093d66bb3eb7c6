/*
 * Unpacks the flags of a Windows MessageBox call into a MessageBoxRequest, has the platform show
 * it and returns the answer as a number. The wide call converts its strings to UTF-8 and goes
 * through the narrow one, so the flags are read in one place.
 */
#include "platform/window/message_box_sdl.h"

#include "platform/message_box.h"
#include "platform/window/utf8.h"
#include "platform/window/window_manager.h"
#include "platform/window/zenity_box.h"

namespace nurax::platform {
namespace {

// The low four bits hold one number, not separate flags: 0x34 gives 4, yes and no. Values not
// listed fall back to a lone OK button.
MessageBoxButtons buttons_of(UINT flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      return MessageBoxButtons::ok_cancel;
    case MB_ABORTRETRYIGNORE:
      return MessageBoxButtons::abort_retry_ignore;
    case MB_YESNOCANCEL:
      return MessageBoxButtons::yes_no_cancel;
    case MB_YESNO:
      return MessageBoxButtons::yes_no;
    case MB_RETRYCANCEL:
      return MessageBoxButtons::retry_cancel;
    default:
      return MessageBoxButtons::ok;
  }
}

MessageBoxIcon icon_of(UINT flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      return MessageBoxIcon::error;
    case MB_ICONQUESTION:
      return MessageBoxIcon::question;
    case MB_ICONWARNING:
      return MessageBoxIcon::warning;
    case MB_ICONINFORMATION:
      return MessageBoxIcon::information;
    default:
      return MessageBoxIcon::none;
  }
}

}  // namespace

// zenity's window is another program's: only a window manager hands it the
// keyboard.
void install_desktop_message_box() { set_display_message_box(show_zenity_box, window_manager_runs); }

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags) {
  MessageBoxRequest request;
  request.text = text != nullptr ? text : "";
  request.title = caption != nullptr ? caption : "Error";
  request.buttons = buttons_of(flags);
  request.icon = icon_of(flags);
  // Counts from zero: no flag gives 0, MB_DEFBUTTON2 gives 1 and MB_DEFBUTTON3 gives 2.
  request.default_button = static_cast<int>((flags >> 8) & 0xF);
  request.top_most = (flags & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0;
  // The answer is cast without a mapping, so the platform's result values must equal IDOK to IDNO.
  return static_cast<int>(show_message_box(request));
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
  const std::string narrow_text = utf8_from_wide(text != nullptr ? text : L"");
  // Only a null caption becomes "Error"; an empty one stays empty.
  const std::string narrow_caption = caption != nullptr ? utf8_from_wide(caption) : "Error";
  return MessageBoxA(owner, narrow_text.c_str(), narrow_caption.c_str(), flags);
}

}  // namespace nurax::platform
