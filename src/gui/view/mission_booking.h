// Booking the end of a sub-level in the current player's campaign state:
// the result, the records, the next stage with the state carried into it, or
// the reset after a failure; then the profiles are saved and the player's
// autosave, which held the sub-level that ended, is deleted.
#pragma once

#include <cstdint>

#include "core/stage.h"
#include "logic/game/game_stats.h"

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::gui {

// The Mission's end states the desktop books.
enum class MissionEnd : std::int32_t { complete = 1, failed = 2 };

struct MissionOutcome {
  MissionEnd end = MissionEnd::complete;
  std::int32_t score = 0;
  std::int32_t coins = 0;
  // What a completed campaign stage carries into the next one.
  logic::GameStats stats;
  // Level and sub-level counted from 1.
  core::Stage display_stage;
};

// Books the outcome for the session's current player; raises when the
// campaign stage names no existing level or sub-level, or without a player.
void book_mission_result(core::Session& session, const MissionOutcome& outcome);

}  // namespace nurax::ob::gui
