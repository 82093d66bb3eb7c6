// What a player takes from stage to stage (lives, coins, score, lit letters) and
// its stored form in profiles.
#pragma once

#include <cstdint>
#include <vector>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

// What a player carries from one stage of a campaign to the next.
struct GameStats {
  std::int32_t lives = 0;
  std::int32_t coins = 0;
  std::int32_t score = 0;
  // The lit letters of the bonus words, word by word in letter order, as
  // UTF-8 text: an ASCII letter is one byte, as it always was.
  std::vector<std::uint8_t> letters;
};

// The stored form, as profiles keep it: uint8 version 0, int32 lives, coins
// and score, then the lit letters (u32 count of bytes, then the bytes).
io::OStream& write_game_stats(io::OStream& out, const GameStats& stats);
// The version is read and not checked; the count word 0xFFFFFFFE means that
// the real count follows. Stops with the stream's failure.
io::IStream& read_game_stats(io::IStream& in, GameStats& stats);

}  // namespace nurax::ob::logic
