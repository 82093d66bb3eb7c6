/*
 * Checks who gets to answer show_message_box and which answer comes back. An installed handler is
 * asked first. Without one, the display's box and the fallback are tried, in an order set by
 * whether the display's box would take the keyboard. When none of them can show, title and text go
 * to stderr and the default button answers. The installed boxes outlive a test, so a test that
 * sets one takes it out with nullptr at its end.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nurax::platform {
namespace {

using A = MessageBoxAnswer;
using B = MessageBoxButtons;

// A box that notes its name in `shown` and gives the answer.
MessageBoxHandler noting_box(std::vector<std::string>& shown, const char* name, std::optional<A> answer) {
  // The box holds shown by reference and name as a bare pointer, so both must last as long as the
  // box stays installed.
  return [&shown, name, answer](const MessageBoxRequest&) {
    shown.push_back(name);
    return answer;
  };
}

TEST(MessageBox, WithoutADisplayTheDefaultButtonAnswers) {
  struct Case {
    B buttons;
    int default_button;
    A answer;
  };
  // default_button counts from 0 in the order of the buttons, so 1 in abort, retry, ignore is
  // retry. An index below the range, such as -1, ends at the first button just as one above it
  // does.
  const Case cases[] = {
      {B::ok, 0, A::ok},         {B::abort_retry_ignore, 1, A::retry}, {B::retry_cancel, 1, A::cancel},
      {B::yes_no, 0, A::yes},    {B::yes_no_cancel, 7, A::yes},  // no such button: the first
      {B::ok_cancel, -1, A::ok},
  };
  for (const Case& c : cases) {
    MessageBoxRequest request{"title", "text", c.buttons, c.default_button};
    // GetCapturedStderr ends a capture, so each case has to start its own.
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_message_box(request), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "title\ntext\n");
  }
}

TEST(MessageBox, AnInstalledBoxAnswersUnlessItCannotShow) {
  MessageBoxRequest request{"t", "x", B::ok_cancel, 0};
  set_message_box_handler([](const MessageBoxRequest&) { return std::optional<A>(A::cancel); });
  EXPECT_EQ(show_message_box(request), A::cancel);
  // An empty optional means the box could not be shown. No other box is installed here, so button
  // 0 of ok and cancel answers.
  set_message_box_handler([](const MessageBoxRequest&) { return std::optional<A>(); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(show_message_box(request), A::ok);
  testing::internal::GetCapturedStderr();
  set_message_box_handler(nullptr);
}

TEST(MessageBox, TheFallbackShowsWhatTheDisplaysBoxCannot) {
  std::vector<std::string> shown;
  const auto box = [&shown](const char* name, std::optional<A> answer) { return noting_box(shown, name, answer); };
  const MessageBoxRequest request{"t", "x", B::yes_no, 0};
  set_display_message_box(box("display", std::nullopt));
  set_fallback_message_box(box("fallback", A::no));
  EXPECT_EQ(show_message_box(request), A::no);
  EXPECT_EQ(shown, (std::vector<std::string>{"display", "fallback"}));

  // The display's box that shows keeps the fallback away; a handler takes all.
  shown.clear();
  set_display_message_box(box("display", A::yes));
  EXPECT_EQ(show_message_box(request), A::yes);
  // shown is not cleared before this call: "display" in the list below comes from the call before,
  // and a display box asked despite the handler would add a second one.
  set_message_box_handler(box("handler", A::no));
  EXPECT_EQ(show_message_box(request), A::no);
  EXPECT_EQ(shown, (std::vector<std::string>{"display", "handler"}));
  set_message_box_handler(nullptr);
  set_display_message_box(nullptr);
  set_fallback_message_box(nullptr);
}

// A box that would leave the keyboard with the window behind it comes after
// the fallback, asked as each box shows: a window manager may come or go.
TEST(MessageBox, WhereTheDisplaysBoxWouldNotTakeTheKeyboardTheFallbackComesFirst) {
  struct Case {
    bool takes_keyboard;
    std::optional<A> fallback;
    std::vector<std::string> shown;
    A answer;
  };
  const Case cases[] = {
      {true, A::no, {"display"}, A::yes},
      {false, A::no, {"fallback"}, A::no},
      {false, std::nullopt, {"fallback", "display"}, A::yes},
  };
  const MessageBoxRequest request{"t", "x", B::yes_no, 0};
  std::vector<std::string> shown;
  bool takes_keyboard = false;
  int asked = 0;
  // The check reads takes_keyboard by reference, so one installed box serves all cases while the
  // loop changes the variable.
  set_display_message_box(noting_box(shown, "display", A::yes), [&] {
    ++asked;
    return takes_keyboard;
  });
  for (const Case& c : cases) {
    shown.clear();
    takes_keyboard = c.takes_keyboard;
    set_fallback_message_box(noting_box(shown, "fallback", c.fallback));
    EXPECT_EQ(show_message_box(request), c.answer);
    EXPECT_EQ(shown, c.shown) << c.takes_keyboard;
  }
  // One question for each of the three shows. An answer kept from the first show would leave this
  // at 1.
  EXPECT_EQ(asked, 3);
  set_display_message_box(nullptr);
  set_fallback_message_box(nullptr);
}

TEST(MessageBox, EscapeTakesCancelWhereTheBoxHasItElseTheDefault) {
  struct Case {
    B buttons;
    int default_button;
    A answer;
  };
  // The row with yes_no_cancel has no as its default, yet cancel wins; yes_no has no cancel, so
  // its default, button 1, gives no.
  const Case cases[] = {
      {B::ok, 0, A::ok},
      {B::ok_cancel, 0, A::cancel},
      {B::yes_no_cancel, 1, A::cancel},
      {B::retry_cancel, 0, A::cancel},
      {B::yes_no, 1, A::no},
      {B::abort_retry_ignore, 2, A::ignore},
      {B::yes_no, 5, A::yes},  // no such button: the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape_answer(MessageBoxRequest{"t", "x", c.buttons, c.default_button}), c.answer)
        << static_cast<int>(c.buttons);
  }
}

}  // namespace
}  // namespace nurax::platform
