/*
 * Passes updates and drawing on to the effect it points at, and claims input while that effect's
 * running flag is set. The effect is not owned, so the pointer must be cleared or replaced before
 * the effect goes.
 */
#include "lark/gui/screen_effect_control.h"

#include "lark/gui/screen_effect.h"

namespace nurax::lark {

ScreenEffectControl::ScreenEffectControl(ScreenEffect* effect) : effect_(effect) {}

ScreenEffectControl::~ScreenEffectControl() = default;

bool ScreenEffectControl::effect_running() const { return effect_ != nullptr && effect_->running(); }

// The screen below must not react while its transition plays.
events::InterestFlag ScreenEffectControl::accepts_event(const events::Event&) { return effect_running(); }

events::HandledFlag ScreenEffectControl::handle_event(const events::Event&) { return effect_running(); }

void ScreenEffectControl::on_update(float seconds) {
  // The running flag is not consulted: a set effect is updated either way.
  if (effect_ != nullptr) effect_->update(seconds);
}

void ScreenEffectControl::on_draw(Lark::Graphics* g) {
  if (effect_ != nullptr) effect_->draw(g);
}

}  // namespace nurax::lark
