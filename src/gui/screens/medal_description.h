// The trophy room's description of a medal with the player's own figures:
// the text of its trophy-room cell's tooltip and of a standing medal's in
// the game's medal row.
#pragma once

#include <string>

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::logic {
struct MedalId;
}

namespace nurax::ob::gui {

// The skin text "menu/trophy-room/medals/<name><grade>/@exist" when earned,
// else ".../@not_exist", with the placeholders of its kind filled from the
// session's current player and best results. Without a session or player
// the placeholders stay as written, except the place's name, which is empty.
std::wstring medal_description(core::Session* session, const logic::MedalId& medal, bool earned);

}  // namespace nurax::ob::gui
