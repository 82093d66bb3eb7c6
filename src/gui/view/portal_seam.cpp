/*
 * Free functions that build, unpack and start a portal pair, so callers can manage with forward
 * declarations; the renderers handed out are shared with the manager, not copied.
 */
#include "gui/view/portal_seam.h"

#include "core/sub_level_sprites.h"
#include "gui/view/portal_renderers.h"

namespace nurax::ob::gui {

std::shared_ptr<PortalRenderManager> make_portal_manager(GameDesktop* desktop, const core::PortalDescriptor& ends) {
  return std::make_shared<PortalRenderManager>(desktop, ends.first, ends.second);
}

std::vector<std::shared_ptr<BasicRenderer>> portal_end_renderers(const PortalRenderManager& portal) {
  return {portal.first(), portal.second()};
}

void play_portal(PortalRenderManager& portal) { portal.play(); }

}  // namespace nurax::ob::gui
