/*
 * Installs a message box handler that records the request and answers no, then checks how the
 * flags, texts and answer of MessageBoxW and MessageBoxA are converted.
 */
#include "platform/window/message_box_sdl.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace nurax::platform {
namespace {

TEST(MessageBox, TheSystemFlagsBecomeThePlatformsRequest) {
  MessageBoxRequest seen;
  set_message_box_handler([&seen](const MessageBoxRequest& request) -> std::optional<MessageBoxAnswer> {
    seen = request;
    return MessageBoxAnswer::no;
  });
  EXPECT_EQ(MessageBoxW(nullptr, L"Quit the game?", L"Ostrel", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(seen.text, "Quit the game?");
  EXPECT_EQ(seen.title, "Ostrel");
  EXPECT_EQ(seen.buttons, MessageBoxButtons::yes_no);
  EXPECT_EQ(seen.icon, MessageBoxIcon::question);
  // Counted from zero, so MB_DEFBUTTON2 is 1.
  EXPECT_EQ(seen.default_button, 1);

  MessageBoxA(nullptr, "This application requires 3D Acceleration to run.", "You need 3D Acceleration",
              MB_OK | MB_ICONERROR | MB_TOPMOST);
  EXPECT_EQ(seen.buttons, MessageBoxButtons::ok);
  EXPECT_EQ(seen.icon, MessageBoxIcon::error);
  EXPECT_TRUE(seen.top_most);
  // The handler holds a reference to the local seen, so it must be removed before the test
  // returns.
  set_message_box_handler(nullptr);
}

}  // namespace
}  // namespace nurax::platform
