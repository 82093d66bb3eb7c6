/*
 * Runs a screen change as a small state machine stepped by update(). can_change() refuses the
 * queued commands while the animation plays forward over the old top screen, then lets them
 * through in waiting_for_change. on_changes_applied() marks the batch as done, and the next step
 * starts the animation backwards over the new top. The stack is locked from the start of the
 * transition until end_transition(), which also puts back temporary settings. After each step the
 * overlay control is attached to whichever screen is on top.
 */
#include "lark/gui/animated_change_screen_effect.h"

#include <algorithm>

#include "a3d/render/animation_render.h"
#include "foundation/log/log.h"
#include "framework/app/lark_app_base.h"
#include "lark/gui/app_access.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/control.h"
#include "lark/gui/player_animation.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {

namespace {

// Falls back to the general screen size when no application object exists.
math::Dimensions2<int> window_size() {
  const Lark::LarkAppBase* app = app_base();
  return app != nullptr ? math::Dimensions2<int>{app->mWidth, app->mHeight} : screen_size();
}

// The share of the play time; a part without length counts as done.
float share(float time, float play_time) { return play_time > 0 ? time / play_time : 1.0f; }

}  // namespace

class AnimatedChangeScreenEffect::Impl {
 public:
  // Draws the animation over the whole window while a transition runs.
  class Overlay : public Control {
   public:
    explicit Overlay(const Impl& effect) : effect_(effect) {}

   protected:
    void on_draw(Lark::Graphics* g) override {
      // Draws in waiting_for_change too, so the old screen stays covered until the reverse part
      // takes over.
      if (effect_.enabled && effect_.state != idle) effect_.render->render(g);
    }

   private:
    const Impl& effect_;
  };

  Impl(screens::ScreenSystem& stack, const std::string& animation_name) : stack(stack), overlay(*this) {
    overlay.set_position({0, 0});
    overlay.set_dimensions(window_size());
    if (!animation_name.empty()) render->set_animation(player_animation(animation_name));
  }

  void before_change_start() {
    default_log.message() << "ChangeScreenEffect::Impl::before_change_effect_start()";
    stack.lock();
    // Still true from the previous transition; left so, the wait would end before the new change
    // had been applied.
    changes_applied = false;
    if (play_before) {
      render->set_time(0);
      state = before_change;
    } else {
      // Without the forward part the wait begins within the same step, so can_change() agrees as
      // soon as this returns.
      before_change_complete();
    }
  }

  void before_change_complete() {
    default_log.message() << "ChangeScreenEffect::Impl::before_change_effect_complete()";
    // The last frame stays on screen while the change is applied.
    state = waiting_for_change;
    if (before_change_callback) before_change_callback();
  }

  void after_change_start() {
    default_log.message() << "ChangeScreenEffect::Impl::after_change_effect_start()";
    state = after_change;
    // The reverse part starts at the animation's end and counts down to zero in step().
    render->set_time(render->play_time());
  }

  void after_change_complete() {
    default_log.message() << "ChangeScreenEffect::Impl::after_change_effect_completed";
    end_transition();
  }

  // Shared by the normal end and by set_enabled(false), so a transition cut short also unlocks the
  // stack and restores the overridden play_before and colour.
  void end_transition() {
    stack.unlock();
    state = idle;
    if (restore_play_before) {
      play_before = saved_play_before;
      restore_play_before = false;
    }
    if (restore_color) {
      render->set_color(saved_color.mRed, saved_color.mGreen, saved_color.mBlue, saved_color.mAlpha);
      restore_color = false;
    }
  }

  void step(float seconds) {
    switch (state) {
      case idle:
        // An empty stack starts nothing, since there is no old screen to play over.
        if (stack.top_changes() && !stack.empty()) before_change_start();
        break;
      case before_change:
        render->update(seconds);
        if (render->is_finished()) before_change_complete();
        break;
      case waiting_for_change:
        if (changes_applied) after_change_start();
        break;
      case after_change: {
        // Clamped at zero: with a play time of 0.5 and steps of 0.2 the time goes 0.5, 0.3, 0.1,
        // 0, and the third step ends the transition. An animation without length ends on its first
        // step.
        const float time = std::max(render->time() - seconds, 0.0f);
        render->set_time(time);
        if (time <= 0) after_change_complete();
        break;
      }
    }
  }

  // Over the top screen from the window's origin while a transition runs,
  // front-most among the root's children; off every screen otherwise.
  void place_overlay() {
    // Looked up afresh on every call because the top screen changes in mid-transition, and the
    // overlay has to move from the old one to the new.
    const std::shared_ptr<screens::Screen> top = stack.top();
    auto* screen = dynamic_cast<BasicScreen*>(top.get());
    if (enabled && state != idle && screen != nullptr && screen->has_control()) {
      Control& root = screen->control();
      root.add_child(&overlay);
      const math::Point2<int> origin = root.position();
      // A child's position is relative to its parent, so the root's origin is taken back: a root
      // at (40, 30) puts the overlay at (-40, -30), the window's own corner.
      overlay.set_position({-origin.x, -origin.y});
    } else if (overlay.parent() != nullptr) {
      overlay.detach();
    }
  }

