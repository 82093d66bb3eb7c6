/*
 * Pins the bytes write_game_stats produces and checks that read_game_stats takes them back, also
 * with the longer form of the count.
 */
#include "logic/game/game_stats.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/stream/stream.h"

namespace nurax::ob::logic {
namespace {

std::string write(const GameStats& stats) {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  write_game_stats(out, stats);
  return buffer.str();
}

TEST(GameStats, LayoutAndRoundTrip) {
  // Thirteen bytes precede the four-byte letter count, giving 17; three letters below make it 20.
  EXPECT_EQ(write(GameStats{}), std::string(17, '\0'));

  const GameStats stats{3, -2, 1500, {'B', 'O', 'N'}};
  const std::string bytes = write(stats);
  ASSERT_EQ(bytes.size(), 20u);
  std::stringbuf buffer(bytes);
  io::IStream in(&buffer);
  // Old values in every field show up if left unread, and the five letters must be replaced, not
  // extended.
  GameStats read{9, 9, 9, {7, 7, 7, 7, 7}};
  read_game_stats(in, read);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(read.lives, 3);
  EXPECT_EQ(read.coins, -2);
  EXPECT_EQ(read.score, 1500);
  EXPECT_EQ(read.letters, stats.letters);
}

TEST(GameStats, ALongCountMarkTakesTheNextWord) {
  std::string bytes = write(GameStats{1, 2, 3, {}}).substr(0, 13);
  // 0xFFFFFFFE marks the long form; the next word, low byte first, is the count 2.
  bytes += std::string("\xFE\xFF\xFF\xFF\x02\x00\x00\x00LF", 10);
  std::stringbuf buffer(bytes);
  io::IStream in(&buffer);
  GameStats read;
  read_game_stats(in, read);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(read.letters, (std::vector<std::uint8_t>{'L', 'F'}));
}

}  // namespace
}  // namespace nurax::ob::logic
