#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"
#include "logic/bonus/bonus_word.h"
#include "logic/chain/sequence.h"
#include "logic/game/game_setup.h"
#include "logic/game/medals_stats.h"
#include "logic/game/mission.h"
#include "logic/launcher/lift_system.h"
#include "logic/launcher/platform.h"
#include "platform/random.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::logic::test {
namespace {

GameOptions rolling() {
  GameOptions options;
  options.way_settings = rolling_way_settings();
  return options;
}

// The chains on the first way of the list (the supply keeps its own chains
// on the contour).
std::vector<const Sequence*> chains_on_way(const Game& game) {
  std::vector<const Sequence*> found;
  for (const auto& chain : game.chains()) {
    if (chain->way_ref() == game.ways().at(0)) found.push_back(chain.get());
  }
  return found;
}

// The player aims across the field and fires now and then.
void play(GameFixture& f, int frames, int first_frame) {
  for (int i = first_frame; i < first_frame + frames; ++i) {
    if (i % 15 == 0) {
      f.game().move_platform(150.0f + static_cast<float>((i * 37) % 500));
      f.game().shoot();
    }
    f.step();
  }
}

TEST(GameSave, ALoadedGameRunsOnExactlyAsTheSavedOne) {
  GameFixture original(rolling());
  original.start();
  play(original, 120, 0);
  ASSERT_FALSE(original.game().chains().empty());
  ASSERT_FALSE(original.game().shots().empty());
  const std::string saved = original.save();

  GameFixture restored(saved, rolling());
  ASSERT_EQ(restored.load_state(), 0);
  EXPECT_EQ(restored.save(), saved);

  original.clear_actions();
  platform::srand(77);
  play(original, 250, 120);
  platform::srand(77);
  play(restored, 250, 120);
  EXPECT_FALSE(original.transcript().empty());
  EXPECT_EQ(restored.transcript(), original.transcript());
  EXPECT_EQ(restored.save(), original.save());
}

TEST(GameSave, LoadBindsEveryObjectToTheGame) {
  GameFixture original;
  original.start_empty();
  Sequence& chain = original.place_chain({color_red, color_green, color_blue}, 600.0f, 0, true);
  original.launch(color_red, {400, 500}, 100.0f);
  const std::string saved = original.save();

  GameFixture restored(saved, {});
  ASSERT_EQ(restored.load_state(), 0);
  Game& game = restored.game();
  EXPECT_EQ(game.platform()->game(), &game);
  EXPECT_EQ(game.mission()->game(), &game);
  const auto on_way = chains_on_way(game);
  ASSERT_EQ(on_way.size(), 1u);
  const Sequence& loaded = *on_way.front();
  for (const auto& any : game.chains()) EXPECT_EQ(any->game(), &game);
  EXPECT_EQ(colours_of(loaded), colours_of(chain));
  for (const auto& piece : loaded.pieces()) EXPECT_EQ(piece->game(), &game);
  // The chain's way and the way of the list are one object.
  EXPECT_EQ(loaded.way_ref(), game.ways().at(0));
  ASSERT_EQ(game.shots().size(), 1u);
  EXPECT_EQ(game.shots().front()->game(), &game);
  EXPECT_EQ(game.shots().front()->ball()->game(), &game);
}

TEST(GameSave, APausedGameLoadsUnpausedAndRemovedChainsAreNotWritten) {
  GameFixture original;
  original.start_empty();
  original.place_chain({color_red, color_red}, 300.0f);
  Sequence& gone = original.place_chain({color_blue, color_blue}, 700.0f);
  original.game().remove_chain(gone);
  original.game().pause();
  std::string saved = original.save();
  EXPECT_EQ(chains_on_way(original.game()).size(), 1u);
  // The counter (after the version byte) is written as 0, and a stream that
  // holds another value still loads unpaused.
  EXPECT_EQ(saved.substr(1, 4), std::string(4, '\0'));
  saved[1] = 5;

  GameFixture restored(saved, {});
  ASSERT_EQ(restored.load_state(), 0);
  EXPECT_EQ(restored.game().pause_count(), 0);
  const auto on_way = chains_on_way(restored.game());
  ASSERT_EQ(on_way.size(), 1u);
  EXPECT_EQ(colours_of(*on_way.front()), (std::vector<std::int32_t>{color_red, color_red}));
}

// Versions 0 and 1 end before the medal tally / the lift system: the same
// bytes with an older version byte leave those fields unread.
TEST(GameSave, OlderVersionsKeepTheTallyAndRestartTheLift) {
  GameFixture original;
  original.start();
  original.game().medal_tally().jewels = 4;
  original.game().lift_system().lift_pieces({color_red, color_green});
  original.step(3);
  ASSERT_TRUE(original.game().lift_system().busy());
  std::string saved = original.save();

  struct Case {
    std::uint8_t version;
    std::int32_t jewels;
    bool lift_busy;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 4, false}, Case{2, 4, true}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    saved[0] = static_cast<char>(c.version);
    GameFixture restored(saved, {});
    EXPECT_EQ(restored.load_state(), 0);
    EXPECT_EQ(restored.game().medal_tally().jewels, c.jewels);
    EXPECT_EQ(restored.game().lift_system().busy(), c.lift_busy);
  }
}

