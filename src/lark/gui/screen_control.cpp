#include "lark/gui/screen_control.h"

#include "lark/gui/screens/screen.h"

namespace nurax::lark {

ScreenControl::ScreenControl(const std::string& skin_path, screens::Screen* screen)
    : Control(skin_path, lang_property_manager_id), screen_(screen) {}

ScreenControl::~ScreenControl() = default;

events::InterestFlag ScreenControl::accepts_event(const events::Event&) { return true; }

events::HandledFlag ScreenControl::handle_event(const events::Event&) {
  if (!screen_ || !screen_->is_focused()) return false;
  return screen_->is_modal() || screen_->is_top();
}

}  // namespace nurax::lark
