// Falling bonuses: the throw, the flight and what each kind does when caught.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "body_stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_word.h"
#include "logic/chain/sequence.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/angle.h"
#include "rand_seed.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// Checks single falling bonuses, mostly built directly on a game's manager and never put in its
// falling list. Constructing one already draws its throw, so a test that needs a known direction
// fixes the next random number first. Flight is tested by calling update() by hand, and a catch by
// calling apply(), whose results are read from the game's score, coins, platform, chains and
// recorded actions. One test edits the saved bytes of a letter to see which values the loader
// refuses.
TEST(BonusFall, ThrownWithinFortyFiveDegreesOfStraightUp) {
  GameFixture f;
  BonusManager& bonuses = f.game().bonus_manager();
  // At 45 degrees both components are 30 * cos(pi / 4), about 21.2; y grows downwards, so up is
  // negative.
  const float side = 30.0f * std::cos(pi / 4.0f);
  // Must come before the constructor, which uses the number for the angle: 0 gives the rightmost
  // throw, 32767 the leftmost.
  test::next_rand_gives(0);
  const BonusCoin right(bonuses, {100, 100});
  EXPECT_NEAR(right.velocity().x, side, 1e-3f);
  EXPECT_NEAR(right.velocity().y, -side, 1e-3f);
  // The second bonus of the step is thrown faster, up and to the left.
  test::next_rand_gives(32767);
  const BonusCoin left(bonuses, {100, 100});
  const float faster = 80.0f * std::cos(pi / 4.0f);
  EXPECT_NEAR(left.velocity().x, -faster, 1e-3f);
  EXPECT_NEAR(left.velocity().y, -faster, 1e-3f);
  EXPECT_EQ(left.layer(), 2000);
}

TEST(BonusFall, FliesByItsOldVelocityFallsAndSpins) {
  GameFixture f;
  BonusCoin bonus(f.game().bonus_manager(), {100, 100});
  bonus.set_velocity({10, -20});
  bonus.set_rotation(pi);
  bonus.update(0.5f);
  // The position moves by the velocity held before the step: 100 - 20 * 0.5 = 90. Gravitation of
  // 30 then changes the vertical speed to -20 + 30 * 0.5 = -5; using that new speed for the move
  // would give 97.5.
  EXPECT_EQ(bonus.position(), (math::Point2<float>{105, 90}));
  EXPECT_EQ(bonus.velocity(), (math::Point2<float>{10, -5}));
  // pi plus half a turn per half second reaches 2 pi exactly: a whole turn.
  EXPECT_EQ(bonus.rotation(), 0.0f);
}

TEST(BonusFall, CaughtKindsPayAsTheirNameShows) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "AB"}});
  using Make = std::function<boost::shared_ptr<BonusFall>(BonusManager&)>;
  // For the paying kinds the name is the points as text. The progress kind takes its name from the
  // skin, which has no entry for it here, so the name is empty.
  const struct {
    const char* what;
    Make make;
    const char* name;
    std::int32_t points;
    std::int32_t coins;
    float progress;
  } cases[] = {
      {"jewel 2",
       [](BonusManager& m) {
         return boost::make_shared<BonusJewel>(m, math::Point2<float>{1, 1}, 2);
       },
       "3000", 3000, 0, 0.0f},
      {"coin",
       [](BonusManager& m) {
         return boost::make_shared<BonusCoin>(m, math::Point2<float>{1, 1});
       },
       "250", 250, 1, 0.0f},
      {"letter",
       [](BonusManager& m) {
         return boost::make_shared<BonusLetter>(m, math::Point2<float>{1, 1}, 'B');
       },
       "1000", 1000, 0, 0.0f},
      {"progress",
       [](BonusManager& m) {
         return boost::make_shared<BonusProgress>(m, math::Point2<float>{1, 1});
       },
       "", 0, 0, 10.0f},
  };
  for (const auto& c : cases) {
    // A new game for each case, so score, coins and progress are compared from zero.
    GameFixture f;
    f.start();
    const boost::shared_ptr<BonusFall> bonus = c.make(f.game().bonus_manager());
    EXPECT_EQ(bonus->name(), c.name) << c.what;
    bonus->apply();
    EXPECT_EQ(f.game().score(), c.points) << c.what;
    EXPECT_EQ(f.game().coins(), c.coins) << c.what;
    EXPECT_FLOAT_EQ(f.game().mission_progress(), c.progress) << c.what;
    EXPECT_EQ(f.count(GameAction::CatchBonus), 1u);
  }
}

