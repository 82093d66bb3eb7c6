/*
 * Checks how an error report becomes a message box: the text with the log's last lines, the
 * buttons, and the number returned for the answer. A fake handler, installed before the report is
 * made, records the request and then answers, or throws instead; the test without one covers the
 * fallback to standard error. How the log capture is set up decides whether the box quotes log
 * lines.
 */
#include "foundation/crash/error_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/log_capture.h"
#include "platform/message_box.h"

namespace nurax {
namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxRequest;

// Stands in for the window layer's box: records the request and gives the
// chosen answer.
class FakeBox {
 public:
  explicit FakeBox(MessageBoxAnswer answer = MessageBoxAnswer::ok) : answer_(answer) {
    // The handler captures this, so the object must keep its address and outlive its use as the
    // handler; that is why copying is deleted.
    platform::set_message_box_handler([this](const MessageBoxRequest& r) -> std::optional<MessageBoxAnswer> {
      if (throw_) throw std::runtime_error("the box broke");
      // An int does not derive from std::exception, so this reaches the error path that has no
      // message to log.
      if (throw_other_) throw 42;
      shown = r;
      return answer_;
    });
  }
  // The handler outlasts the test unless it is cleared, and would then refer to a destroyed
  // object.
  ~FakeBox() { platform::set_message_box_handler({}); }
  FakeBox(const FakeBox&) = delete;
  FakeBox& operator=(const FakeBox&) = delete;

  void answer(MessageBoxAnswer a) { answer_ = a; }
  void throw_std() { throw_ = true; }
  void throw_other() { throw_other_ = true; }

  MessageBoxRequest shown;

