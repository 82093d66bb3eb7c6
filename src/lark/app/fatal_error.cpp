#include "lark/app/fatal_error.h"

#include "foundation/log/log.h"
#include "platform/window/message_box_sdl.h"

namespace nurax::lark {

void show_fatal_error(const std::string& title, const std::string& text, platform::HWND window) {
  default_error_log.message() << title << ": " << text;
  if (window != nullptr) platform::ShowWindow(window, platform::SW_HIDE);
  static_cast<void>(
      platform::MessageBoxA(nullptr, text.c_str(), title.c_str(), platform::MB_OK | platform::MB_ICONERROR));
}

}  // namespace nurax::lark
