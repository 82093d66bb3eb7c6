#include "lark/gui/screen_control.h"

#include "lark/gui/app_access.h"
#include "lark/gui/control_impl.h"
#include "lark/gui/screens/screen.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {

ScreenControl::ScreenControl(const std::string& skin_path, screens::Screen* screen)
    : Control(skin_path, lang_property_manager_id), screen_(screen) {}

ScreenControl::~ScreenControl() = default;

void ScreenControl::set_modal(bool modal) {
  modal_ = modal;
  if (modal) set_position(centred_on_screen(dimensions()));
}

void ScreenControl::set_skin_path(const std::string& skin_path) {
  // The path lives in the control's widget record.
  static_cast<Control_Impl_*>(widget())->skin_path = skin_path;
  bind_properties();
}

events::InterestFlag ScreenControl::accepts_event(const events::Event&) { return true; }

events::HandledFlag ScreenControl::handle_event(const events::Event&) {
  if (!screen_ || !screen_->is_focused()) return false;
  return screen_->is_modal() || screen_->is_top();
}

math::Point2<int> centred_on_screen(const math::Dimensions2<int>& size) {
  const math::Dimensions2<int> screen = screen_size();
  const math::Point2<int> offset = screen_offset();
  return {screen.width / 2 - size.width / 2 - offset.x, screen.height / 2 - size.height / 2 - offset.y};
}

}  // namespace nurax::lark
