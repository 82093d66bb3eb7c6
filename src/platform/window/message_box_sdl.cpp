#include "platform/window/message_box_sdl.h"

#include <SDL.h>

#include <vector>

#include "platform/message_box.h"
#include "platform/window/utf8.h"

namespace nurax::platform {
namespace {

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

std::optional<MessageBoxAnswer> show_sdl_box(const MessageBoxRequest& request) {
  const std::vector<MessageBoxButton> buttons = message_box_buttons(request.buttons);
  const MessageBoxAnswer on_escape = escape_answer(request);
  const std::size_t default_index = default_button_index(request);
  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == default_index) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].answer == on_escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, static_cast<int>(i), buttons[i].label});
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if (request.icon == MessageBoxIcon::error) kind = SDL_MESSAGEBOX_ERROR;
  if (request.icon == MessageBoxIcon::warning) kind = SDL_MESSAGEBOX_WARNING;
  const SDL_MessageBoxData box{
      kind, nullptr, request.title.c_str(), request.text.c_str(), static_cast<int>(data.size()), data.data(), nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return std::nullopt;
  // Closed without a button.
  if (chosen < 0 || chosen >= static_cast<int>(buttons.size())) return on_escape;
  return buttons[static_cast<std::size_t>(chosen)].answer;
}

}  // namespace

void install_sdl_message_box() { set_display_message_box(show_sdl_box); }

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags) {
  MessageBoxRequest request;
  request.text = text != nullptr ? text : "";
  request.title = caption != nullptr ? caption : "Error";
  request.buttons = buttons_of(flags);
  request.icon = icon_of(flags);
  request.default_button = static_cast<int>((flags >> 8) & 0xF);
  request.top_most = (flags & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0;
  return static_cast<int>(show_message_box(request));
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
  const std::string narrow_text = utf8_from_wide(text != nullptr ? text : L"");
  const std::string narrow_caption = caption != nullptr ? utf8_from_wide(caption) : "Error";
  return MessageBoxA(owner, narrow_text.c_str(), narrow_caption.c_str(), flags);
}

}  // namespace nurax::platform
