// The portal renderers: an animated image at each end of a portal pair that
// stands still until a piece passes through and then plays once.
#pragma once

#include <memory>

#include "gui/view/basic_renderer.h"
#include "lark/gui/animation_spot.h"

namespace nurax::ob::core {
struct AnimatedSpriteDescriptor;
}

namespace nurax::ob::gui {

class PortalRenderer : public BasicRenderer {
 public:
  // On the end's level, its image's top-left corner at the end's position;
  // stopped on the first frame, drawn additively.
  PortalRenderer(GameDesktop* desktop, const core::AnimatedSpriteDescriptor& end);
  ~PortalRenderer() override;

  bool is_finished() const override { return false; }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float dt) override;
  bool visible_while_paused() const override { return false; }

  // From the first frame, unless it is playing already.
  void play();
  const lark::AnimationSpot& spot() const { return spot_; }

 private:
  lark::AnimationSpot spot_;
};

class PortalRenderManager {
 public:
  // Makes the first end's renderer, then the second's.
  PortalRenderManager(GameDesktop* desktop, const core::AnimatedSpriteDescriptor& first,
                      const core::AnimatedSpriteDescriptor& second);

  // Each end that is not playing starts from its first frame.
  void play();

  const std::shared_ptr<PortalRenderer>& first() const { return first_; }
  const std::shared_ptr<PortalRenderer>& second() const { return second_; }

 private:
  std::shared_ptr<PortalRenderer> first_;
  std::shared_ptr<PortalRenderer> second_;
};

}  // namespace nurax::ob::gui
