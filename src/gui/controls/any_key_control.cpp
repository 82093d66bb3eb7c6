/*
 * Turns select presses and the space key into calls of one stored callback. The acceptance test
 * lets in key events of every kind, and the handler then narrows them down to a press of space.
 */
#include "gui/controls/any_key_control.h"

#include <utility>

#include "lark/gui/events/input_events.h"

namespace nurax::ob::gui {

namespace {
constexpr int space_key = 32;
}

DummyAnyKeyScreenControl::DummyAnyKeyScreenControl(lark::Control* parent) {
  if (parent != nullptr) parent->add_child(this);
}

DummyAnyKeyScreenControl::~DummyAnyKeyScreenControl() { callback_ = nullptr; }

void DummyAnyKeyScreenControl::set_callback(Callback callback) { callback_ = std::move(callback); }

lark::events::InterestFlag DummyAnyKeyScreenControl::accepts_event(const lark::events::Event& event) {
  return dynamic_cast<const lark::SelectPressEvent*>(&event) != nullptr ||
         dynamic_cast<const lark::KeyEvent*>(&event) != nullptr;
}

lark::events::HandledFlag DummyAnyKeyScreenControl::handle_event(const lark::events::Event& event) {
  // Stays null for a key event that is not a press, so the key code is read only after the null
  // test.
  const auto* key = dynamic_cast<const lark::KeyPressEvent*>(&event);
  const bool fires = dynamic_cast<const lark::SelectPressEvent*>(&event) != nullptr ||
                     (key != nullptr && key->key_code() == space_key);
  if (!fires) return false;
  // With no callback set, the press still counts as handled.
  if (callback_) callback_();
  return true;
}

}  // namespace nurax::ob::gui
