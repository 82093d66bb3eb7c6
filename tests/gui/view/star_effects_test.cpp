/*
 * Creates the star effects of the playfield, advances them by fixed steps and checks the number,
 * life time and path of their stars. An effect is a list of items, each with a start time and a
 * renderer, and the helpers below turn that list into spot renderers a test can measure. Where a
 * value is random, the test seeds the generator, draws the expected numbers itself, seeds it again
 * the same way and then creates the effect. This fixes the order of the draws as well as their
 * ranges. The last test runs the item list alone, with fake renderers.
 */
#include "gui/view/star_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "config/config.h"
#include "framework/graphics/graphics.h"
#include "gui/view/effect_renderer_simple.h"
#include "gui/view/explosive_spot_renderer.h"
#include "gui/view/fake_renderer.h"
#include "gui/view/playfield_skin_fixture.h"
#include "gui/view/spot_renderer.h"
#include "gui/view/view_random.h"
#include "lark/gui/skin.h"
#include "platform/random.h"

namespace nurax::ob::gui {
namespace {

using math::Point2;

constexpr float two_pi = 6.2831855f;
constexpr Point2<float> origin{100.0f, 200.0f};

// The cast is to a reference, so an item of another kind throws std::bad_cast instead of giving a
// null pointer.
SpotRenderer& star(const EffectItem& item) { return dynamic_cast<SpotRenderer&>(*item.renderer); }

// The pointers are borrowed from the effect. An update drops finished items, so fetch the list
// again after a step that may end a star.
std::vector<SpotRenderer*> stars(const EffectRendererSimple& effect) {
  std::vector<SpotRenderer*> out;
  for (const auto& item : effect.items()) out.push_back(&star(item));
  return out;
}

float distance(Point2<float> a, Point2<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How many stars live that long (the test skin's pictures are all one
// sheet, so the kinds of a burst tell apart by their play times).
std::size_t count_life(const EffectRendererSimple& effect, float life) {
  std::size_t n = 0;
  // An exact comparison of floats: the expected life must be the very value the renderer computes,
  // not one close to it.
  for (const auto* s : stars(effect)) n += s->life() == life ? 1u : 0u;
  return n;
}

class StarEffectsTest : public test::PlayfieldSkinTest {
 protected:
  // The configuration belongs to the application and outlives the test, so the count is put back
  // for the tests that follow, also after a failed assertion.
  ~StarEffectsTest() override { SetCount("level_complete_effect/@num_stars0", 20); }

  static void SetCount(const char* key, int value) {
    lark::Config::application().set<int>(key, value);
    static_cast<void>(lark::Config::application().load_values());
  }
};

TEST_F(StarEffectsTest, AnExplosionHasACentreAndTwoRingsOfFixedCountAndSpeed) {
  // Counts exclude the centre star: 1 + 21 + 31 = 53 items for the plain explosion, 1 + 31 + 46 =
  // 78 for the intensive one.
  const struct {
    bool intensive;
    std::size_t first;
    std::size_t second;
    float speed0;
    float speed1;
  } cases[] = {{false, 21, 31, 1000.0f / 7, 2400.0f / 7}, {true, 31, 46, 2000.0f / 7, 4400.0f / 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intensive);
    platform::srand(7);
    // Takes the first number of the seed in advance. A further draw added before the first spark's
    // direction would shift the sequence and break the check below.
    const float first_direction = uniform(0.0f, two_pi);
    platform::srand(7);
    const auto effect = create_explosion_effect(nullptr, origin, c.intensive);
    ASSERT_EQ(effect->items().size(), 1 + c.first + c.second);
    EXPECT_EQ(count_life(*effect, 0.7f), 1 + c.first);
    EXPECT_EQ(count_life(*effect, 0.35f), c.second);
    EXPECT_EQ(effect->layer(), render_layer::effect);

    effect->update(0.1f);
    const auto all = stars(*effect);
    EXPECT_EQ(all[0]->centre(), origin);
    for (std::size_t i = 1; i < all.size(); ++i) {
      // Items lie in the order centre, first ring, second ring, so the index tells the speed. The
      // first ring of the plain explosion is 1000 / 7 * 0.1, about 14.3, away from the origin.
      EXPECT_NEAR(distance(all[i]->centre(), origin), (i <= c.first ? c.speed0 : c.speed1) * 0.1f, 1e-3f);
    }
    // The first spark takes the first draw as its direction.
    EXPECT_NEAR(all[1]->centre().x - origin.x, std::cos(first_direction) * c.speed0 * 0.1f, 1e-3f);
    EXPECT_NEAR(all[1]->centre().y - origin.y, std::sin(first_direction) * c.speed0 * 0.1f, 1e-3f);
    // The second ring is done at 0.35 s, the rest at 0.7 s.
    effect->update(0.3f);
    EXPECT_EQ(effect->items().size(), 1 + c.first);
    // This makes 0.71 s in all, just past the 0.7 s of the centre and the first ring.
    effect->update(0.31f);
    EXPECT_TRUE(effect->is_finished());
  }
}

TEST_F(StarEffectsTest, ALevelCompleteBurstHoldsOneStarMoreThanEachCountInItsLayer) {
  // The star count is one more than the setting, so 0 still gives one star and only -1 gives none.
  // The second ring keeps its 31 stars throughout.
  const struct {
    int num_stars0;
    std::size_t first;
  } cases[] = {{20, 21}, {0, 1}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num_stars0);
    SetCount("level_complete_effect/@num_stars0", c.num_stars0);
    // The factory returns a common base type, since its last argument chooses between a whole
    // burst and a single star; the cast checks which one came.
    const auto effect =
        std::dynamic_pointer_cast<EffectRendererSimple>(create_level_complete_effect(nullptr, 7000, origin, true));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->layer(), 7000);
    EXPECT_EQ(count_life(*effect, 0.7f), c.first);
    EXPECT_EQ(count_life(*effect, 0.35f), 31u);
    EXPECT_EQ(effect->items().size(), c.first + 31);
    for (const auto* s : stars(*effect)) EXPECT_EQ(s->layer(), 7000);
  }
}

TEST_F(StarEffectsTest, BurstStarsDrawTheirSpeedBeforeTheirDirection) {
  platform::srand(11);
  // The speed varies by 40 percent around 100, so from 60 to 140. Drawing the direction first
  // would give other values from the same seed.
  const float speed = uniform(100.0f * 0.6f, 100.0f * 1.4f);
  const float direction = uniform(0.0f, two_pi);
  platform::srand(11);
  const auto effect =
      std::dynamic_pointer_cast<EffectRendererSimple>(create_level_complete_effect(nullptr, 5000, origin, true));
  effect->update(0.1f);
  const Point2<float> at = stars(*effect)[0]->centre();
  EXPECT_NEAR(at.x - origin.x, std::cos(direction) * speed * 0.1f, 1e-3f);
  EXPECT_NEAR(at.y - origin.y, std::sin(direction) * speed * 0.1f, 1e-3f);
}

TEST_F(StarEffectsTest, WithoutBurstTheLevelCompleteEffectIsOneStarInTheGivenLayer) {
  const auto single = std::dynamic_pointer_cast<SpotRenderer>(create_level_complete_effect(nullptr, 42, origin, false));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->layer(), 42);
  EXPECT_EQ(single->centre(), origin);
  EXPECT_FLOAT_EQ(single->life(), 0.5f);
}

TEST_F(StarEffectsTest, ARollInBurstStartsWhereItsCentreStarEnded) {
  const auto effect = create_roll_in_effect(nullptr, origin);
  ASSERT_EQ(effect->items().size(), 7u);
  EXPECT_FLOAT_EQ(star(effect->items().front()).life(), 0.5f);
  auto* rocket = dynamic_cast<ExplosiveSpotRenderer*>(std::next(effect->items().begin())->renderer.get());
  ASSERT_NE(rocket, nullptr);
  ASSERT_EQ(rocket->burst().items().size(), 6u);

  // The centre star has ended by now, 150 away from the origin, but the rocket goes on until its
  // burst is over too.
  rocket->update(0.65f);
  ASSERT_TRUE(rocket->centre().is_finished());
  const Point2<float> end = rocket->centre().centre();
  EXPECT_NEAR(distance(end, origin), 150.0f, 1e-2f);
  EXPECT_FALSE(rocket->is_finished());
  rocket->update(0.1f);
  for (const auto* spark : stars(rocket->burst())) {
    // The sparks have moved for 0.1 s only, about 11.4: the burst takes no time from the long step
    // that ended the centre star.
    EXPECT_NEAR(distance(spark->centre(), end), 113.63636f * 0.1f, 1e-3f);
  }
  rocket->update(0.6f);
  EXPECT_TRUE(rocket->is_finished());
}

TEST_F(StarEffectsTest, AConsumedBallOfColourZeroMakesNothingAndOthersOneTurnedStar) {
  EXPECT_EQ(create_consuming_effect(nullptr, origin, 0), nullptr);
  platform::srand(5);
  // The play time lies between 0.52 and 0.78 s, and the star may start up to a fifth into it. The
  // start is drawn second because its range depends on the play time.
  const float play_time = 0.52f + uniform(0.0f, 1.0f) * 0.26000005f;
  const float start_time = uniform(0.0f, 0.2f * play_time);
  platform::srand(5);
  const auto effect = create_consuming_effect(nullptr, origin, 3);
  ASSERT_EQ(effect->items().size(), 1u);
  EXPECT_FLOAT_EQ(stars(*effect)[0]->life(), play_time - start_time);
}

TEST_F(StarEffectsTest, CaughtBonusStarsRiseAndTheTwoBigOnesFlyLeftAndRight) {
  const auto effect = create_catch_bonus_effect(nullptr, origin);
  ASSERT_EQ(effect->items().size(), 13u);
  effect->update(0.01f);
  const auto all = stars(*effect);
  // Y grows downwards. A star without any upward speed would fall by 300 * 0.01 * 0.01 = 0.03 in
  // this step, which is the most allowed here.
  for (std::size_t i = 0; i < 11; ++i) EXPECT_LE(all[i]->centre().y, origin.y + 300.0f * 0.01f * 0.01f);
  EXPECT_LT(all[11]->centre().x, origin.x);
  EXPECT_GT(all[12]->centre().x, origin.x);
  for (std::size_t i = 11; i < 13; ++i) {
    EXPECT_LT(all[i]->centre().y, origin.y);
    // The two big stars make 4 in 0.01 s, that is 400 per second.
    EXPECT_NEAR(distance(all[i]->centre(), origin), 4.0f, 1e-3f);
  }
}

TEST_F(StarEffectsTest, LightningStandsOnThePoint) {
  for (bool intensive : {false, true}) {
    const auto effect = create_lightning_effect(nullptr, origin, intensive);
    ASSERT_EQ(effect->items().size(), 1u);
    // The test sheets' cels are 4 high.
    EXPECT_EQ(stars(*effect)[0]->centre(), (Point2<float>{origin.x, origin.y - 2.0f}));
  }
}

TEST_F(StarEffectsTest, MedalStarsCarryTheBaseVelocityAndFall) {
  const Point2<float> base{30.0f, -40.0f};
  platform::srand(9);
  const float speed = uniform(30.0f, 70.0f);
  const float direction = uniform(0.0f, two_pi);
  platform::srand(9);
  const auto effect = std::dynamic_pointer_cast<EffectRendererSimple>(create_medal_effect(nullptr, origin, base));
  ASSERT_TRUE(effect);
  ASSERT_EQ(effect->items().size(), 11u);
  effect->update(0.1f);
  const Point2<float> at = stars(*effect)[0]->centre();
  // The velocity takes the fall before the step moves the star.
  EXPECT_NEAR(at.x - origin.x, (std::cos(direction) * speed + base.x) * 0.1f, 1e-3f);
  // The fall adds 300 * 0.1 = 30 to the speed in y, so the base's -40 counts as -10 in this step.
  EXPECT_NEAR(at.y - origin.y, (std::sin(direction) * speed + base.y + 300.0f * 0.1f) * 0.1f, 1e-3f);
}

TEST_F(StarEffectsTest, HeadAndTailStarsUseTheirOwnKeysOnTheEffectLayer) {
  const auto effect = create_head_and_tail_effect(nullptr, origin);
  // Six and nine make up all 15 items, so this effect has no extra centre star.
  EXPECT_EQ(count_life(*effect, 0.46666667f), 6u);
  EXPECT_EQ(count_life(*effect, 0.23333333f), 9u);
  EXPECT_EQ(effect->items().size(), 15u);
  EXPECT_EQ(effect->layer(), render_layer::effect);
  EXPECT_EQ(count_life(*create_intensify_effect(nullptr, origin), 0.5f), 1u);
}

TEST(EffectRendererSimpleTest, ItemsWaitForTheirStartAndLeaveWhenFinished) {
  test::CallLog log;
  auto now = std::make_shared<test::FakeRenderer>("now", 0, &log);
  auto later = std::make_shared<test::FakeRenderer>("later", 0, &log);
  EffectRendererSimple effect(nullptr, 5000, {{0.0f, now}, {1.0f, later}});
  Lark::Graphics g;
  effect.update(0.5f);
  effect.draw(g);
  EXPECT_EQ(now->updates, std::vector<float>{0.5f});
  EXPECT_TRUE(later->updates.empty());
  EXPECT_EQ(log, test::CallLog{"draw now"});
  now->finish_on_update = true;
  // The later item gets the full step of 0.5, though its start is reached only at the end of it.
  // The first item finishes in the same update and is removed.
  effect.update(0.5f);  // elapsed 1.0: the later item starts
  EXPECT_EQ(effect.items().size(), 1u);
  EXPECT_EQ(later->updates, std::vector<float>{0.5f});
  later->finish_on_update = true;
  effect.update(0.1f);
  EXPECT_TRUE(effect.is_finished());
}

}  // namespace
}  // namespace nurax::ob::gui
