/*
 * Turns dispatched events into short text and sets up the controls that record it in the fixture's
 * list, which the tests compare. The fixture owns the controls, while parents and the widget
 * manager are given plain pointers, so teardown has an order to keep.
 */
#include "lark/app/screen_system_test_support.h"

#include "framework/widget/widget.h"

namespace nurax::lark::test {

std::string event_name(const events::Event& event) {
  // The first cast that fits names the event, so a class derived from another one listed has to be
  // tested ahead of it.
  if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event)) return "Wheel" + std::to_string(wheel->delta());
  if (const auto* key = dynamic_cast<const KeyEvent*>(&event)) {
    return (dynamic_cast<const KeyPressEvent*>(&event) ? "KeyPress" : "KeyRelease") + std::to_string(key->key_code());
  }
  if (const auto* character = dynamic_cast<const CharEvent*>(&event)) {
    return "Char" + std::to_string(static_cast<int>(character->character()));
  }
  if (const auto* move = dynamic_cast<const PositionEvent*>(&event)) {
    return "Position" + std::to_string(move->movement().x) + "," + std::to_string(move->movement().y);
  }
  if (dynamic_cast<const SelectPressEvent*>(&event)) return "SelectPress";
  if (dynamic_cast<const SelectReleaseEvent*>(&event)) return "SelectRelease";
  if (dynamic_cast<const OpenEventA*>(&event)) return "OpenA";
  if (dynamic_cast<const MiddlePressEvent*>(&event)) return "MiddlePress";
  if (dynamic_cast<const MiddleReleaseEvent*>(&event)) return "MiddleRelease";
  if (dynamic_cast<const ContextPressEvent*>(&event)) return "ContextPress";
  if (dynamic_cast<const ContextReleaseEvent*>(&event)) return "ContextRelease";
  if (dynamic_cast<const ContextOpenEvent*>(&event)) return "ContextOpen";
  return "?";
}

events::HandledFlag LogControl::handle_event(const events::Event& event) {
  const Control* handler = event.handled();
  const auto* by = dynamic_cast<const LogControl*>(handler);
  // Logged first, so the entry stays even when on_event throws. on_event must not destroy this
  // control, since handles is read after it.
  log_.push_back(name + ":" + event_name(event) + (handler ? "<" + (by ? by->name : std::string("?")) : ""));
  if (on_event) on_event(event);
  return handles;
}

ScreenSystemTest::ScreenSystemTest() {
  app.mWidth = 800;
  manager.SetMouseMapping(Lark::Rect(0, 0, 800, 600), Lark::Rect(0, 0, 800, 600));
}

ScreenSystemTest::~ScreenSystemTest() {
  // The screens are reset and the controls destroyed while the log and the widget manager are
  // still alive.
  screens.reset();
  controls.clear();
}

LogControl& ScreenSystemTest::add(const std::string& name, int x, int y, int width, int height, Control* parent) {
  // Held through pointers, so the returned reference stays valid when the vector grows.
  controls.push_back(std::make_unique<LogControl>(name, log));
  LogControl& control = *controls.back();
  control.set_position({x, y});
  control.set_dimensions({width, height});
  if (parent) {
    parent->add_child(&control);
  } else {
    manager.AddWidget(control.widget());
  }
  return control;
}

}  // namespace nurax::lark::test
