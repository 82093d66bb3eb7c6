// What the medal renderers take from Parts of the game view that come later:
// the star trail of a flying medal and the trophy room's medal description.
// The trail is built with the star effects (star_effects.cpp); until the
// trophy room's text exists the description is empty.
#pragma once

#include <memory>
#include <string>

#include "foundation/point2.h"

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::logic {
struct MedalId;
}

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;

// The stars a flying medal leaves at its position, moving with it.
std::shared_ptr<BasicRenderer> create_medal_effect(GameDesktop* desktop, math::Point2<float> position,
                                                   math::Point2<float> velocity);

// The trophy room's description of the medal for its tooltip (in_game: the
// form shown on the playfield); empty while there is no trophy room text.
std::wstring medal_description(core::Session* session, const logic::MedalId& medal, bool in_game);

}  // namespace nurax::ob::gui
