/*
 * Runs two effects in sequence: the centre star receives the updates and draws until it finishes,
 * then the burst receives them.
 */
#include "gui/view/explosive_spot_renderer.h"

#include "gui/view/spot_renderer.h"

namespace nurax::ob::gui {

ExplosiveSpotRenderer::ExplosiveSpotRenderer(GameDesktop* desktop, std::shared_ptr<SpotRenderer> centre,
                                             std::list<EffectItem> burst)
    : EffectRenderer(desktop, render_layer::effect),
      centre_(std::move(centre)),
      burst_(desktop, render_layer::effect, std::move(burst)) {}

ExplosiveSpotRenderer::~ExplosiveSpotRenderer() = default;

// An empty burst counts as finished, so the effect then ends together with the centre.
bool ExplosiveSpotRenderer::is_finished() const { return centre_->is_finished() && burst_.is_finished(); }

void ExplosiveSpotRenderer::update(float dt) {
  if (!centre_->is_finished()) {
    centre_->update(dt);
    // Holding the burst back keeps its clock at zero, so its start times count from the end of the
    // centre's flight.
    return;
  }
  if (!placed_) {
    // The burst starts where the centre star's flight ended.
    placed_ = true;
    for (auto& item : burst_.items()) {
      // Items that are not a SpotRenderer, such as nested effects, keep their own position.
      if (auto* star = dynamic_cast<SpotRenderer*>(item.renderer.get())) star->set_centre(centre_->centre());
    }
  }
  burst_.update(dt);
}

void ExplosiveSpotRenderer::draw(Lark::Graphics& graphics) {
  if (!centre_->is_finished()) {
    centre_->draw(graphics);
  } else {
    burst_.draw(graphics);
  }
}

}  // namespace nurax::ob::gui
