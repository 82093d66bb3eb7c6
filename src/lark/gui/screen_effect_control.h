// nurax::lark::ScreenEffectControl, the overlay control of an adapter screen:
// it updates and draws the screen's running effect and takes every input
// event while the effect runs.
#pragma once

#include "lark/gui/control.h"

namespace nurax::lark {

class ScreenEffect;

class ScreenEffectControl : public Control {
 public:
  // The effect is not owned; null runs nothing.
  explicit ScreenEffectControl(ScreenEffect* effect = nullptr);
  ~ScreenEffectControl() override;

  ScreenEffect* effect() const { return effect_; }
  void set_effect(ScreenEffect* effect) { effect_ = effect; }

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override;
  events::HandledFlag handle_event(const events::Event& event) override;
  void on_update(float seconds) override;
  void on_draw(Lark::Graphics* g) override;

 private:
  // The effect is set and under way.
  bool effect_running() const;

  ScreenEffect* effect_;
};

}  // namespace nurax::lark
