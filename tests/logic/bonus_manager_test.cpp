// The bonus manager: the kind table, falling bonuses in flight, the
// completion sweep's points and the manager's stream.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/bonus/bonus_effects.h"
#include "logic/bonus/bonus_fall.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"
#include "logic/bonus/bonus_word.h"
#include "logic/chain/sequence.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "rand_seed.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// Tests the manager as the owner of the probability table, the falling list, the effect slots, the
// letter words and the removal counters. Bonuses enter the list by a draw from the table,
// directly, or through scored removals, and a step then moves, bounces, catches or drops them.
// Scene counters and recorded actions show what the game was told, and are compared as differences
// or after clearing, because setup changes them too. The last tests run the completion sweep to
// its final score and carry a whole manager through a stream into a second game.
float speed_of(const BonusFall& bonus) { return std::hypot(bonus.velocity().x, bonus.velocity().y); }

// The point where the fixture's launcher catches.
constexpr math::Point2<float> manager_launcher_point{400.0f, 540.0f};

TEST(BonusManager, TableIsCumulativeAndDrawsByTheFirstGreaterKey) {
  // The table needs no started game, so a bare one is enough.
  Game game;
  BonusManager& bonuses = game.bonus_manager();
  // The sequence acceleration is left out of both the table and the total: the shares are 1 / 4
  // and 3 / 4, giving the running sums 0.25 and 1.0.
  bonuses.set_probabilities({{wild_ball, 1.0f}, {slowing, 3.0f}, {sequence_acceleration, 5.0f}});
  EXPECT_EQ(bonuses.probabilities(), (std::map<float, std::int32_t>{{0.25f, wild_ball}, {1.0f, slowing}}));
  const struct {
    int rand;
    std::int32_t kind;
  } draws[] = {{0, wild_ball}, {8191, wild_ball}, {8192, slowing}, {32767, slowing}};
  // In 32768ths, 8191 lies just under 0.25 and 8192 exactly on it. A draw equal to a key goes on
  // to the next one, so 8192 gives the slowing, and 32767 stays below 1.0 and still finds a key.
  for (const auto& draw : draws) {
    test::next_rand_gives(draw.rand);
    EXPECT_EQ(bonuses.choose_bonus_type(), draw.kind) << draw.rand;
  }
}

TEST(BonusManager, KindsWithoutAPositiveShareNeverEnterTheTable) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  // The total is 0 - 1 + 2 = 1, so the coin's key is 2 / 1 = 2.0. A key above 1 does no harm to
  // the draw, which only looks for a greater one.
  bonuses.set_probabilities({{slowing, 0.0f}, {stop, -1.0f}, {coin, 2.0f}});
  // The negative share still counts in the total.
  EXPECT_EQ(bonuses.probabilities(), (std::map<float, std::int32_t>{{2.0f, coin}}));

  // A kind that cannot be drawn leaves an empty table, for which the draw answers empty_type and a
  // spawn releases nothing.
  bonuses.set_probabilities({{sequence_acceleration, 1.0f}});
  EXPECT_TRUE(bonuses.probabilities().empty());
  EXPECT_EQ(bonuses.choose_bonus_type(), empty_type);
  bonuses.spawn_bonus({100, 100});
  EXPECT_TRUE(bonuses.falling().empty());
}

TEST(BonusManager, LetterDrawnWithoutADarkLetterGivesWayToAnotherKind) {
  GameFixture f;  // the skin has no bonus word
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{letter, 1.0f}, {coin, 1.0f}});
  test::next_rand_gives(0);  // draws the letter
  bonuses.spawn_bonus({100, 100});
  ASSERT_EQ(bonuses.falling().size(), 1u);
  EXPECT_EQ(bonuses.falling().front()->type(), coin);

  bonuses.set_probabilities({{letter, 1.0f}});
  // With the letter as the sole kind there is nothing to give way to, so the coin from before
  // remains the only bonus.
  bonuses.spawn_bonus({100, 100});
  EXPECT_EQ(bonuses.falling().size(), 1u);
}

TEST(BonusManager, LetterBonusCarriesADarkLetterOfTheWord) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "AB"}});
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  // Lights A, leaving B as the one letter that a bonus can still carry.
  bonuses.activate_letter('A');
  bonuses.set_probabilities({{letter, 1.0f}});
  bonuses.spawn_bonus({100, 100});
  ASSERT_EQ(bonuses.falling().size(), 1u);
  EXPECT_EQ(bonuses.falling().front()->type(), letter);
  // The name shows the points of a letter bonus, not the character it carries.
  EXPECT_EQ(bonuses.falling().front()->name(), "1000");
}

