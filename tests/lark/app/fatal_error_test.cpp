#include "lark/app/fatal_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/log_capture.h"
#include "platform/message_box.h"

namespace nurax::lark {
namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxRequest;

// The boxes shown, each answered OK.
class ShownBoxes {
 public:
  ShownBoxes() {
    platform::set_message_box_handler([this](const MessageBoxRequest& request) -> std::optional<MessageBoxAnswer> {
      shown.push_back(request);
      return MessageBoxAnswer::ok;
    });
  }
  ~ShownBoxes() { platform::set_message_box_handler({}); }
  ShownBoxes(const ShownBoxes&) = delete;
  ShownBoxes& operator=(const ShownBoxes&) = delete;

  std::vector<MessageBoxRequest> shown;
};

// Where a log file is kept, the fatal box ends with its last lines, the
// error itself the last of them.
TEST(FatalError, TheBoxShowsTheRecentLogEntries) {
  ::nurax::test::LogCapture captured(::nurax::test::log_everything);
  for (int i = 1; i <= 12; ++i) default_log.message() << "step " << i;
  ShownBoxes boxes;
  show_fatal_error("Ostrel", "The game has to close: no sound");
  ASSERT_EQ(boxes.shown.size(), 1u);
  const MessageBoxRequest& box = boxes.shown[0];
  EXPECT_EQ(box.title, "Ostrel");
  EXPECT_EQ(box.icon, platform::MessageBoxIcon::error);
  EXPECT_EQ(box.buttons, platform::MessageBoxButtons::ok);
  std::string expected = "The game has to close: no sound\n\nRecent log entries (\"" + captured.log_path() + "\"):\n";
  for (int i = 5; i <= 12; ++i) expected += "[] step " + std::to_string(i) + "\n";
  expected += "[] error: Ostrel: The game has to close: no sound\n\n";
  EXPECT_EQ(box.text, expected);
}

// Before the lock the log is held in memory: the box quotes what is held.
TEST(FatalError, TheBoxQuotesTheHeldLogBeforeTheLock) {
  ::nurax::test::LogCapture captured(::nurax::test::log_everything);
  hold_log_files();
  default_log.message() << "before the lock";
  ShownBoxes boxes;
  show_fatal_error("Ostrel cannot start", "The game cannot start: no data");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "The game cannot start: no data\n\nRecent log entries (\"" + captured.log_path() +
                                     "\"):\n[] before the lock\n"
                                     "[] error: Ostrel cannot start: The game cannot start: no data\n\n");
  EXPECT_FALSE(captured.has_log());
}

}  // namespace
}  // namespace nurax::lark
