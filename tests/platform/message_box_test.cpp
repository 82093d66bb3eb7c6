#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace nurax::platform {
namespace {

using A = MessageBoxAnswer;
using B = MessageBoxButtons;

TEST(MessageBox, WithoutADisplayTheDefaultButtonAnswers) {
  struct Case {
    B buttons;
    int default_button;
    A answer;
  };
  const Case cases[] = {
      {B::ok, 0, A::ok},         {B::abort_retry_ignore, 1, A::retry}, {B::retry_cancel, 1, A::cancel},
      {B::yes_no, 0, A::yes},    {B::yes_no_cancel, 7, A::yes},  // no such button: the first
      {B::ok_cancel, -1, A::ok},
  };
  for (const Case& c : cases) {
    MessageBoxRequest request{"title", "text", c.buttons, c.default_button};
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_message_box(request), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "title\ntext\n");
  }
}

TEST(MessageBox, AnInstalledBoxAnswersUnlessItCannotShow) {
  MessageBoxRequest request{"t", "x", B::ok_cancel, 0};
  set_message_box_handler([](const MessageBoxRequest&) { return std::optional<A>(A::cancel); });
  EXPECT_EQ(show_message_box(request), A::cancel);
  set_message_box_handler([](const MessageBoxRequest&) { return std::optional<A>(); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(show_message_box(request), A::ok);
  testing::internal::GetCapturedStderr();
  set_message_box_handler(nullptr);
}

}  // namespace
}  // namespace nurax::platform