TEST(BonusManager, BonusesReleasedInOneStepFlyApart) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{progress, 1.0f}});
  // All three are released without a step between them, so each is thrown 50 faster than the one
  // before: 30, 80, 130.
  for (int i = 0; i < 3; ++i) bonuses.spawn_bonus({100, 100});
  std::vector<float> speeds;
  // The direction is random, so the length of the velocity is compared and not its components.
  for (const auto& bonus : bonuses.falling()) speeds.push_back(speed_of(*bonus));
  ASSERT_EQ(speeds.size(), 3u);
  EXPECT_NEAR(speeds[0], 30.0f, 1e-3f);
  EXPECT_NEAR(speeds[1], 80.0f, 1e-3f);
  EXPECT_NEAR(speeds[2], 130.0f, 1e-3f);
  // Every step starts the count again.
  f.step();
  bonuses.spawn_bonus({100, 100});
  // The new bonus is last in the list. The older ones have flown for a step, so gravitation has
  // already changed their speeds.
  EXPECT_NEAR(speed_of(*bonuses.falling().back()), 30.0f, 1e-3f);
}

TEST(BonusManager, BonusesBounceOffTheSideEdgesKeepingEightyPercent) {
  // Direction counts as well as place: a bonus at an edge but already moving inwards keeps its
  // speed. Otherwise one outside the field would be turned back again in the next step and lose
  // speed each time. A bounce keeps 80 percent, so -50 becomes 40.
  const struct {
    float x;
    float vx;
    float after;
  } cases[] = {{0, -100, 80}, {0, 100, 100}, {-5, -50, 40}, {799, 100, -80}, {799, -100, -100}, {400, -100, -100}};
  for (const auto& c : cases) {
    GameFixture f;
    f.start();
    BonusManager& bonuses = f.game().bonus_manager();
    bonuses.spawn_coin({c.x, 100});
    BonusFall& bonus = *bonuses.falling().front();
    // Replaces the random throw; gravitation changes the vertical part only, so a sideways change
    // comes from the edge.
    bonus.set_velocity({c.vx, 0});
    f.step();
    EXPECT_EQ(bonus.velocity().x, c.after) << c.x << ' ' << c.vx;
  }
}

TEST(BonusManager, BonusFallingPastTheMarginIsLostAndBreaksTheCatchRun) {
  // The two heights lie on either side of the limit. A lost sequence acceleration leaves the list
  // and the scene like the others but is not reported as a lost bonus.
  const struct {
    std::int32_t kind;
    float y;
    bool lost;
    std::size_t lost_reports;
  } cases[] = {{progress, 615.0f, false, 0}, {progress, 615.5f, true, 1}, {sequence_acceleration, 615.5f, true, 0}};
  for (const auto& c : cases) {
    GameFixture f;
    f.start();
    BonusManager& bonuses = f.game().bonus_manager();
    // Added directly because the table never yields a sequence acceleration; x = 50 keeps the
    // bonus clear of the launcher.
    bonuses.add_falling(make_falling_bonus(bonuses, c.kind, {50, c.y}));
    const std::size_t removed = f.objects_removed();
    f.step();
    EXPECT_EQ(bonuses.falling().empty(), c.lost) << c.kind << ' ' << c.y;
    EXPECT_EQ(f.objects_removed() - removed, c.lost ? 1u : 0u);
    std::size_t reports = 0;
    for (const auto& stats : f.payloads<GameActionMedalsStats>(GameAction::MedalsStats)) {
      // Medal reports carry several codes under one action type, so the lost ones are picked out
      // by code.
      reports += stats->code == GameActionMedalsStats::BonusLost ? 1u : 0u;
    }
    EXPECT_EQ(reports, c.lost_reports);
  }
}

