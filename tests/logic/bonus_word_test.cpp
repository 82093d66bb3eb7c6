// Bonus words: lighting letters, completion and the word's stored form.
#include <algorithm>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "body_stream.h"
#include "game_fixture.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"
#include "logic/bonus/bonus_word.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// Copies the flags in word order, so a comparison also shows which place is lit: {false, false,
// true} means the last of three letters.
std::vector<bool> lit(const BonusWord& word) {
  std::vector<bool> flags;
  for (const BonusWord::Letter& entry : word.letters()) flags.push_back(entry.active);
  return flags;
}

// Indices come in the order the game reported them, and they pile up until clear_actions. A letter
// lit twice is listed twice.
std::vector<std::int32_t> lit_indices(const GameFixture& f) {
  std::vector<std::int32_t> indices;
  for (const auto& letter : f.payloads<GameActionLetterActivate>(GameAction::LetterActivate)) {
    indices.push_back(letter->index);
  }
  return indices;
}

// A letter bonus drawn by the manager and released right over the launcher,
// which catches it in the next step.
void catch_a_letter(GameFixture& f) {
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{BonusType::letter, 1.0f}});
  // The launcher's rectangle is 150 by 40 around (400, 540).
  bonuses.spawn_bonus({475.0f, 520.0f});
  // The release point is the top right corner of that rectangle: 400 + 150 / 2 = 475 and 540 - 40
  // / 2 = 520. Callers count on one call lighting one more letter, so the catch has to happen
  // within this single step.
  f.step();
}

std::vector<bool> lit_of_first_word(Game& game) { return lit(*game.bonus_manager().words().at(0)); }

std::ptrdiff_t lit_count(const std::vector<bool>& flags) { return std::count(flags.begin(), flags.end(), true); }

TEST(BonusWord, ACyrillicWordLightsLetterByLetterAndCompletes) {
  // Declared before the fixture, so it is destroyed after it and the text stays in place for the
  // game's whole life. The word takes ten bytes in UTF-8 but has five letters, and the flags count
  // letters. All five differ, so no index can come up twice by repetition.
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "ЖИЗНЬ"}});
  GameFixture f;
  f.start();
  const std::int32_t lives = f.game().lives();
  EXPECT_EQ(lit_of_first_word(f.game()), std::vector<bool>(5, false));
  for (int i = 0; i < 4; ++i) catch_a_letter(f);
  std::vector<std::int32_t> indices = lit_indices(f);
  EXPECT_EQ(indices.size(), 4u);
  EXPECT_EQ(lit_count(lit_of_first_word(f.game())), 4);
  EXPECT_EQ(f.count(GameAction::BonusWordComplete), 0u);

  // Each catch lit another letter; the last one completes the word.
  catch_a_letter(f);
  indices = lit_indices(f);
  // The draw decides the order in which letters light up, so the indices are sorted before the
  // comparison. The actions were not cleared, so the first four catches are still among them.
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(f.count(GameAction::BonusWordComplete), 1u);
  EXPECT_EQ(f.game().lives(), lives + 1);
  EXPECT_EQ(lit_of_first_word(f.game()), std::vector<bool>(5, false));
}

TEST(BonusWord, AHalfLitCyrillicWordComesBackFromASavedGame) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "ЖИЗНЬ"}});
  GameFixture original;
  original.start();
  catch_a_letter(original);
  catch_a_letter(original);
  const std::string saved = original.save();

  GameFixture restored(saved, {});
  ASSERT_EQ(restored.load_state(), 0);
  // Saving the restored game again must give the same bytes, which would show state that the load
  // dropped or changed.
  EXPECT_EQ(restored.save(), saved);
  const auto& word = *restored.game().bonus_manager().words().at(0);
  EXPECT_EQ(word.letters(), original.game().bonus_manager().words().at(0)->letters());
  EXPECT_EQ(lit_count(lit(word)), 2);
  // Two of five letters came lit from the save, so three catches complete the word exactly if the
  // restored manager keeps drawing dark letters.
  for (int i = 0; i < 3; ++i) catch_a_letter(restored);
  EXPECT_EQ(restored.count(GameAction::BonusWordComplete), 1u);
}

TEST(BonusWord, LastLetterCompletesTheWordWhichPaysAndGoesDark) {
  GameFixture f;
  f.start();
  const std::int32_t lives = f.game().lives();
  BonusWordLife life(&f.game(), "OB");
  BonusWordBonus bonus(&f.game(), "OB");
  for (BonusWord* word : std::initializer_list<BonusWord*>{&life, &bonus}) {
    EXPECT_TRUE(word->activate_letter(L'O'));
    // Drops the report of the first letter, so the list below holds what the last letter alone
    // causes: its own activation at index 1, then the completion, in that order.
    f.clear_actions();
    EXPECT_TRUE(word->activate_letter(L'B'));
    EXPECT_EQ(f.action_types(), (std::vector<std::int32_t>{GameAction::LetterActivate, GameAction::BonusWordComplete}));
    EXPECT_EQ(lit_indices(f), std::vector<std::int32_t>{1});
    EXPECT_EQ(lit(*word), (std::vector<bool>{false, false}));
  }
  // Both words ran in the same game, so these are the totals of the two completions: one life and
  // 5000 points.
  EXPECT_EQ(f.game().lives(), lives + 1);
  EXPECT_EQ(f.game().score(), 5000);
}

