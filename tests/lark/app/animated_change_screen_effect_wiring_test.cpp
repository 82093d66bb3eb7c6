#include <gtest/gtest.h>

#include <memory>

#include "lark/gui/animated_change_screen_effect.h"
#include "lark/gui/basic_screen.h"
#include "screen_system_test_support.h"

namespace nurax::lark::test {
namespace {

// The adapter drives the transition through the stack's lock to its end:
// the held show is applied while the stack is locked, the overlay covers
// the new screen, and the new screen gets the focus once it has played.
TEST_F(ScreenSystemTest, AChangeScreenTransitionRunsToItsEnd) {
  auto effect = std::make_shared<AnimatedChangeScreenEffect>(screens, "");
  auto a = std::make_shared<BasicScreen>();
  auto b = std::make_shared<BasicScreen>();
  screens.show(a);
  screens.calculate();
  screens.set_change_effect(effect);

  screens.show(b);
  screens.calculate();
  EXPECT_EQ(effect->state(), AnimatedChangeScreenEffect::before_change);
  EXPECT_EQ(screens.top(), a);
  EXPECT_TRUE(screens.locked());

  screens.calculate();
  EXPECT_EQ(screens.top(), b);
  EXPECT_EQ(effect->overlay().parent(), &b->control());
  EXPECT_FALSE(b->is_focused());

  screens.calculate();
  EXPECT_EQ(effect->state(), AnimatedChangeScreenEffect::idle);
  EXPECT_FALSE(screens.locked());
  EXPECT_TRUE(b->is_focused());
  EXPECT_EQ(effect->overlay().parent(), nullptr);

  // Uncovering A is a change too; closing the last screen goes through at
  // once.
  screens.close_top();
  for (int step = 0; step < 3; ++step) screens.calculate();
  EXPECT_EQ(screens.top(), a);
  EXPECT_TRUE(a->is_focused());
  screens.close_top();
  screens.calculate();
  EXPECT_TRUE(screens.empty());
}

}  // namespace
}  // namespace nurax::lark::test
