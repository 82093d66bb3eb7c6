// nurax::lark::ScreenSystem as the application drives it: the per-frame
// step of the screen stack and its reset. A stand-in until the adapter's
// screen system exists: it holds no screens.
#pragma once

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
};

}  // namespace nurax::lark
