/*
 * Checks which input events the control takes and which of them run its callback. A test passes an
 * event through offer(), which asks the control with query_event and hands the event to
 * deliver_event if it was taken. The two flags it returns therefore tell a refused event, a taken
 * but unhandled one and a handled one apart, while the fixture's callback counts the firings in
 * calls.
 */
#include "gui/controls/any_key_control.h"

#include <gtest/gtest.h>

#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"

namespace nurax::ob::gui {
namespace {

// Runs both dispatch phases, as the screen system does.
struct Dispatch {
  bool accepted = false;
  bool handled = false;
};

Dispatch offer(lark::Control& control, const lark::events::Event& event) {
  Dispatch result;
  result.accepted = control.query_event(event);
  if (result.accepted) result.handled = control.deliver_event(event);
  return result;
}

class AnyKeyControlTest : public ::testing::Test {
 protected:
  AnyKeyControlTest() : control(&parent) {
    control.set_callback([this] { ++calls; });
  }

  // Declared before control, which gets its address in the constructor: members are built in this
  // order and destroyed in reverse, so the parent outlives its child.
  lark::Control parent;
  DummyAnyKeyScreenControl control;
  lark::Input input;
  int calls = 0;
};

TEST_F(AnyKeyControlTest, BecomesAChildOfItsParent) { EXPECT_EQ(control.parent(), &parent); }

TEST_F(AnyKeyControlTest, LeftClickFiresOnceRightClickIsIgnored) {
  const Dispatch click = offer(control, lark::SelectPressEvent(input));
  EXPECT_TRUE(click.accepted);
  EXPECT_TRUE(click.handled);
  EXPECT_EQ(calls, 1);

  EXPECT_FALSE(offer(control, lark::SelectReleaseEvent(input)).accepted);
  EXPECT_FALSE(offer(control, lark::ContextPressEvent(input)).accepted);
  EXPECT_FALSE(offer(control, lark::CharEvent(input, 'a', 1)).accepted);
  EXPECT_EQ(calls, 1);
}

// Every key event is taken, only a space press is handled and fires.
TEST_F(AnyKeyControlTest, OnlySpacePressFires) {
  struct Case {
    int key;
    bool press;
    bool fires;
  };
  const Case cases[] = {{32, true, true},  {32, false, false}, {27, true, false},
                        {13, true, false}, {65, true, false},  {27, false, false}};
  for (const Case& c : cases) {
    // One control serves all the rows. Without the reset, the space press of the first row would
    // leave 1 where the later rows expect 0.
    calls = 0;
    const Dispatch d = c.press ? offer(control, lark::KeyPressEvent(input, c.key, 0))
                               : offer(control, lark::KeyReleaseEvent(input, c.key));
    SCOPED_TRACE(testing::Message() << "key " << c.key << (c.press ? " press" : " release"));
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(d.handled, c.fires);
    EXPECT_EQ(calls, c.fires ? 1 : 0);
  }
}

// The result of a left click or a space press does not depend on a callback being set, nor on
// having a parent.
TEST(AnyKeyControlNoCallbackTest, ClickIsStillHandled) {
  DummyAnyKeyScreenControl control(nullptr);
  const lark::Input input;
  EXPECT_TRUE(offer(control, lark::SelectPressEvent(input)).handled);
  EXPECT_TRUE(offer(control, lark::KeyPressEvent(input, 32, 0)).handled);
}

}  // namespace
}  // namespace nurax::ob::gui
