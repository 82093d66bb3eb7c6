// How the game desktop turns input events into player commands and key
// actions; the desktop binds the targets to its Game and callbacks.
#pragma once

#include <functional>

#include "lark/gui/events/event.h"

namespace nurax::ob::gui {

// Key codes the desktop answers.
namespace desktop_keys {
inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int f2 = 113;
inline constexpr int f3 = 114;
}  // namespace desktop_keys

struct DesktopInputTargets {
  std::function<void(float)> move_platform;
  std::function<void()> shoot;
  std::function<void()> swap_platform_ball;
  // May be empty: Escape is then not handled, space does nothing.
  std::function<void()> menu;
  std::function<void()> pause;
  std::function<void()> save_game;
  std::function<void()> load_game;
};

// Pointer moves, select presses, context presses, wheel, middle button,
// characters and key presses and releases.
bool desktop_accepts_event(const lark::events::Event& event);

// Keys work paused or not (only Escape with a menu callback counts as
// handled); the pointer commands only while not paused.
bool handle_desktop_event(const lark::events::Event& event, bool paused, const DesktopInputTargets& targets);

}  // namespace nurax::ob::gui