TEST(GameSave, ALifeReportedBeforeSavingIsReportedAgainOnce) {
  GameFixture original(rolling());
  original.start();
  original.game().lose_life();
  for (int i = 0; i < 400 && !original.game().life_reported(); ++i) original.step();
  ASSERT_TRUE(original.game().life_reported());
  const std::string saved = original.save();

  GameFixture restored(saved, rolling());
  ASSERT_EQ(restored.load_state(), 0);
  EXPECT_EQ(restored.count(GameAction::LifeLost), 1u);
  restored.step();
  EXPECT_EQ(restored.count(GameAction::LifeLost), 1u);
}

TEST(GameSave, ADamagedStreamFailsAndLeavesNothingBound) {
  GameFixture original(rolling());
  original.start();
  original.step(60);
  const std::string saved = original.save();
  for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, saved.size() / 3, saved.size() - 1}) {
    SCOPED_TRACE(keep);
    GameFixture restored(saved.substr(0, keep), rolling());
    EXPECT_NE(restored.load_state(), 0);
    for (const auto& chain : restored.game().chains()) EXPECT_EQ(chain->game(), nullptr);
    restored.game().reset();
  }
}

// Saved games as the fuzz target sees them: a stream header, then the bytes.
std::string fixture_stream(const char* name) {
  std::stringbuf header;
  io::OStream out(&header);
  out.write_header();
  std::ifstream file(nurax::test::source_dir() / "tests/logic/fixtures" / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return header.str() + bytes.str();
}

TEST(GameSave, SavedFilesLoadOrFailWithoutHarm) {
  struct Case {
    const char* file;
    bool loads;
  };
  // A piece that names another chain than the one holding it (it would run
  // along a chain that is gone once the stream closes); a game without its
  // left feed way while the lift brings it a piece.
  for (const Case c : {Case{"saved_game.bin", true}, Case{"saved_game_foreign_piece.bin", false},
                       Case{"saved_game_no_feed_way.bin", false}}) {
    SCOPED_TRACE(c.file);
    GameFixture restored(fixture_stream(c.file), rolling(), true);
    EXPECT_EQ(restored.load_state() == 0, c.loads);
    if (c.loads) restored.step(5);
    restored.game().reset();
  }
}

// Written when the bonus word was kept a byte at a time: "ЖИЗНЬ" with the
// bytes of Ж and И lit and the lead byte of Ь lit, and a letter bonus in
// flight carrying that lead byte.
TEST(GameSave, AWordSavedByteByByteLoadsByCharacter) {
  GameFixture restored(fixture_stream("saved_game_old_bonus_word.bin"), {}, true);
  ASSERT_EQ(restored.load_state(), 0);
  BonusManager& bonuses = restored.game().bonus_manager();
  ASSERT_EQ(bonuses.words().size(), 1u);
  std::vector<bool> lit;
  for (const auto& entry : bonuses.words().front()->letters()) lit.push_back(entry.active);
  // A character is lit when its last byte was.
  EXPECT_EQ(lit, (std::vector<bool>{true, true, false, false, false}));
  ASSERT_EQ(bonuses.falling().size(), 1u);
  const auto* in_flight = dynamic_cast<const BonusLetter*>(bonuses.falling().front().get());
  ASSERT_NE(in_flight, nullptr);
  // A lone byte reads as the character of its value, which no word holds.
  EXPECT_EQ(in_flight->letter(), L'\u00D0');

  bonuses.set_probabilities({{BonusType::letter, 1.0f}});
  for (int i = 0; i < 3; ++i) {
    bonuses.spawn_bonus({475.0f, 520.0f});
    restored.step();
  }
  EXPECT_EQ(restored.count(GameAction::BonusWordComplete), 1u);
  restored.game().reset();
}

}  // namespace
}  // namespace nurax::ob::logic::test
