// Bonus words: lighting letters, completion and the word's stored form.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "body_stream.h"
#include "game_fixture.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_word.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

std::vector<bool> lit(const BonusWord& word) {
  std::vector<bool> flags;
  for (const BonusWord::Letter& entry : word.letters()) flags.push_back(entry.active);
  return flags;
}

std::vector<std::int32_t> lit_indices(const GameFixture& f) {
  std::vector<std::int32_t> indices;
  for (const auto& letter : f.payloads<GameActionLetterActivate>(GameAction::LetterActivate)) {
    indices.push_back(letter->index);
  }
  return indices;
}

TEST(BonusWord, LastLetterCompletesTheWordWhichPaysAndGoesDark) {
  GameFixture f;
  f.start();
  const std::int32_t lives = f.game().lives();
  BonusWordLife life(&f.game(), "OB");
  BonusWordBonus bonus(&f.game(), "OB");
  for (BonusWord* word : std::initializer_list<BonusWord*>{&life, &bonus}) {
    EXPECT_TRUE(word->activate_letter('O'));
    f.clear_actions();
    EXPECT_TRUE(word->activate_letter('B'));
    EXPECT_EQ(f.action_types(), (std::vector<std::int32_t>{GameAction::LetterActivate, GameAction::BonusWordComplete}));
    EXPECT_EQ(lit_indices(f), std::vector<std::int32_t>{1});
    EXPECT_EQ(lit(*word), (std::vector<bool>{false, false}));
  }
  EXPECT_EQ(f.game().lives(), lives + 1);
  EXPECT_EQ(f.game().score(), 5000);
}

TEST(BonusWord, RepeatedLetterLightsItsLastOccurrence) {
  GameFixture f;
  f.start();
  BonusWordLife word(&f.game(), "ABA");
  EXPECT_TRUE(word.activate_letter('A'));
  EXPECT_TRUE(word.activate_letter('A'));
  EXPECT_FALSE(word.activate_letter('Z'));
  EXPECT_EQ(lit_indices(f), (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(lit(word), (std::vector<bool>{false, false, true}));
}

TEST(BonusWord, ManagerBuildsTheSkinsWordAndTheGameCarriesItsLitLetters) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "OSTREL"}});
  GameFixture f;
  f.start();
  f.game().bonus_manager().activate_letter('L');
  f.game().bonus_manager().activate_letter('S');
  f.game().bonus_manager().activate_letter('Q');
  EXPECT_EQ(lit_indices(f), (std::vector<std::int32_t>{5, 1}));
  const GameStats stats = f.game().game_stats();
  EXPECT_EQ(stats.letters, (std::vector<std::uint8_t>{'S', 'L'}));

  GameFixture next;
  next.start();
  next.game().set_game_stats(stats);
  EXPECT_EQ(next.game().bonus_manager().active_letters(), (std::vector<char>{'S', 'L'}));
}

TEST(BonusWord, BodyIsAVersionAndThreeBytesPerLetter) {
  GameFixture f;
  BonusWordBonus word(&f.game(), "OSTRE");
  const std::string dark = test::save_body(word);
  EXPECT_EQ(dark.size(), 1u + 4u + 15u);
  f.start();
  word.activate_letter('T');
  const std::string bytes = test::save_body(word);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\0\5\0\0\0\0O\0", 8));
  EXPECT_EQ(bytes.substr(11, 3), std::string("\0T\1", 3));
  test::expect_round_trip<BonusWordBonus>(bytes);

  BonusWordLife read;
  EXPECT_EQ(test::load_body(read, bytes), 0);
  EXPECT_EQ(read.game(), nullptr);
  EXPECT_EQ(read.letters(), word.letters());
  // A count word 0xFFFFFFFE means that the real count follows.
  EXPECT_EQ(test::load_body(read, std::string("\0\xFE\xFF\xFF\xFF\1\0\0\0\0A\0", 12)), 0);
  EXPECT_EQ(read.letters(), (std::vector<BonusWord::Letter>{{'A', false}}));
}

}  // namespace
}  // namespace nurax::ob::logic
