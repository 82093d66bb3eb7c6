#include "lark/property_wnd.h"

namespace nurax::lark {

PropertyWnd& PropertyWnd::instance() {
  static PropertyWnd bridge;
  return bridge;
}

// No window is ever attached here (is_available), so there is nobody to tell.
void PropertyWnd::add_manager(LarkPropertyManager&) {}

void PropertyWnd::remove_manager(LarkPropertyManager&) {}

void PropertyWnd::open() {
  if (is_available()) open_ = true;
}

void PropertyWnd::close() { open_ = false; }

}  // namespace nurax::lark
