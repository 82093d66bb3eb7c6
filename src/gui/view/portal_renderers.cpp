/*
 * Each portal end gets one renderer around a single animation spot, configured once from its
 * sprite descriptor and afterwards only advanced, drawn and started. The manager holds the two
 * ends as a pair and passes one play request on to both.
 */
#include "gui/view/portal_renderers.h"

#include "core/sub_level_sprites.h"
#include "lark/gui/skin.h"

namespace nurax::ob::gui {

PortalRenderer::PortalRenderer(GameDesktop* desktop, const core::AnimatedSpriteDescriptor& end)
    : BasicRenderer(desktop, end.level) {
  spot_.set_image(lark::skin()->image(end.id));
  spot_.set_play_time(end.play_time);
  spot_.set_angle(end.angle);
  spot_.set_position_f(end.position);
  spot_.set_additive(true);
}

PortalRenderer::~PortalRenderer() = default;

void PortalRenderer::draw(Lark::Graphics& graphics) { spot_.draw(&graphics); }

// The desktop passes game time, so a paused game holds the animation too.
void PortalRenderer::update(float dt) { spot_.update(dt); }

void PortalRenderer::play() {
  // Without this check, a second piece passing in mid-animation would throw the image back to its
  // first frame.
  if (!spot_.is_playing()) spot_.play();
}

PortalRenderManager::PortalRenderManager(GameDesktop* desktop, const core::AnimatedSpriteDescriptor& first,
                                         const core::AnimatedSpriteDescriptor& second)
    : first_(std::make_shared<PortalRenderer>(desktop, first)),
      second_(std::make_shared<PortalRenderer>(desktop, second)) {}

void PortalRenderManager::play() {
  first_->play();
  second_->play();
}

}  // namespace nurax::ob::gui
