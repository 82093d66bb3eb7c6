/*
 * Checks which input events the desktop accepts, which of them it handles and what they call. The
 * fixture's callbacks append a word to one list, so a test can compare both the order and the
 * number of calls. Accepting and handling are separate answers: offer() requires the first and
 * returns the second.
 */
#include "gui/view/desktop_input.h"

#include <gtest/gtest.h>

#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"

namespace nurax::ob::gui {
namespace {

class DesktopInputTest : public ::testing::Test {
 protected:
  DesktopInputTest() {
    targets.move_platform = [this](float x) { calls.push_back("move " + std::to_string(static_cast<int>(x))); };
    targets.shoot = [this] { calls.push_back("shoot"); };
    targets.swap_platform_ball = [this] { calls.push_back("swap"); };
    targets.menu = [this] { calls.push_back("menu"); };
    targets.pause = [this] { calls.push_back("pause"); };
    targets.save_game = [this] { calls.push_back("save"); };
    targets.load_game = [this] { calls.push_back("load"); };
    // The move callback receives this cursor x, 321, and not the 1 that the tests pass to the
    // position events.
    input.set_cursor(321, 45);
  }

  bool offer(const lark::events::Event& event, bool paused) {
    EXPECT_TRUE(desktop_accepts_event(event));
    return handle_desktop_event(event, paused, targets);
  }

  DesktopInputTargets targets;
  std::vector<std::string> calls;
  lark::Input input;
};

TEST_F(DesktopInputTest, PointerCommandsSteerTheGameOnlyWhileNotPaused) {
  EXPECT_TRUE(offer(lark::PositionEvent(input, 1, 1), false));
  EXPECT_TRUE(offer(lark::SelectPressEvent(input), false));
  EXPECT_TRUE(offer(lark::ContextPressEvent(input), false));
  EXPECT_EQ(calls, (std::vector<std::string>{"move 321", "shoot", "swap"}));

  calls.clear();
  EXPECT_FALSE(offer(lark::PositionEvent(input, 1, 1), true));
  EXPECT_FALSE(offer(lark::SelectPressEvent(input), true));
  EXPECT_FALSE(offer(lark::ContextPressEvent(input), true));
  EXPECT_TRUE(calls.empty());
}

TEST_F(DesktopInputTest, KeysWorkPausedOrNotAndOnlyEscapeIsHandled) {
  for (const bool paused : {false, true}) {
    calls.clear();
    EXPECT_TRUE(offer(lark::KeyPressEvent(input, 27, 0), paused));
    // Keys 32, 113 and 114 call pause, save and load but still report false; only 27 reports true.
    // Key 65 calls nothing, so five events leave four entries.
    EXPECT_FALSE(offer(lark::KeyPressEvent(input, 32, 0), paused));
    EXPECT_FALSE(offer(lark::KeyPressEvent(input, 113, 0), paused));
    EXPECT_FALSE(offer(lark::KeyPressEvent(input, 114, 0), paused));
    EXPECT_FALSE(offer(lark::KeyPressEvent(input, 65, 0), paused));
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "pause", "save", "load"})) << paused;
  }
}

TEST_F(DesktopInputTest, WithoutCallbacksEscapeIsNotHandledAndSpaceDoesNothing) {
  // A cleared callback has to be checked before it is called, and key 27 then reports false
  // because nothing took it.
  targets.menu = nullptr;
  targets.pause = nullptr;
  EXPECT_FALSE(offer(lark::KeyPressEvent(input, 27, 0), false));
  EXPECT_FALSE(offer(lark::KeyPressEvent(input, 32, 0), false));
  EXPECT_TRUE(calls.empty());
}

TEST_F(DesktopInputTest, OtherAcceptedEventsAreTakenButNotHandled) {
  EXPECT_FALSE(offer(lark::SelectReleaseEvent(input), false));
  EXPECT_FALSE(offer(lark::ContextReleaseEvent(input), false));
  EXPECT_FALSE(offer(lark::WheelEvent(input, 120), false));
  EXPECT_FALSE(offer(lark::MiddlePressEvent(input), false));
  EXPECT_FALSE(offer(lark::MiddleReleaseEvent(input), false));
  EXPECT_FALSE(offer(lark::CharEvent(input, 'a', 1), false));
  EXPECT_FALSE(offer(lark::KeyReleaseEvent(input, 27), false));
  EXPECT_TRUE(calls.empty());
  // Asked directly, because offer() would fail the test on an event that is not accepted.
  EXPECT_FALSE(desktop_accepts_event(lark::OpenEventA(input)));
}

}  // namespace
}  // namespace nurax::ob::gui