TEST(BonusWord, RepeatedLetterLightsItsLastOccurrence) {
  GameFixture f;
  f.start();
  BonusWordLife word(&f.game(), "ABA");
  // A stands at 0 and 2, and both calls report 2. Lighting a letter that is already lit still
  // returns true and reports again, while a letter the word lacks returns false and reports
  // nothing.
  EXPECT_TRUE(word.activate_letter(L'A'));
  EXPECT_TRUE(word.activate_letter(L'A'));
  EXPECT_FALSE(word.activate_letter(L'Z'));
  EXPECT_EQ(lit_indices(f), (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(lit(word), (std::vector<bool>{false, false, true}));
}

TEST(BonusWord, ManagerBuildsTheSkinsWordAndTheGameCarriesItsLitLetters) {
  // The carried letters are the lit characters' UTF-8 bytes.
  const struct {
    const char* word;
    std::vector<wchar_t> catches;
    std::vector<std::int32_t> indices;
    std::string carried;
  } cases[] = {
      {"OSTREL", {L'L', L'S', L'Q'}, {5, 1}, "SL"},
      {"ОСТРЕЛ", {L'Л', L'С', L'Q'}, {5, 1}, "СЛ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", c.word}});
    GameFixture f;
    f.start();
    for (const wchar_t letter : c.catches) f.game().bonus_manager().activate_letter(letter);
    // In OSTREL the L is at 5 and the S at 1, so the indices follow the catches, while the carried
    // text follows the word and reads SL. Q is in neither word and leaves no trace.
    EXPECT_EQ(lit_indices(f), c.indices);
    const GameStats stats = f.game().game_stats();
    EXPECT_EQ(std::string(stats.letters.begin(), stats.letters.end()), c.carried);

    GameFixture next;
    next.start();
    next.game().set_game_stats(stats);
    EXPECT_EQ(lit_of_first_word(next.game()), lit_of_first_word(f.game()));
  }
}

TEST(BonusWord, BodyIsAVersionAndSixBytesPerLetter) {
  GameFixture f;
  BonusWordBonus word(&f.game(), "OSTRЁ");
  const std::string dark = test::save_body(word);
  // One version byte, a count of four bytes and five letters of six bytes make 35. The last letter
  // is not ASCII and still takes six.
  EXPECT_EQ(dark.size(), 1u + 4u + 30u);
  f.start();
  word.activate_letter(L'T');
  const std::string bytes = test::save_body(word);
  // The length is given because the literal holds zero bytes, at which a plain string constructor
  // would stop. Letter i starts at 5 + 6 * i: T, the third, at 17 and the last at 29. A record
  // ends with its lit flag, and the code before it is stored low byte first, so 0x0401 reads 01 04
  // 00 00.
  EXPECT_EQ(bytes.substr(0, 11), std::string("\1\5\0\0\0\1O\0\0\0\0", 11));
  EXPECT_EQ(bytes.substr(17, 6), std::string("\1T\0\0\0\1", 6));
  EXPECT_EQ(bytes.substr(29, 6), std::string("\1\x01\x04\0\0\0", 6));
  test::expect_round_trip<BonusWordBonus>(bytes);

  BonusWordLife read;
  // The bytes were written by the other word class, so this also shows that both share one body
  // format. The word read has no game, and loading must work without one.
  EXPECT_EQ(test::load_body(read, bytes), 0);
  EXPECT_EQ(read.game(), nullptr);
  EXPECT_EQ(read.letters(), word.letters());
  // Version 0, a byte a letter; a count word 0xFFFFFFFE means that the real
  // count follows.
  EXPECT_EQ(test::load_body(read, std::string("\0\xFE\xFF\xFF\xFF\1\0\0\0\0A\1", 12)), 0);
  // The second load into the same object replaces the five letters of the first; it does not add
  // to them.
  EXPECT_EQ(read.letters(), (std::vector<BonusWord::Letter>{{L'A', true}}));
}

// A stored letter that is no character (or the zero that ends a word) is
// damage: the word is not taken, and the stream fails as for other damage.
TEST(BonusWord, AStoredLetterThatIsNoCharacterFailsTheLoad) {
  // Builds a word of two letters: a valid dark A, then a lit one with the given code. The
  // literal's twelve bytes end with the byte that opens the second record, and the loop adds the
  // code low byte first, so 0x10FFFF becomes FF FF 10 00.
  const auto version_1_word = [](std::uint32_t letter) {
    std::string bytes("\1\2\0\0\0\1A\0\0\0\0\1", 12);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((letter >> (8 * i)) & 0xFF);
    return bytes + '\1';
  };
  // One past the last Unicode code point, both ends of the surrogate range, the zero and the
  // largest 32-bit value.
  for (const std::uint32_t letter : {0x110000u, 0xD800u, 0xDFFFu, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(letter);
    BonusWordLife read;
    EXPECT_NE(test::load_body(read, version_1_word(letter)) & io::fail_bit, 0);
    // The valid A before the damaged letter is not kept either: a failed load leaves no half-read
    // word.
    EXPECT_TRUE(read.letters().empty());
  }
  BonusWordLife read;
  EXPECT_EQ(test::load_body(read, version_1_word(0x10FFFF)), 0);
  EXPECT_EQ(read.letters(), (std::vector<BonusWord::Letter>{{L'A', false}, {wchar_t(0x10FFFF), true}}));
  // Version 0: a zero byte was never a letter of a word either.
  EXPECT_NE(test::load_body(read, std::string("\0\1\0\0\0\1\0\1", 8)) & io::fail_bit, 0);
}

}  // namespace
}  // namespace nurax::ob::logic
