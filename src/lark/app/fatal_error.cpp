#include "lark/app/fatal_error.h"

#include "foundation/crash/error_box.h"
#include "foundation/log/log.h"

namespace nurax::lark {

void show_fatal_error(const std::string& title, const std::string& text, platform::HWND window) {
  default_error_log.message() << title << ": " << text;
  if (window != nullptr) platform::ShowWindow(window, platform::SW_HIDE);
  // The error box adds the log's last lines, so that a screenshot of it
  // carries what led there; it reports its own failure.
  static_cast<void>(report_error(text.c_str(), title.c_str(), error_box_ok, nullptr, nullptr));
}

}  // namespace nurax::lark
