/*
 * Steps a screen stack through animated changes and checks the effect's state after each step.
 * Showing a screen only requests the change; the effect holds it back through can_change while the
 * forward part plays, then lets it through and plays the reverse part over the new screen. During
 * both parts the stack is locked and an overlay hangs on the current screen's control. Each
 * calculate() is one step, so the tests count calls to know where the animation stands.
 */
#include "lark/gui/animated_change_screen_effect.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <vector>

#include "a3d/animation.h"
#include "a3d/render/animation_render.h"
#include "framework/app/lark_app_base.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/screens/screen_system.h"

namespace nurax::lark {
namespace {

using State = AnimatedChangeScreenEffect::State;

// The stack with the adapter's four effect hooks, stepping 0.1 s.
class TransitionStack : public screens::ScreenSystem {
 public:
  AnimatedChangeScreenEffect* effect = nullptr;

 protected:
  // With no effect attached the stack is never held back.
  bool can_change() override { return effect == nullptr || effect->can_change(); }
  void on_changes_applied() override {
    if (effect != nullptr) effect->on_changes_applied();
  }
  void on_calculated() override {
    // A fixed step keeps the tests independent of real time. A part of 0.25 s needs three updates:
    // 0.1 and 0.2 fall short, and the third passes the end.
    if (effect != nullptr) effect->update(0.1f);
  }
  void on_screen_closed() override {
    // The cast gives null when the top is empty or is not a BasicScreen, and the effect is then
    // not told.
    auto* closing = dynamic_cast<BasicScreen*>(top().get());
    if (effect != nullptr && closing != nullptr) effect->on_screen_closed(*closing);
  }
};

// Screen A is up on the default application; the effect's animation lasts 0.25 s.
class ChangeEffectTest : public ::testing::Test {
 protected:
  ChangeEffectTest() {
    auto animation = boost::make_shared<a3d::Animation>();
    // try_emplace returns an iterator and a flag, so first->second is the new transformation. Its
    // end at 0.25 is what gives the animation its length.
    animation->transformations().try_emplace("length").first->second.set_end(0.25f);
    effect.render().set_animation(animation);
    stack.effect = &effect;
    stack.show(a);
    stack.calculate();
  }

  // One step per expected state.
  void expect_states(const std::vector<State>& states) {
    for (std::size_t i = 0; i < states.size(); ++i) {
      stack.calculate();
      EXPECT_EQ(effect.state(), states[i]) << "step " << i;
    }
  }

  // Members are built in this order: the application before the screens, and the stack before the
  // effect that takes it.
  Lark::LarkAppBase app;
  TransitionStack stack;
  AnimatedChangeScreenEffect effect{stack, ""};
  std::shared_ptr<BasicScreen> a = std::make_shared<BasicScreen>();
  std::shared_ptr<BasicScreen> b = std::make_shared<BasicScreen>();
};

TEST_F(ChangeEffectTest, TheChangeWaitsForTheForwardPartAndTheReversePartPlaysOverTheNewScreen) {
  ASSERT_EQ(stack.top(), a);
  ASSERT_EQ(effect.state(), AnimatedChangeScreenEffect::idle);
  int callbacks = 0;
  effect.set_before_change_callback([&] { ++callbacks; });

  stack.show(b);
  // show() alone leaves a on top; the change is pending and the effect already refuses it.
  EXPECT_TRUE(effect.needs_change());
  EXPECT_FALSE(effect.can_change());
  stack.calculate();
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::before_change);
  EXPECT_EQ(stack.top(), a);
  EXPECT_TRUE(stack.locked());
  EXPECT_FALSE(a->is_focused());
  EXPECT_EQ(effect.overlay().parent(), &a->control());
  EXPECT_EQ(effect.overlay().dimensions(), (math::Dimensions2<int>{app.mWidth, app.mHeight}));
  // The overlay is a child of the screen's control, so it is placed at the negated position to
  // cancel the parent's. With the control at (10, 20) it sits at (-10, -20) and covers the window
  // from its corner.
  const math::Point2<int> root = a->control().position();
  EXPECT_EQ(effect.overlay().position(), (math::Point2<int>{-root.x, -root.y}));

  stack.calculate();
  // The step that started the part did not advance it, so this is the first 0.1 s: 0.1 / 0.25 =
  // 0.4.
  EXPECT_NEAR(effect.progress(), 0.4f, 1e-5f);
  stack.calculate();
  EXPECT_EQ(stack.top(), a);
  EXPECT_EQ(callbacks, 0);

  // The forward part ends: the held show goes through in the same step and
  // the reverse part starts over B, which stays without the focus.
  stack.calculate();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(stack.top(), b);
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::after_change);
  EXPECT_FALSE(b->is_focused());
  EXPECT_EQ(effect.overlay().parent(), &b->control());
  EXPECT_FLOAT_EQ(effect.progress(), 0);