  screens::ScreenSystem& stack;
  State state = idle;
  bool changes_applied = false;
  std::unique_ptr<a3d::AnimationRender> render = std::make_unique<a3d::AnimationRender>();
  bool enabled = true;
  bool play_before = true;
  bool saved_play_before = true;
  bool restore_play_before = false;
  Lark::Color saved_color;
  bool restore_color = false;
  std::function<void()> before_change_callback;
  // Declared last and so destroyed first, while the state and the animation its drawing reads
  // still exist.
  Overlay overlay;
};

AnimatedChangeScreenEffect::AnimatedChangeScreenEffect(screens::ScreenSystem& stack, const std::string& animation_name)
    : impl_(std::make_unique<Impl>(stack, animation_name)) {}

AnimatedChangeScreenEffect::~AnimatedChangeScreenEffect() = default;

bool AnimatedChangeScreenEffect::can_change() {
  if (!impl_->enabled) return true;
  // In mid-transition the answer depends on the state alone: yes while waiting for the change, no
  // during either playing part.
  if (impl_->state != idle) return impl_->state == waiting_for_change;
  const screens::ScreenSystem& stack = impl_->stack;
  if (stack.empty() || !stack.top_changes()) return true;
  // Closing the last screen needs no transition.
  return stack.stack_after_commands().empty();
}

void AnimatedChangeScreenEffect::on_changes_applied() {
  // A batch let through without a transition, while idle or disabled, must not lock the stack, as
  // no reverse part would follow to unlock it.
  if (!impl_->enabled || impl_->state != waiting_for_change) return;
  // The refresh after the batch would focus the new top; the stack stays
  // held until the reverse part has played.
  impl_->stack.lock();
  impl_->changes_applied = true;
}

void AnimatedChangeScreenEffect::update(float seconds) {
  if (impl_->enabled) impl_->step(seconds);
  // Runs even when disabled, which then takes the overlay off its screen.
  impl_->place_overlay();
}

void AnimatedChangeScreenEffect::on_screen_closed(BasicScreen& screen) {
  // The overlay belongs to the effect and outlives the screen, so it must leave the closing
  // screen's control.
  if (screen.has_control() && impl_->overlay.parent() == &screen.control()) impl_->overlay.detach();
}

void AnimatedChangeScreenEffect::set_enabled(bool enabled) {
  impl_->enabled = enabled;
  if (enabled) return;
  // A transition cut short would leave the stack locked and the new top
  // without the focus for good.
  if (impl_->state != idle) impl_->end_transition();
  impl_->place_overlay();
}

bool AnimatedChangeScreenEffect::enabled() const { return impl_->enabled; }
AnimatedChangeScreenEffect::State AnimatedChangeScreenEffect::state() const { return impl_->state; }
bool AnimatedChangeScreenEffect::is_active() const { return impl_->state != idle; }

bool AnimatedChangeScreenEffect::needs_change() const {
  // The same condition on which step() leaves idle, asked without starting anything.
  return impl_->enabled && impl_->state == idle && !impl_->stack.empty() && impl_->stack.top_changes();
}

float AnimatedChangeScreenEffect::progress() const {
  const a3d::AnimationRender& render = *impl_->render;
  switch (impl_->state) {
    case idle:
      return 0;
    case before_change:
      return share(render.time(), render.play_time());
    case waiting_for_change:
      return 1;
    case after_change:
      // Time runs down here, so the fraction is turned round: with a play time of 2 and 1.5 left
      // the result is 0.25. The value thus climbs from 0 to 1 in the forward part and again in the
      // reverse part.
      return render.play_time() > 0 ? 1 - render.time() / render.play_time() : 1;
  }
  return 0;
}

void AnimatedChangeScreenEffect::set_play_before(bool play_before, bool restore_after) {
  // Repeating the current value must not touch the saved one: after set_play_before(false, true),
  // a second such call would otherwise save false and lose the original true.
  if (play_before == impl_->play_before) return;
  impl_->saved_play_before = impl_->play_before;
  impl_->restore_play_before = restore_after;
  impl_->play_before = play_before;
}

bool AnimatedChangeScreenEffect::play_before() const { return impl_->play_before; }

void AnimatedChangeScreenEffect::set_color(const Lark::Color& color, bool restore_after) {
  // Read before the new colour is set, as end_transition() needs the old one. Passing false for
  // restore_after also cancels a restore still pending.
  impl_->saved_color = impl_->render->color();
  impl_->restore_color = restore_after;
  impl_->render->set_color(color.mRed, color.mGreen, color.mBlue, color.mAlpha);
}

void AnimatedChangeScreenEffect::set_before_change_callback(std::function<void()> callback) {
  impl_->before_change_callback = std::move(callback);
}

a3d::AnimationRender& AnimatedChangeScreenEffect::render() const { return *impl_->render; }
Control& AnimatedChangeScreenEffect::overlay() const { return impl_->overlay; }

}  // namespace nurax::lark