TEST(BonusManager, CaughtBonusReportsTheCatchAndLeaves) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonuses/Progress", "Progress!"}});
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{progress, 1.0f}});
  // The launcher's rectangle is 150 by 40 around its centre, edges included.
  bonuses.spawn_bonus({manager_launcher_point.x + 75.0f, manager_launcher_point.y - 20.0f});
  // Taken after the spawn and just before the step, so the difference is what the catching step
  // removed.
  const std::size_t removed = f.objects_removed();
  f.clear_actions();
  f.step();
  EXPECT_TRUE(bonuses.falling().empty());
  EXPECT_EQ(f.objects_removed() - removed, 1u);
  const auto catches = f.payloads<GameActionCatchBonus>(GameAction::CatchBonus);
  ASSERT_EQ(catches.size(), 1u);
  EXPECT_EQ(catches[0]->name, "Progress!");
  // This is the spawn point, unchanged: the reported position does not include any flight in the
  // catching step.
  EXPECT_EQ(catches[0]->position, (math::Point2<float>{475, 520}));
  const auto stats = f.payloads<GameActionMedalsStats>(GameAction::MedalsStats);
  ASSERT_FALSE(stats.empty());
  EXPECT_EQ(stats.front()->code, GameActionMedalsStats::BonusCaught);
  EXPECT_FLOAT_EQ(f.game().mission_progress(), 10.0f);
}

TEST(BonusManager, RestartTakesFallingBonusesOffTheSceneAndKeepsTheTable) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{coin, 1.0f}});
  bonuses.spawn_bonus({100, 100});
  bonuses.spawn_bonus({200, 100});
  bonuses.add_effect(boost::make_shared<BonusSpeed>(&f.game(), BonusBase::stop, 10.0f));
  const std::size_t removed = f.objects_removed();
  bonuses.restart();
  EXPECT_TRUE(bonuses.falling().empty());
  // Only the two falling bonuses are scene objects; dropping the stop effect adds nothing to the
  // count.
  EXPECT_EQ(f.objects_removed() - removed, 2u);
  EXPECT_FALSE(bonuses.stop_active());
  EXPECT_EQ(bonuses.probabilities().size(), 1u);
}

TEST(BonusManager, ScoredRemovalsReleaseBonusesAndCoinsOnlyAboveTheLauncher) {
  // The limit is the launcher's height of 540, and a middle piece exactly on it releases nothing
  // although both timers fire. A destroyed creature gives its jewel even below that height.
  const struct {
    float middle_y;
    bool creature;
    std::vector<std::int32_t> released;
  } cases[] = {
      {539.0f, false, {progress, coin}},
      {540.0f, false, {}},
      {600.0f, true, {jewel}},
  };
  for (const auto& c : cases) {
    test::GameOptions options;
    // Every removal fires both timers.
    options.rules.bonus_min = options.rules.bonus_max = 1.0f;
    options.rules.coin_min = options.rules.coin_max = 1.0f;
    GameFixture f(options);
    f.start();
    BonusManager& bonuses = f.game().bonus_manager();
    bonuses.set_probabilities({{progress, 1.0f}});
    std::vector<boost::shared_ptr<Ball>> pieces;
    for (const float x : {100.0f, 125.0f, 150.0f}) {
      pieces.push_back(
          boost::make_shared<Ball>(math::Point2<float>{x, c.middle_y}, 0, nullptr, ball_kind_plain, color_red));
    }
    Consumption how;
    how.scored = true;
    how.award_points = true;
    how.creature_destroyed = c.creature;
    f.game().consume_pieces(pieces, how);
    // The list keeps the order of release, so the first case also fixes that the drawn bonus comes
    // before the coin.
    std::vector<std::int32_t> released;
    for (const auto& bonus : bonuses.falling()) {
      released.push_back(bonus->type());
      // Bonuses start from the middle piece of the three, not from the first or the last.
      EXPECT_EQ(bonus->position(), pieces[1]->position());
    }
    EXPECT_EQ(released, c.released) << c.middle_y;
  }
}