  expect_states({AnimatedChangeScreenEffect::after_change, AnimatedChangeScreenEffect::after_change,
                 AnimatedChangeScreenEffect::idle});
  EXPECT_FALSE(stack.locked());
  EXPECT_TRUE(b->is_focused());
  EXPECT_EQ(effect.overlay().parent(), nullptr);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(ChangeEffectTest, ModalScreensAndTheLastCloseChangeAtOnce) {
  auto modal = std::make_shared<BasicScreen>();
  stack.show_modal(modal);
  // A modal screen asks for no transition, so a single step is enough to put it on top, and
  // closing it again is just as direct.
  EXPECT_FALSE(effect.needs_change());
  stack.calculate();
  EXPECT_EQ(stack.top(), modal);
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::idle);

  stack.close_top();
  stack.calculate();
  EXPECT_EQ(stack.top(), a);
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::idle);

  stack.close_top();
  EXPECT_TRUE(effect.can_change());
  stack.calculate();
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::idle);
}

TEST_F(ChangeEffectTest, WithoutPlayBeforeOnlyTheReversePartPlaysThenTheOverridesGoBack) {
  // The second argument true makes the override last for one change; the checks after the
  // transition find the earlier values back.
  effect.set_play_before(false, true);
  effect.set_color(Lark::Color(255, 0, 0, 128), true);
  stack.show(b);
  stack.calculate();
  EXPECT_EQ(stack.top(), b);
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::after_change);
  // The reverse part starts at the animation's end and runs down towards zero.
  EXPECT_FLOAT_EQ(effect.render().time(), 0.25f);
  EXPECT_EQ(effect.render().color(), Lark::Color(255, 0, 0, 128));

  expect_states({AnimatedChangeScreenEffect::after_change, AnimatedChangeScreenEffect::after_change,
                 AnimatedChangeScreenEffect::idle});
  EXPECT_TRUE(effect.play_before());
  EXPECT_EQ(effect.render().color(), Lark::Color(255, 255, 255, 255));

  // Kept overrides stay.
  effect.set_play_before(false, false);
  stack.show(a);
  // Four states here against three above, because the step that starts the reverse part is counted
  // too; earlier a separate calculate() had taken it.
  expect_states({AnimatedChangeScreenEffect::after_change, AnimatedChangeScreenEffect::after_change,
                 AnimatedChangeScreenEffect::after_change, AnimatedChangeScreenEffect::idle});
  EXPECT_FALSE(effect.play_before());
}

TEST_F(ChangeEffectTest, WithoutAnimationEachPartEndsOnTheNextStep) {
  AnimatedChangeScreenEffect bare(stack, "");
  stack.effect = &bare;
  stack.show(b);
  stack.calculate();
  EXPECT_EQ(bare.state(), AnimatedChangeScreenEffect::before_change);
  // With no length to play, progress is complete at once, yet each part still takes a step of its
  // own before the next state.
  EXPECT_FLOAT_EQ(bare.progress(), 1);
  stack.calculate();
  EXPECT_EQ(stack.top(), b);
  EXPECT_EQ(bare.state(), AnimatedChangeScreenEffect::after_change);
  stack.calculate();
  EXPECT_EQ(bare.state(), AnimatedChangeScreenEffect::idle);
  EXPECT_TRUE(b->is_focused());
}

TEST_F(ChangeEffectTest, AClosingScreenLetsGoOfTheOverlay) {
  stack.show(b);
  stack.calculate();
  ASSERT_EQ(effect.overlay().parent(), &a->control());
  // Called directly rather than through the stack. The overlay hangs on a, so closing b leaves it
  // alone and only closing a detaches it.
  effect.on_screen_closed(*b);
  EXPECT_EQ(effect.overlay().parent(), &a->control());
  effect.on_screen_closed(*a);
  EXPECT_EQ(effect.overlay().parent(), nullptr);
}

TEST_F(ChangeEffectTest, DisablingMidwayLetsTheChangeThroughAndGivesTheFocusBack) {
  stack.show(b);
  stack.calculate();
  ASSERT_TRUE(stack.locked());

  // Takes effect at once: the overlay and the lock are gone before the next step. The pending show
  // of b is not lost and goes through in the following calculate().
  effect.set_enabled(false);
  EXPECT_EQ(effect.overlay().parent(), nullptr);
  EXPECT_FALSE(effect.is_active());
  EXPECT_FALSE(stack.locked());
  EXPECT_TRUE(effect.can_change());
  stack.calculate();
  EXPECT_EQ(stack.top(), b);
  EXPECT_TRUE(b->is_focused());

  stack.show(a);
  EXPECT_FALSE(effect.needs_change());
  stack.calculate();
  EXPECT_EQ(stack.top(), a);
  EXPECT_EQ(effect.state(), AnimatedChangeScreenEffect::idle);
}

}  // namespace
}  // namespace nurax::lark
