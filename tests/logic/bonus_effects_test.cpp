// Lasting bonus effects: their timing, extension and the intensifier.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball_bonus.h"
#include "logic/bonus/bonus_effects.h"
#include "logic/bonus/bonus_fall.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"
#include "logic/chain/sequence.h"
#include "logic/launcher/platform.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// Drives a started game in large, exact time steps and checks the end times, slots and strength of
// lasting bonus effects. The tests set a one-kind probability table, release the bonus at the
// launcher point and let the next step catch it, so an effect begins at the time reached by that
// step. Running effects are then read from the slots of the bonus manager, which is the state the
// tests share with the game. Pull-in and sequence acceleration are also tested without a catch, by
// adding an effect or applying a bonus directly.
constexpr math::Point2<float> launcher_point{400.0f, 540.0f};

// Releases a bonus of the kind on the launcher, caught in the next step.
void drop_on_launcher(GameFixture& f, std::int32_t kind) {
  f.game().bonus_manager().set_probabilities({{kind, 1.0f}});
  f.game().bonus_manager().spawn_bonus(launcher_point);
}

// The slot must hold a slowing effect, since the cast result is dereferenced unchecked.
float slowing_end(GameFixture& f) {
  return boost::dynamic_pointer_cast<BonusSpeed>(f.game().bonus_manager().effects()[BonusBase::slowing])->end_time();
}

TEST(BonusEffects, SlowingCaughtAgainRunsOneMoreDuration) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  drop_on_launcher(f, slowing);
  f.step(1, 5.0f);
  ASSERT_TRUE(bonuses.slowing_active());
  // Caught at time 5 with a duration of 10, hence 15.
  EXPECT_EQ(slowing_end(f), 15.0f);
  drop_on_launcher(f, slowing);
  f.step(1, 2.0f);
  // The second catch at time 7 adds 10 to the old end, 15 + 10 = 25; a restart from the catch
  // would give 17.
  EXPECT_EQ(slowing_end(f), 25.0f);
  // This brings the clock to 5 + 2 + 17.5 = 24.5, just short of the end; the next half second
  // lands on 25 exactly, and reaching the end time already ends the effect.
  f.step(1, 17.5f);
  EXPECT_TRUE(bonuses.slowing_active());
  f.step(1, 0.5f);
  EXPECT_FALSE(bonuses.slowing_active());
}

TEST(BonusEffects, EachSpeedEffectHasItsOwnSlot) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  drop_on_launcher(f, stop);
  f.step();
  drop_on_launcher(f, go_back);
  f.step();
  EXPECT_TRUE(bonuses.stop_active());
  EXPECT_TRUE(bonuses.go_back_active());
  EXPECT_FALSE(bonuses.slowing_active());
}

TEST(BonusEffects, PullInBendsOnlyTheHorizontalFlightAndHoldsItsAcceleration) {
  // The launcher is at (400, 540); with gravitation 30 a bonus 60 above it
  // and at rest vertically needs 2 seconds to get there.
  const struct {
    math::Point2<float> at;
    float vx;
    float after;
  } cases[] = {
      {{500, 480}, 300, 200},  // wants -350
      {{100, 480}, 0, 75},     // wants 150
      {{100, 540}, 0, 0},      // level with the launcher
      {{100, 560}, 0, 0},      // below it
  };
  // At (500, 480) the bonus needs -100 / 2 = -50 sideways, which is 350 less than its 300. Half a
  // second at that rate would take 175 off, but only 100 goes, as a limit of 200 per second gives.
  // From (100, 480) the wanted 150 is under the limit and half of it, 75, is applied.
  for (const auto& c : cases) {
    GameFixture f;
    f.start();
    BonusManager& bonuses = f.game().bonus_manager();
    bonuses.add_effect(boost::make_shared<BonusPullInApplier>(&f.game(), 100.0f));
    bonuses.spawn_coin(c.at);
    // The list owns the bonus; the reference outlives the step because no case starts on the
    // launcher or past the bottom margin.
    BonusFall& bonus = *bonuses.falling().front();
    bonus.set_velocity({c.vx, 0.0f});
    f.step(1, 0.5f);
    EXPECT_FLOAT_EQ(bonus.velocity().x, c.after) << c.at.x << ',' << c.at.y;
  }
}

