/*
 * Plays a list of effects on one shared clock: update adds dt to the elapsed time, advances the
 * items whose start time has been reached and erases those that finish, and draw shows the started
 * ones still listed.
 */
#include "gui/view/effect_renderer_simple.h"

namespace nurax::ob::gui {

EffectRendererSimple::EffectRendererSimple(GameDesktop* desktop, std::int32_t layer, std::list<EffectItem> items)
    : EffectRenderer(desktop, layer), items_(std::move(items)) {}

EffectRendererSimple::~EffectRendererSimple() = default;

void EffectRendererSimple::update(float dt) {
  elapsed_ += dt;
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->start_time > elapsed_) {
      ++it;
      continue;
    }
    it->renderer->update(dt);
    if (it->renderer->is_finished()) {
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

void EffectRendererSimple::draw(Lark::Graphics& graphics) {
  for (const auto& item : items_) {
    if (item.start_time <= elapsed_) item.renderer->draw(graphics);
  }
}

}  // namespace nurax::ob::gui
