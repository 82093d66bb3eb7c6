// nurax::lark::ScreenSystem as the application drives it: the per-frame
// step of the screen stack and its reset. A stand-in until the adapter's
// screen system exists: it holds no screens.
#pragma once

#include "platform/win_types.h"

namespace nurax::lark {

class ScreenSystem {
 public:
  ScreenSystem() = default;
  ScreenSystem(const ScreenSystem&) = delete;
  ScreenSystem& operator=(const ScreenSystem&) = delete;
  virtual ~ScreenSystem() = default;

  // Applies the queued screen commands, then updates the shown screens.
  virtual void calculate() {}
  // Drops the stack and the queued commands without telling the screens.
  virtual void reset() {}
  // Lays out every screen of the stack again (the window was made anew).
  virtual void layout_screens() {}
  // Every message that reached the main window's procedure.
  virtual void window_message(platform::UINT, platform::WPARAM, platform::LPARAM) {}
};

}  // namespace nurax::lark
