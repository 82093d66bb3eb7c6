// nurax::lark::ChangeScreenEffect as the adapter's screen system drives it:
// it may hold the queued screen commands back, hears when they were applied
// and when a screen closes, and is stepped once per frame.
#pragma once

namespace nurax::lark {

class BasicScreen;

class ChangeScreenEffect {
 public:
  ChangeScreenEffect() = default;
  virtual ~ChangeScreenEffect() = default;
  ChangeScreenEffect(const ChangeScreenEffect&) = delete;
  ChangeScreenEffect& operator=(const ChangeScreenEffect&) = delete;

  // Whether the queued screen commands may be applied now.
  virtual bool can_change() = 0;
  virtual void on_changes_applied() = 0;
  virtual void update(float seconds) = 0;
  // Lets go of the effect's own control when it hangs under the closing
  // screen's root control.
  virtual void on_screen_closed(BasicScreen& screen) = 0;
};

}  // namespace nurax::lark
