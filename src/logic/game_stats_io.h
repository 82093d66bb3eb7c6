// The stored form of the carried game state, as profiles keep it.
#pragma once

#include "foundation/stream.h"
#include "logic/game_stats.h"

namespace nurax::ob::logic {

// uint8 version 0, int32 lives, coins and score, then the letter flags (u32
// count, one byte each).
io::OStream& write_game_stats(io::OStream& out, const GameStats& stats);
// The version is read and not checked; the count word 0xFFFFFFFE means that
// the real count follows. Stops with the stream's failure.
io::IStream& read_game_stats(io::IStream& in, GameStats& stats);

}  // namespace nurax::ob::logic
