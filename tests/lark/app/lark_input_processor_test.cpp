/*
 * Calls the input processor as the window layer would and compares the events that reach a logging
 * control covering the whole 800 by 600 area. The processor also keeps the key table and the
 * cursor in the screens' input, and the tests check when these change relative to the event sent.
 * take() hands over the events logged since the last call, so each check sees only its own.
 */
#include "lark/app/lark_input_processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lark/app/screen_system_test_support.h"
#include "lark/gui/events/input.h"
#include "lark/lark_visual_holders_manager.h"

namespace nurax::lark::test {
namespace {

using Strings = std::vector<std::string>;
using ProcessorTest = ScreenSystemTest;

TEST_F(ProcessorTest, EachCallGivesItsEvents) {
  add("C", 0, 0, 800, 600);
  struct Case {
    const char* name;
    std::function<void(LarkInputProcessor&)> call;
    Strings events;
  };
  // The last argument of a press gives the button: 1 left, 2 left double, 3 middle, negative for
  // the right one. A wheel step counts 120, so -2 gives -240. The character 0x141 keeps only 0x41,
  // which is 65.
  const Case cases[] = {
      {"left", [](auto& p) { p.MouseDown(5, 5, 1); }, {"C:SelectPress"}},
      {"left double", [](auto& p) { p.MouseDown(5, 5, 2); }, {"C:OpenA"}},
      {"middle", [](auto& p) { p.MouseDown(5, 5, 3); }, {"C:MiddlePress"}},
      {"right", [](auto& p) { p.MouseDown(5, 5, -1); }, {"C:ContextPress"}},
      {"right double", [](auto& p) { p.MouseDown(5, 5, -2); }, {"C:ContextPress", "C:ContextOpen"}},
      {"unknown press", [](auto& p) { p.MouseDown(5, 5, 7); }, {}},
      {"left up", [](auto& p) { p.MouseUp(5, 5, 1); }, {"C:SelectRelease"}},
      {"right up", [](auto& p) { p.MouseUp(5, 5, -1); }, {"C:ContextRelease"}},
      {"middle up", [](auto& p) { p.MouseUp(5, 5, 3); }, {"C:MiddleRelease"}},
      {"double ups",
       [](auto& p) {
         // A double click's second release has no event of its own, for either button.
         p.MouseUp(5, 5, 2);
         p.MouseUp(5, 5, -2);
       },
       {}},
      {"wheel of less than a step", [](auto& p) { p.MouseWheel(0); }, {"C:Wheel0"}},
      {"wheel back", [](auto& p) { p.MouseWheel(-2); }, {"C:Wheel-240"}},
      {"character keeps the low byte", [](auto& p) { p.KeyChar(L'\x141'); }, {"C:Char65"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call(processor());
    EXPECT_EQ(take(), c.events);
  }
}

TEST_F(ProcessorTest, KeyEventsSeeTheTableBeforeTheirKey) {
  LogControl& control = add("C", 0, 0, 800, 600);
  Strings seen;
  control.on_event = [&seen](const events::Event& event) {
    if (const auto* key = dynamic_cast<const KeyEvent*>(&event)) {
      // Asks the table from inside the event, which shows its state at that moment: the key is
      // still up during its press and still down during its release.
      seen.push_back(event_name(event) + (key->key_down(65) ? " down" : " up"));
    }
  };
  processor().KeyDown(65);
  EXPECT_TRUE(screens.input().key_down(65));
  processor().KeyUp(65);
  EXPECT_FALSE(screens.input().key_down(65));
  EXPECT_EQ(seen, (Strings{"KeyPress65 up", "KeyRelease65 down"}));
}

TEST_F(ProcessorTest, MovesReportTheMovementAndButtonsTheLastPosition) {
  LogControl& control = add("C", 0, 0, 800, 600);
  math::Point2<int> pressed_at;
  control.on_event = [&pressed_at](const events::Event& event) {
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event)) pressed_at = press->position();
  };
  processor().MouseMove(10, 20);
  // From (10, 20) to (15, 18) is a movement of (5, -2).
  processor().MouseMove(15, 18);
  // The press is given (99, 99) but reports (15, 18), where the last move ended.
  processor().MouseDown(99, 99, 1);
  EXPECT_EQ(take(), (Strings{"C:Position10,20", "C:Position5,-2", "C:SelectPress"}));
  EXPECT_EQ(pressed_at, (math::Point2<int>{15, 18}));
}

TEST_F(ProcessorTest, NothingPassesWhileTheOverlayIsShown) {
  add("C", 0, 0, 800, 600);
  processor().MouseMove(10, 10);
  // Drops the event of the first move, which only sets the cursor.
  take();
  LarkVisualHoldersManager overlay;
  LarkVisualHoldersManager::set_instance(&overlay);
  overlay.show();
  processor().MouseMove(50, 50);
  processor().MouseDown(50, 50, 1);
  processor().KeyDown(65);
  processor().MouseWheel(1);
  EXPECT_EQ(take(), Strings{});
  EXPECT_FALSE(screens.input().key_down(65));
  // The blocked move left the cursor at (10, 10), so the later move to (12, 13) reports (2, 3) and
  // not a jump from (50, 50).
  EXPECT_EQ(screens.input().cursor(), (math::Point2<int>{10, 10}));
  overlay.hide();
  // The global pointer refers to a local object and has to be cleared before the test returns.
  LarkVisualHoldersManager::set_instance(nullptr);
  processor().MouseMove(12, 13);
  EXPECT_EQ(take(), (Strings{"C:Position2,3"}));
}

}  // namespace
}  // namespace nurax::lark::test
