// The error box: one modal box that shows a failure together with the last
// lines of the log, so that a player's screenshot carries the context.
#pragma once

#include <exception>

namespace nurax {

// Button sets of report_error.
enum ErrorBoxButtons : int {
  error_box_ok = 0,
  error_box_retry_cancel = 3,
  error_box_abort_retry_ignore = 7,  // Retry is the default
};

// Answers of report_error.
enum ErrorBoxAnswer : int {
  error_box_answer_ok = 0,      // OK and anything else
  error_box_answer_cancel = 1,  // Cancel or Abort; also a box that failed
  error_box_answer_retry = 2,
  error_box_answer_ignore = 4,
};

// Shows `message` (may be null), the recent log entries and `extra` (may be
// null) under `title`. `buttons`: 3 Retry and Cancel, 7 Abort, Retry and
// Ignore, anything else OK. `owner` is the owning window (may be null).
int report_error(const char* message, const char* title, int buttons, const void* owner, const char* extra);

// The same with the exception's what() as message and the readable name of
// its dynamic type as title.
int report_error(const std::exception& e, int buttons, const void* owner, const char* extra);

}  // namespace nurax