// The final effect of the sweep scores the path left before the end point.
std::int32_t sweep_points(const char* points_for_path) {
  // Lives until the function returns, so the changed factor holds for the whole sweep; a null
  // argument leaves the configured one.
  test::ScopedSettings settings;
  if (points_for_path != nullptr) settings.set("level_complete_effect/@points_for_path", points_for_path);
  GameFixture f;
  f.start_empty();
  // The way's end point lies at arc 1000: 327.5 ahead of the chain's front.
  f.place_chain(std::vector<std::int32_t>(12, color_red), 672.5f);
  f.step();
  // Completes the mission, which starts the sweep.
  f.game().add_mission_progress(100.0f);
  // Waits for the first effect, for at most 100 steps of 0.2, so a sweep that never starts cannot
  // hang the test.
  for (int i = 0; i < 100 && f.count(GameAction::LevelCompleteEffect) == 0; ++i) f.step(1, 0.2f);
  for (int i = 0; i < 100; ++i) {
    // The payloads hold every effect recorded so far, so the newest is the last; earlier ones are
    // not final and are passed over.
    const auto effects = f.payloads<GameActionLevelCompleteEffect>(GameAction::LevelCompleteEffect);
    if (!effects.empty() && effects.back()->final) {
      // Nothing else has scored in this game, so the whole score must equal the points of the
      // final effect.
      EXPECT_EQ(f.game().score(), effects.back()->points);
      return effects.back()->points;
    }
    f.step(1, 0.2f);
  }
  ADD_FAILURE() << "the sweep did not finish";
  return -1;
}

TEST(BonusManager, SweepScoresThePathLeftInWholeFifties) {
  // A path of 327.5 at one point per unit is cut down to 300, where rounding to the nearest fifty
  // would give 350.
  EXPECT_EQ(sweep_points("1.0"), 300);
  // The configured factor gives 650, which fits two points per unit: 655 cut down to a multiple of
  // fifty.
  EXPECT_EQ(sweep_points(nullptr), 650);
}

TEST(BonusManager, StreamBringsTheManagerBackIntoAnotherGame) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "OSTREL"}});
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{jewel, 2.0f}, {coin, 2.0f}});
  bonuses.spawn_bonus({100, 100});
  bonuses.add_effect(boost::make_shared<BonusSpeed>(&f.game(), BonusBase::slowing, 10.0f));
  bonuses.activate_letter('T');
  // One counted removal gives the chain count 2, the combo count 1 and the scored shot that are
  // expected after loading.
  bonuses.count_removal(true, true);

  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  // The header has to be written before the body, because the reading side takes it first.
  out.write_header();
  bonuses.save(out);
  ASSERT_TRUE(out.good());

  GameFixture other;
  other.start();
  BonusManager& read = other.game().bonus_manager();
  // Gives the second manager a bonus of its own, to show that loading replaces the list and does
  // not add to it.
  read.spawn_coin({300, 300});
  // Both counters are read after that coin went in, so they cover the load alone.
  const std::size_t removed = other.objects_removed();
  const std::size_t added = other.objects_added();
  std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
  io::IStream in(&input);
  in.read_header();
  // The game is passed in so that the bonus, effect and word read can be tied to it and not to the
  // game that saved them.
  read.load(in, &other.game());
  ASSERT_EQ(in.state(), 0);
  // Ending exactly at the last byte shows that save and load agree on the layout to the end.
  EXPECT_EQ(in.tell(), static_cast<io::Position>(buffer.str().size()));

  // The list it replaced left the scene; the bonus read entered it.
  EXPECT_EQ(other.objects_removed() - removed, 1u);
  EXPECT_EQ(other.objects_added() - added, 1u);
  ASSERT_EQ(read.falling().size(), 1u);
  const BonusFall& bonus = *read.falling().front();
  // The kind was drawn at random, so it is compared with the saved manager and not with a fixed
  // value.
  EXPECT_EQ(bonus.type(), bonuses.falling().front()->type());
  EXPECT_EQ(bonus.velocity(), bonuses.falling().front()->velocity());
  EXPECT_EQ(bonus.game(), &other.game());
  EXPECT_EQ(bonus.manager(), &read);
  // The number of slots is restored as well, since effects are looked up by index and empty slots
  // must exist.
  ASSERT_EQ(read.effects().size(), BonusBase::slot_count);
  ASSERT_TRUE(read.slowing_active());
  EXPECT_EQ(read.effects()[0]->game(), &other.game());
  EXPECT_EQ(read.probabilities(), bonuses.probabilities());
  EXPECT_EQ(read.active_letters(), std::vector<wchar_t>{L'T'});
  EXPECT_EQ(read.words().at(0)->game(), &other.game());
  EXPECT_EQ(read.chain_count(), 2);
  EXPECT_EQ(read.combo_count(), 1);
  EXPECT_TRUE(read.shot_scored());
}

}  // namespace
}  // namespace nurax::ob::logic
