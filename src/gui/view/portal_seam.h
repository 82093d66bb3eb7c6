// The portal renderers as the game desktop uses them: one manager per portal
// pair with a renderer for each end, played when a piece goes through.
#pragma once

#include <memory>
#include <vector>

namespace nurax::ob::core {
struct PortalDescriptor;
}

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;
class PortalRenderManager;

// Raises when an end names no image.
std::shared_ptr<PortalRenderManager> make_portal_manager(GameDesktop* desktop, const core::PortalDescriptor& ends);
// The first end's renderer, then the second end's.
std::vector<std::shared_ptr<BasicRenderer>> portal_end_renderers(const PortalRenderManager& portal);
void play_portal(PortalRenderManager& portal);

}  // namespace nurax::ob::gui
