// nurax::ob::gui::ExplosiveSpotRenderer: a star that flies first and, where
// its animation ends, bursts into further stars.
#pragma once

#include <list>
#include <memory>

#include "gui/view/effect_renderer_simple.h"

namespace nurax::ob::gui {

class SpotRenderer;

class ExplosiveSpotRenderer : public EffectRenderer {
 public:
  // centre must not be null, as it is dereferenced unchecked.
  ExplosiveSpotRenderer(GameDesktop* desktop, std::shared_ptr<SpotRenderer> centre, std::list<EffectItem> burst);
  ~ExplosiveSpotRenderer() override;

  bool is_finished() const override;
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float dt) override;
  bool visible_while_paused() const override { return false; }

  const SpotRenderer& centre() const { return *centre_; }
  const EffectRendererSimple& burst() const { return burst_; }

 private:
  // Kept after its flight, because its finished state and last position are still read.
  std::shared_ptr<SpotRenderer> centre_;
  // Set when the burst's stars have been moved to the centre's end point, so later updates do not
  // move them back there.
  bool placed_ = false;
  // Owned by value and driven only through this object's update and draw.
  EffectRendererSimple burst_;
};

}  // namespace nurax::ob::gui
