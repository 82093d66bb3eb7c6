// The help screen's effects: the looping ones placed and started where the
// skin says, the drifting ones kept at their quantity and replaced when
// they end. (The show-again box is tested through the main menu.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/screens/game_menus_fixture.h"
#include "gui/screens/help_screen.h"
#include "gui/view/movable_animation_spot.h"
#include "lark/gui/animation_spot.h"

namespace nurax::ob::gui {
namespace {

using HelpScreenTest = test::GameMenusTest;

TEST_F(HelpScreenTest, EffectsFollowTheSkin) {
  LogIn("Ann");
  const auto help = controller().help_screen();
  ASSERT_EQ(help->static_effects().size(), 1u);
  const lark::AnimationSpot& looping = *help->static_effects()[0];
  EXPECT_EQ(looping.rect().left, 5);
  EXPECT_EQ(looping.rect().top, 5);
  EXPECT_TRUE(looping.loop());
  EXPECT_TRUE(looping.is_playing());
  EXPECT_FLOAT_EQ(looping.time(), 0.5f);
  ASSERT_EQ(help->movable_effects().size(), 1u);
  EXPECT_TRUE(help->movable_effects().at("menu/help/movable_effect0").empty());

  system->show_modal(help);
  Step();
  const auto& sprites = help->movable_effects().at("menu/help/movable_effect0");
  ASSERT_EQ(sprites.size(), 3u);
  for (const auto& sprite : sprites) {
    // No dispersion: centred on the node's position, then drifting up.
    const math::Point2<float> at = sprite->position_f();
    EXPECT_NEAR(at.x + static_cast<float>(sprite->dimensions().width) / 2.0f, 100.0f, 0.5f);
    EXPECT_LE(at.y + static_cast<float>(sprite->dimensions().height) / 2.0f, 80.0f + 0.5f);
    EXPECT_EQ(sprite->velocity().y, -20.0f);
    EXPECT_TRUE(sprite->additive());
    EXPECT_FALSE(sprite->loop());
  }

  // Watched without being held: a replacement may take the ended sprite's
  // place in memory, never its identity.
  const std::weak_ptr<MovableAnimationSpot> first = sprites[0];
  // A pass lasts at most 1.5 seconds; the next frame replaces the ended ones.
  static_cast<void>(sprites[0]->update(2.0f));
  Step();
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(sprites[2]->is_playing());
}

// The shipped skin's drift: a spread of 30 around the node and passes of
// 1.5 s give or take half a second.
std::string shipped_drift_skin() {
  std::string skin = test::game_menus_skin();
  const std::string fixed = "random_dispersion='0' play_time='1'";
  skin.replace(skin.find(fixed), fixed.size(), "random_dispersion='30' play_time='1.5'");
  return skin;
}

class ShippedDriftHelpTest : public test::GameMenusTest {
 protected:
  ShippedDriftHelpTest() : GameMenusTest(shipped_drift_skin()) {}
};

TEST_F(ShippedDriftHelpTest, SpritesLandWithinTheSpreadAndEveryEndedOneIsReplaced) {
  LogIn("Ann");
  const auto help = controller().help_screen();
  system->show_modal(help);
  Step();
  const auto& sprites = help->movable_effects().at("menu/help/movable_effect0");
  std::set<float> columns;
  for (int round = 0; round < 4; ++round) {
    ASSERT_EQ(sprites.size(), 3u) << round;
    // Held here, so a new sprite cannot take an old one's address.
    const std::vector<std::shared_ptr<MovableAnimationSpot>> old(sprites.begin(), sprites.end());
    for (const auto& sprite : old) {
      const math::Point2<float> at = sprite->position_f();
      const float x = at.x + static_cast<float>(sprite->dimensions().width) / 2.0f;
      const float y = at.y + static_cast<float>(sprite->dimensions().height) / 2.0f;
      EXPECT_LE(std::abs(x - 100.0f), 30.5f) << round;
      EXPECT_LE(std::abs(y - 80.0f), 30.5f) << round;
      EXPECT_GE(sprite->play_time(), 1.0f) << round;
      EXPECT_LE(sprite->play_time(), 2.0f) << round;
      columns.insert(x);
      static_cast<void>(sprite->update(2.01f));
      EXPECT_FALSE(sprite->is_playing()) << round;
    }
    Step();
    for (const auto& sprite : sprites) EXPECT_EQ(std::count(old.begin(), old.end(), sprite), 0) << round;
  }
  // Random spots, not one.
  EXPECT_GT(columns.size(), 1u);
}

}  // namespace
}  // namespace nurax::ob::gui
