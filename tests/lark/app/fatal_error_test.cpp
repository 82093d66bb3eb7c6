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

// The box quotes the main log whichever channel made it: held in memory
// before the lock, in its file after it. A start that stops early may have
// written only errors and named channels' lines, no unnamed information.
TEST(FatalError, TheBoxQuotesTheMainLogWhicheverChannelWroteIt) {
  const struct {
    const char* row;
    bool held;
    const LogChannel* before;  // a channel that writes before the error, if any
    std::string before_line;
  } rows[] = {
      {"held, the error alone", true, nullptr, ""},
      {"held, a named channel first", true, &::nurax::io::log_warning, "[nurax.io] warning: no folder\n"},
      {"in its file, the error alone", false, nullptr, ""},
      {"in its file, a named channel first", false, &exception_log, "[exception] error: no folder\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    ::nurax::test::LogCapture captured(::nurax::test::log_everything);
    if (r.held) hold_log_files();
    if (r.before != nullptr) r.before->message() << "no folder";
    ShownBoxes boxes;
    show_fatal_error("Ostrel cannot start", "The game cannot start: no data");
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string lines = r.before_line + "[] error: Ostrel cannot start: The game cannot start: no data\n";
    EXPECT_EQ(boxes.shown[0].text, "The game cannot start: no data\n\nRecent log entries (\"" + captured.log_path() +
                                       "\"):\n" + lines + "\n");
    if (r.held) {
      EXPECT_FALSE(captured.has_log());
    } else {
      EXPECT_EQ(captured.text(), lines);
    }
  }
}

// With logging off nothing is held or written: the box is the message alone.
TEST(FatalError, WithLoggingOffTheBoxHasNoLogEntries) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "in its file");
    ::nurax::test::LogCapture captured;
    if (held) hold_log_files();
    ShownBoxes boxes;
    show_fatal_error("Ostrel cannot start", "The game cannot start: no data");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "The game cannot start: no data\n\n");
  }
}

}  // namespace
}  // namespace nurax::lark
