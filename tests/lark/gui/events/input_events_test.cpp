/*
 * Checks a key table with a cursor, and the events built over it. An event keeps a link to its
 * Input and reads the cursor and keys when asked, so the Input must outlive the event; movement,
 * wheel delta and key code are stored in the event itself. The handler can be recorded through a
 * const reference, and kinds of event are told apart by dynamic_cast.
 */
#include "lark/gui/events/input_events.h"

#include <gtest/gtest.h>

#include "lark/gui/events/input.h"

namespace nurax::lark {
namespace {

TEST(InputTest, StartsAtOriginWithKeysUpAndAnswersOnlyExactOne) {
  Input input;
  EXPECT_EQ(input.cursor(), math::Point2<int>(0, 0));
  EXPECT_FALSE(input.key_down(65));
  input.set_key(65, 1);
  // The value 2 is stored but does not read as down: the comparison is with 1, not with non-zero.
  input.set_key(66, 2);
  EXPECT_TRUE(input.key_down(65));
  EXPECT_FALSE(input.key_down(66));
  // Codes outside the table neither crash nor read as down.
  input.set_key(256, 1);
  input.set_key(-1, 1);
  EXPECT_FALSE(input.key_down(256));
  EXPECT_FALSE(input.key_down(-1));
  input.set_cursor(10, 20);
  // Moves relative to the present place: 10 - 3 = 7 and 20 + 5 = 25.
  input.move_cursor(-3, 5);
  EXPECT_EQ(input.cursor(), math::Point2<int>(7, 25));
}

TEST(InputEventsTest, EventsReadTheLiveInputState) {
  Input input;
  // Built before the cursor and key are set, so the checks below fail if the event took a copy.
  SelectPressEvent press(input);
  input.set_cursor(40, 50);
  input.set_key(1, 1);
  EXPECT_EQ(press.position(), math::Point2<int>(40, 50));
  EXPECT_TRUE(press.key_down(1));

  PositionEvent move(input, -4, 6);
  EXPECT_EQ(move.movement(), math::Point2<int>(-4, 6));
  WheelEvent wheel(input, -240);
  EXPECT_EQ(wheel.delta(), -240);

  KeyPressEvent key(input, 13, 1);
  EXPECT_EQ(key.key_code(), 13);
  EXPECT_TRUE(key.down());
  // A release takes no state argument and reads as up.
  KeyReleaseEvent release(input, 13);
  EXPECT_FALSE(release.down());
  CharEvent character(input, 0xE9, 1);
  EXPECT_EQ(character.character(), 0xE9);
  EXPECT_TRUE(character.down());
}

TEST(InputEventsTest, HandlerStartsNullIsRecordedThroughConstAndCopied) {
  Input input;
  ContextOpenEvent event(input);
  const events::Event& as_event = event;
  EXPECT_EQ(as_event.handled(), nullptr);
  // The pointer is compared but not followed, so the address of another object serves as a
  // handler.
  auto* handler = reinterpret_cast<Control*>(&input);
  as_event.set_handled(handler);
  EXPECT_EQ(event.handled(), handler);
  // The copy takes the handler held at this moment; clearing the original afterwards does not
  // reach it.
  events::Event copy(as_event);
  as_event.set_handled(nullptr);
  EXPECT_EQ(copy.handled(), handler);
}

TEST(InputEventsTest, KindsAreToldByDynamicType) {
  Input input;
  const SelectPressEvent press(input);
  const KeyPressEvent key(input, 65, 1);
  // Through base references the casts must go by the run-time type. A press is a CursorEvent both
  // of this namespace and of events.
  const events::Event& a = press;
  const events::Event& b = key;
  EXPECT_NE(dynamic_cast<const CursorEvent*>(&a), nullptr);
  EXPECT_NE(dynamic_cast<const events::CursorEvent*>(&a), nullptr);
  EXPECT_EQ(dynamic_cast<const KeyboardEvent*>(&a), nullptr);
  EXPECT_NE(dynamic_cast<const events::KeyboardEvent*>(&b), nullptr);
  EXPECT_EQ(dynamic_cast<const CursorEvent*>(&b), nullptr);
  events::CursorActivatedEvent activated(7);
  EXPECT_EQ(activated.value(), 7);
}

TEST(InputEventsTest, ModifierMasks) {
  struct Case {
    int key;
    Modifiers mask;
    bool expected;
  };
  Modifiers shift_only;
  shift_only.shift = true;
  Modifiers windows_only;
  windows_only.windows = true;
  const Case cases[] = {
      {-1, Modifiers(true), false},  // nothing down
      {16, Modifiers(), false},      // an empty mask never matches
      {16, shift_only, true},       {17, shift_only, false},     {92, windows_only, true},
      {91, Modifiers(true), true},  {18, Modifiers(true), true},
  };
  for (const Case& c : cases) {
    // A fresh Input for each case, so that no key stays down from the one before; -1 lies outside
    // the table and leaves nothing pressed.
    Input input;
    input.set_key(c.key, 1);
    // The event's own key, 65, plays no part in the result: the modifiers are read from the Input.
    KeyPressEvent event(input, 65, 1);
    EXPECT_EQ(event.modifiers_down(c.mask), c.expected) << c.key;
    EXPECT_EQ(event.modifier_down(), event.modifiers_down(Modifiers(true))) << c.key;
  }
}

}  // namespace
}  // namespace nurax::lark
