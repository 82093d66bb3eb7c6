/*
 * Turns framework callbacks into calls on the owning control. Update and Draw let a running effect
 * act first and ask it whether the control's own part follows. The mouse methods run the
 * framework's handling before the control's hook. Activated and Deactivated pass on only changes
 * of the activated flag, which draw_to and deactivate_if_active in Control also set.
 */
#include "lark/gui/control_impl.h"

#include "a3d/render/animation_render.h"
#include "foundation/profile/profile.h"
#include "framework/app/lark_app_base.h"
#include "framework/widget/widget_manager.h"

namespace nurax::lark {

namespace {

constexpr int left_button = 0;
constexpr int right_button = 1;

}  // namespace

Control_Impl_::Control_Impl_(Control& owner, std::string skin_path, std::string property_manager_id)
    : owner(&owner), skin_path(std::move(skin_path)), property_manager_id(std::move(property_manager_id)) {}

Control_Impl_::~Control_Impl_() = default;

float Control_Impl_::frame_seconds() const {
  if (mWidgetManager == nullptr || mWidgetManager->mApp == nullptr) return 0;
  return static_cast<float>(mWidgetManager->mApp->mUpdateTime) / 1000.0f;
}

void Control_Impl_::Update() {
  const ProfileScope scope("Control_Impl_::Update()");
  const float seconds = frame_seconds();
  if (owner->effect_running()) {
    effect->update(seconds);
    if (effect->is_finished()) {
      // hiding must be read before the flags are cleared. A hide through an effect makes the
      // widget invisible here, not in set_visible.
      if (effect->hiding) SetVisible(false);
      effect->showing = false;
      effect->hiding = false;
    }
    // Leaving here also skips the widget's own Update, and this applies as well to the frame in
    // which the effect has just finished.
    if (!effect->updates_control()) return;
  }
  Lark::Widget::Update();
  if (!mDisabled) owner->on_update(seconds);
}

void Control_Impl_::Draw(Lark::Graphics* g) {
  const ProfileScope scope("Control_Impl_::Draw()");
  if (owner->effect_running()) {
    effect->draw(g);
    if (!effect->draws_control()) return;
  }
  if (owner->transition_running()) {
    // The nearest ancestor in transition decides whether this one is drawn.
    for (const Control* up = parent; up; up = up->parent()) {
      if (up->effect_running()) {
        if (!up->effect()->draws_control()) return;
        break;
      }
    }
  }
  owner->on_draw(g);
}

void Control_Impl_::MouseEnter() {
  Lark::Widget::MouseEnter();
  owner->on_mouse_enter();
}

void Control_Impl_::MouseLeave() {
  Lark::Widget::MouseLeave();
  owner->on_mouse_leave();
}

void Control_Impl_::MouseMove(int x, int y) {
  Lark::Widget::MouseMove(x, y);
  owner->on_mouse_move(x, y);
}

void Control_Impl_::MouseDown(int x, int y, int button, int clickCount) {
  Lark::Widget::MouseDown(x, y, button, clickCount);
  // A press with a count of 2 reaches only the double-click hook, without on_left_down, and
  // MouseUp passes on no release with that count.
  if (button == left_button && clickCount == 1) {
    owner->on_left_down(x, y);
  } else if (button == left_button && clickCount == 2) {
    owner->on_left_double_click(x, y);
  } else if (button == right_button && clickCount == 1) {
    owner->on_right_down(x, y);
  } else if (button == right_button && clickCount == 2) {
    owner->on_right_double_click(x, y);
  }
}

void Control_Impl_::MouseUp(int x, int y, int button, int clickCount) {
  Lark::Widget::MouseUp(x, y, button, clickCount);
  if (clickCount != 1) return;
  if (button == left_button) {
    owner->on_left_up(x, y);
  } else if (button == right_button) {
    owner->on_right_up(x, y);
  }
}

void Control_Impl_::Activated() {
  if (activated) return;
  // Set before the call, because owner->activate activates the widget tree and may come back here.
  activated = true;
  owner->activate();
}

void Control_Impl_::Deactivated() {
  if (!activated) return;
  activated = false;
  owner->deactivate();
}

}  // namespace nurax::lark