 private:
  MessageBoxAnswer answer_;
  bool throw_ = false;
  bool throw_other_ = false;
};

TEST(ErrorBox, ShowsTheLastNineLinesOfTheLog) {
  test::LogCapture log(test::log_everything);
  for (int i = 1; i <= 20; ++i) default_log.message() << "line " << i;
  FakeBox box;
  report_error("Failed.", "Ostrel", 0, nullptr, "extra");

  std::string expected = "Failed.\n\nRecent log entries (\"" + log.log_path() + "\"):\n";
  // The last nine of twenty lines begin at 20 - 9 + 1 = 12.
  for (int i = 12; i <= 20; ++i) expected += "[] line " + std::to_string(i) + "\n";
  expected += "\nextra";
  EXPECT_EQ(box.shown.text, expected);
  EXPECT_EQ(box.shown.title, "Ostrel");
  EXPECT_EQ(box.shown.icon, platform::MessageBoxIcon::error);
  EXPECT_TRUE(box.shown.top_most);
}

// A named pipe put at the log's name is no log to read: the box shows at
// once, without its lines, rather than waiting on the pipe.
TEST(ErrorBox, ANamedPipeAtTheLogsNameIsNotWaitedOn) {
  test::LogCapture log(test::log_everything);
  default_log.message() << "line";
  const std::string path = log.log_path();
  ASSERT_EQ(std::rename(path.c_str(), (path + ".moved").c_str()), 0);
  // The test opens no writer for this pipe, so an ordinary blocking open for reading would hang
  // here.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  FakeBox box;
  report_error("Failed.", "Ostrel", 0, nullptr, "extra");
  // The heading with the log's path stays even though no lines follow it.
  EXPECT_EQ(box.shown.text, "Failed.\n\nRecent log entries (\"" + path + "\"):\n\nextra");
  // Gives the real log its name back while the capture still exists.
  std::remove(path.c_str());
  std::rename((path + ".moved").c_str(), path.c_str());
}

TEST(ErrorBox, WithoutALogFileHoldsOnlyTheMessageAndTheExtraText) {
  test::LogCapture log;
  default_log.message() << "filtered out";
  FakeBox box;
  report_error("Failed.", "T", 0, nullptr, "extra");
  EXPECT_EQ(box.shown.text, "Failed.\n\nextra");
  // A null message and null extra text leave the box empty, without even the line breaks that
  // would separate them.
  report_error(nullptr, "T", 0, nullptr, nullptr);
  EXPECT_EQ(box.shown.text, "");
}

TEST(ErrorBox, ButtonsAndAnswers) {
  test::LogCapture log;
  FakeBox box;
  const struct {
    int buttons;
    MessageBoxButtons shown;
    // Counted from zero, so 1 is the second button.
    int default_button;
  } button_cases[] = {
      {0, MessageBoxButtons::ok, 0}, {1, MessageBoxButtons::ok, 0},  // loses the flag 1
      {2, MessageBoxButtons::ok, 0}, {3, MessageBoxButtons::retry_cancel, 0},
      {5, MessageBoxButtons::ok, 0}, {7, MessageBoxButtons::abort_retry_ignore, 1},  // Retry is the default
  };
  for (const auto& c : button_cases) {
    report_error("m", "t", c.buttons, nullptr, nullptr);
    EXPECT_EQ(box.shown.buttons, c.shown) << c.buttons;
    EXPECT_EQ(box.shown.default_button, c.default_button) << c.buttons;
  }

  const struct {
    MessageBoxAnswer answer;
    int result;
  } answer_cases[] = {
      {MessageBoxAnswer::cancel, 1}, {MessageBoxAnswer::abort, 1}, {MessageBoxAnswer::retry, 2},
      {MessageBoxAnswer::ignore, 4}, {MessageBoxAnswer::ok, 0},    {MessageBoxAnswer::yes, 0},
  };
  // The fake gives its answer whatever buttons were requested, so buttons 7 also serves for ok and
  // yes, which such a box does not offer.
  for (const auto& c : answer_cases) {
    box.answer(c.answer);
    EXPECT_EQ(report_error("m", "t", 7, nullptr, nullptr), c.result) << static_cast<int>(c.answer);
  }
}

TEST(ErrorBox, WithoutADisplayWritesToStderrAndTakesTheDefault) {
  test::LogCapture log;
  ::testing::internal::CaptureStderr();
  // No handler is installed here, so each result follows from the default button: Retry for
  // buttons 7 gives 2, and OK for buttons 0 gives 0.
  const int retry = report_error("Something failed.", "Ostrel", 7, nullptr, nullptr);
  const int ok = report_error("Again.", "Ostrel", 0, nullptr, nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(retry, 2);
  EXPECT_EQ(ok, 0);
  EXPECT_NE(err.find("Ostrel"), std::string::npos);
  EXPECT_NE(err.find("Something failed."), std::string::npos);
}

TEST(ErrorBox, AFailingBoxIsLoggedAndAnswersOne) {
  test::LogCapture log(test::log_everything);
  {
    FakeBox box;
    box.throw_std();
    EXPECT_EQ(report_error("m", "t", 0, nullptr, nullptr), 1);
  }
  {
    // A new box is needed because the flag for the std::exception case is never reset and is
    // tested first: on the old box this case would throw the runtime_error again.
    FakeBox box;
    box.throw_other();
    EXPECT_EQ(report_error("m", "t", 0, nullptr, nullptr), 1);
  }
  const std::string text = log.text();
  EXPECT_NE(text.find("[] error: n::report_error() failed with std::exception: the box broke"), std::string::npos)
      << text;
  // The line break belongs to the search: without it, the first report's "failed with
  // std::exception" line would match too.
  EXPECT_NE(text.find("[] error: n::report_error() failed\n"), std::string::npos) << text;
}

TEST(ErrorBox, ForAnExceptionShowsItsTextUnderItsTypeName) {
  test::LogCapture log;
  FakeBox box;
  report_error(std::out_of_range("index 7 of 3"), 0, nullptr, nullptr);
  EXPECT_EQ(box.shown.title, "std::out_of_range");
  // The line breaks after the message stay even when the extra text is null.
  EXPECT_EQ(box.shown.text, "index 7 of 3\n\n");
}

}  // namespace
}  // namespace nurax