TEST(BonusEffects, PullInEndsAtItsTimeAndExtendsByItsOwnLength) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  drop_on_launcher(f, pull_in);
  f.step(1, 1.0f);
  ASSERT_TRUE(bonuses.effects()[BonusBase::pull_in]);
  drop_on_launcher(f, pull_in);
  f.step(1, 1.0f);
  const auto pull = boost::dynamic_pointer_cast<BonusPullInApplier>(bonuses.effects()[BonusBase::pull_in]);
  // Caught at 1 and again at 2, with a length of 30: 1 + 30 + 30 = 61, not 2 + 30.
  EXPECT_EQ(pull->end_time(), 61.0f);
  f.step(1, 59.0f);
  EXPECT_FALSE(bonuses.effects()[BonusBase::pull_in]);
}

TEST(BonusEffects, IntensifierWaitsForSomethingToStrengthen) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  drop_on_launcher(f, intensifier);
  f.step(1, 1.0f);
  EXPECT_TRUE(bonuses.intensifier_active());
  f.step(1, 1.0f);
  EXPECT_TRUE(bonuses.intensifier_active());

  // The slowing is stored first and extended at the intensifier's next try.
  drop_on_launcher(f, slowing);
  f.step(1, 1.0f);
  EXPECT_EQ(slowing_end(f), 13.0f);
  EXPECT_TRUE(bonuses.intensifier_active());
  f.step(1, 1.0f);
  // The waiting intensifier adds one more slowing duration, 13 + 10, and is used up by it.
  EXPECT_EQ(slowing_end(f), 23.0f);
  EXPECT_FALSE(bonuses.intensifier_active());
}

TEST(BonusEffects, IntensifierCaughtWhileSomethingRunsActsAtOnce) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  drop_on_launcher(f, slowing);
  f.step(1, 1.0f);
  drop_on_launcher(f, intensifier);
  f.step(1, 1.0f);
  // The slowing caught at 1 would end at 11; the intensifier moves that to 21 within its own
  // catching step.
  EXPECT_EQ(slowing_end(f), 21.0f);
  EXPECT_FALSE(bonuses.intensifier_active());
}

TEST(BonusEffects, SecondIntensifierMeetingAWaitingOneIsLost) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  drop_on_launcher(f, intensifier);
  f.step();
  // Holding the first effect keeps its address in use, so the comparison below cannot match a new
  // object by chance.
  const boost::shared_ptr<BonusBase> waiting = bonuses.effects()[BonusBase::intensifier];
  ASSERT_TRUE(waiting);
  drop_on_launcher(f, intensifier);
  f.step();
  EXPECT_EQ(bonuses.effects()[BonusBase::intensifier], waiting);
}

TEST(BonusEffects, IntensifierMakesTheHeldSpecialPieceIntensive) {
  GameFixture f;
  f.start();
  f.game().platform()->set_special_ball(ball_kind_lightning);
  drop_on_launcher(f, intensifier);
  // Actions reported before the catch are dropped so that the count below covers this step only.
  f.clear_actions();
  f.step();
  const auto held = boost::dynamic_pointer_cast<BallLightning>(f.game().platform()->ball());
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->intensive());
  EXPECT_EQ(held->width(), 100.0f);
  EXPECT_EQ(f.count(GameAction::Intensify), 1u);
  EXPECT_FALSE(f.game().bonus_manager().intensifier_active());
}

TEST(BonusEffects, SequenceAccelerationPushesChainsTwiceAsHardWithAWaitingIntensifier) {
  const struct {
    bool intensifier;
    std::int32_t stage;
    float push;
  } cases[] = {{false, Game::stage_playing, 100.0f}, {true, Game::stage_playing, 200.0f}, {true, 1, 0.0f}};
  for (const auto& c : cases) {
    GameFixture f;
    f.start_empty();
    BonusManager& bonuses = f.game().bonus_manager();
    Sequence& chain = f.place_chain({color_red, color_green, color_blue}, 500);
    if (c.intensifier) bonuses.add_effect(boost::make_shared<BonusIntensifierApplier>(&f.game(), 1));
    // The stage in the table only selects whether a life is lost here, which takes the game out of
    // play.
    if (c.stage != Game::stage_playing) f.game().lose_life();
    BonusSequenceAcceleration bonus(bonuses, {100, 100});
    // Read after the life is lost, so that the difference holds nothing but the push of apply().
    const float before = chain.speed().x;
    bonus.apply();
    EXPECT_EQ(chain.speed().x - before, c.push) << c.intensifier << ' ' << c.stage;
    // A push ends the waiting intensifier; no push leaves it.
    EXPECT_EQ(bonuses.intensifier_active(), c.intensifier && c.push == 0.0f);
  }
}

}  // namespace
}  // namespace nurax::ob::logic
