/*
 * Routes input events to the callbacks in DesktopInputTargets. One function filters events by
 * type; the other dispatches them, taking key presses first and pointer events only while the game
 * is not paused. The returned bool tells the caller whether the event counts as handled, which is
 * separate from whether a callback ran.
 */
#include "gui/view/desktop_input.h"

#include "lark/gui/events/input_events.h"

namespace nurax::ob::gui {

namespace {

// Matches by dynamic_cast, so an event of a class derived from a listed kind matches too.
template <class... Kinds>
bool is_one_of(const lark::events::Event& event) {
  return ((dynamic_cast<const Kinds*>(&event) != nullptr) || ...);
}

bool handle_key(int key_code, const DesktopInputTargets& targets) {
  switch (key_code) {
    case desktop_keys::escape:
      if (!targets.menu) return false;
      targets.menu();
      return true;
    case desktop_keys::space:
      // Runs its callback yet reports the key as unhandled, as F2 and F3 do.
      if (targets.pause) targets.pause();
      return false;
    case desktop_keys::f2:
      if (targets.save_game) targets.save_game();
      return false;
    case desktop_keys::f3:
      if (targets.load_game) targets.load_game();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool desktop_accepts_event(const lark::events::Event& event) {
  return is_one_of<lark::PositionEvent, lark::SelectPressEvent, lark::SelectReleaseEvent, lark::ContextPressEvent,
                   lark::ContextReleaseEvent, lark::WheelEvent, lark::MiddlePressEvent, lark::MiddleReleaseEvent,
                   lark::CharEvent, lark::KeyPressEvent, lark::KeyReleaseEvent>(event);
}

bool handle_desktop_event(const lark::events::Event& event, bool paused, const DesktopInputTargets& targets) {
  // Has to stay ahead of the paused test, or space could not reach the pause callback during a
  // pause.
  if (const auto* key = dynamic_cast<const lark::KeyPressEvent*>(&event)) return handle_key(key->key_code(), targets);
  if (paused) return false;
  if (const auto* move = dynamic_cast<const lark::PositionEvent*>(&event)) {
    // Only x is passed on; the move counts as handled even with no callback bound.
    if (targets.move_platform) targets.move_platform(static_cast<float>(move->position().x));
    return true;
  }
  if (is_one_of<lark::SelectPressEvent>(event)) {
    if (targets.shoot) targets.shoot();
    return true;
  }
  if (is_one_of<lark::ContextPressEvent>(event)) {
    if (targets.swap_platform_ball) targets.swap_platform_ball();
    return true;
  }
  return false;
}

}  // namespace nurax::ob::gui
