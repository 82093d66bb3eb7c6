#include "logic/game/game_action.h"

namespace nurax::ob::logic {

// Out of line so that the payloads' type information lives in one place.
GameActionData::~GameActionData() = default;

}  // namespace nurax::ob::logic
