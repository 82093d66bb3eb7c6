/*
 * Writes a GameStats record to a stream and reads it back in the same field order, so a change to
 * one function needs its match in the other.
 */
#include "logic/game/game_stats.h"

#include "foundation/stream/stream.h"
#include "logic/counted_io.h"

namespace nurax::ob::logic {

io::OStream& write_game_stats(io::OStream& out, const GameStats& stats) {
  io::write_byte(out, std::uint8_t{0});
  out.write_int32(stats.lives);
  out.write_int32(stats.coins);
  out.write_int32(stats.score);
  write_count(out, stats.letters.size());
  if (!stats.letters.empty()) out.write_guarded(stats.letters.data(), stats.letters.size());
  return out;
}

io::IStream& read_game_stats(io::IStream& in, GameStats& stats) {
  stats.letters.clear();
  std::uint8_t version = 0;
  io::read_byte(in, version);
  in.read_int32(stats.lives);
  in.read_int32(stats.coins);
  in.read_int32(stats.score);
  std::uint32_t count = 0;
  // If the count can't be read, the letters stay empty from the clear() above.
  if (read_count(in, count)) in.read_elements(stats.letters, count);
  return in;
}

}  // namespace nurax::ob::logic
