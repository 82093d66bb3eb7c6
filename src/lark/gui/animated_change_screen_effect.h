// nurax::lark::AnimatedChangeScreenEffect, the full-window change-screen
// transition: an animation plays forward over the old top screen while the
// change waits, then backwards over the new one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/color.h"
#include "lark/gui/change_screen_effect.h"

namespace nurax::screens {
class ScreenSystem;
}

namespace nurax::lark {

namespace a3d {
class AnimationRender;
}

class Control;

class AnimatedChangeScreenEffect : public ChangeScreenEffect {
 public:
  enum State : std::int32_t { idle = 0, before_change = 1, waiting_for_change = 2, after_change = 3 };

  // The stack must outlive the effect. An empty name, or one without an
  // animation resource, plays nothing and lets each part end at once.
  AnimatedChangeScreenEffect(screens::ScreenSystem& stack, const std::string& animation_name);
  ~AnimatedChangeScreenEffect() override;

  bool can_change() override;
  // Holds the stack until the reverse part has played.
  void on_changes_applied() override;
  void update(float seconds) override;
  void on_screen_closed(BasicScreen& screen) override;

  // Disabling ends a running transition (the stack is unlocked) and takes
  // the overlay off its screen; no state changes while disabled.
  void set_enabled(bool enabled);
  bool enabled() const;
  State state() const;
  bool is_active() const;
  // Whether the queued commands would start a transition now.
  bool needs_change() const;
  // 0..1 through the whole transition.
  float progress() const;

  // Without the forward part the change is let through at once; with
  // restore_after the current value comes back when the transition ends.
  void set_play_before(bool play_before, bool restore_after);
  bool play_before() const;
  void set_color(const Lark::Color& color, bool restore_after);
  // Called when the forward part has ended, before the change is applied.
  void set_before_change_callback(std::function<void()> callback);

  a3d::AnimationRender& render() const;
  // The control that draws the animation over the top screen.
  Control& overlay() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