TEST(BonusFall, CaughtLetterLightsItInTheWord) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "AB"}});
  GameFixture f;
  f.start();
  BonusLetter(f.game().bonus_manager(), {1, 1}, 'B').apply();
  // Only one of the two letters is lit, so the word stays incomplete and no action for a finished
  // word can join the list below.
  EXPECT_EQ(f.game().bonus_manager().active_letters(), std::vector<wchar_t>{L'B'});
  EXPECT_EQ(f.action_types(),
            (std::vector<std::int32_t>{GameAction::CatchBonus, GameAction::MedalsStats, GameAction::LetterActivate}));
}

// A saved falling letter that is no character is damage, as in a word.
TEST(BonusFall, AStoredLetterThatIsNoCharacterFailsTheLoad) {
  GameFixture f;
  f.start();
  const std::string saved = test::save_body(BonusLetter(f.game().bonus_manager(), {1, 1}, 'B'));
  // The character is the last four bytes of the body; cutting them off leaves the version and the
  // base part for new endings.
  const std::string body = saved.substr(0, saved.size() - 4);
  // Appends the value with its lowest byte first, as the stream stores it: 0x10FFFF becomes FF FF
  // 10 00.
  const auto with_letter = [&body](std::uint32_t letter) {
    std::string bytes = body;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((letter >> (8 * i)) & 0xFF);
    return bytes;
  };
  // One past the last Unicode code point, the first surrogate, zero, and the largest 32-bit value.
  for (const std::uint32_t letter : {0x110000u, 0xD800u, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(letter);
    BonusLetter read;
    EXPECT_NE(test::load_body(read, with_letter(letter)) & io::fail_bit, 0);
  }
  BonusLetter read;
  // The highest code point is still accepted, which pins the upper limit from the other side.
  EXPECT_EQ(test::load_body(read, with_letter(0x10FFFF)), 0);
  EXPECT_EQ(read.letter(), wchar_t(0x10FFFF));
  // Version 0 held a byte: a zero byte was never a letter either.
  std::string old = body;
  // The first byte is the letter's own version; with 0 there the loader takes a single byte as the
  // character instead of four.
  old[0] = '\0';
  EXPECT_EQ(test::load_body(read, old + 'A'), 0);
  EXPECT_EQ(read.letter(), L'A');
  // The zero is appended as a char, so it really adds a byte; an empty ending would fail for lack
  // of data instead.
  EXPECT_NE(test::load_body(read, old + '\0') & io::fail_bit, 0);
}

TEST(BonusFall, WildBallIsLoadedIntoTheLauncher) {
  GameFixture f;
  f.start();
  // Counted after the start, which may add objects of its own. The bonus below is a temporary
  // outside the scene, so the one new object is the ball.
  const std::size_t added = f.objects_added();
  BonusWildBall(f.game().bonus_manager(), {1, 1}).apply();
  const boost::shared_ptr<Ball>& held = f.game().platform()->ball();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->colour(), color_wild);
  EXPECT_EQ(held->kind(), ball_kind_plain);
  EXPECT_EQ(held->layer(), 3000);
  EXPECT_EQ(held->game(), &f.game());
  EXPECT_EQ(f.objects_added(), added + 1);
}

TEST(BonusFall, ColourBombRemovesItsColourButNotWildPieces) {
  GameFixture f;
  f.start_empty();
  Sequence& chain = f.place_chain({color_green, color_red, color_wild, color_red, color_blue}, 500);
  f.clear_actions();
  BonusColorBomb(f.game().bonus_manager(), {1, 1}, color_red).apply();
  // One points action for each of the two red pieces.
  EXPECT_EQ(f.count(GameAction::Points), 2u);
  // Removing the reds splits the chain: the green piece stays in the original object, and the wild
  // and blue pieces go on in another chain on the same way.
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{color_green}));
  std::vector<std::int32_t> rest;
  for (const auto& c : f.game().chains()) {
    // Skips removed chains, the original one and chains on other ways, which leaves the pieces cut
    // off by the bomb.
    if (f.game().is_chain_removed(*c) || c.get() == &chain || &c->way() != &chain.way()) continue;
    for (const std::int32_t colour : test::colours_of(*c)) rest.push_back(colour);
  }
  EXPECT_EQ(rest, (std::vector<std::int32_t>{color_wild, color_blue}));
}

}  // namespace
}  // namespace nurax::ob::logic
