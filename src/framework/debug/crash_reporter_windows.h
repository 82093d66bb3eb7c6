// The crash reporter's own windows: "Fatal Error!" with the report, where
// the user chooses to send it; "Error Details", where the user writes what
// they were doing; and "Submitting Report" while the upload runs.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace Lark {

inline constexpr const char* crash_error_title = "Fatal Error!";
inline constexpr const char* crash_details_title = "Error Details";
inline constexpr const char* crash_progress_title = "Submitting Report";
// The size of "Fatal Error!" and "Error Details".
inline constexpr int crash_dialog_width = 400;
inline constexpr int crash_dialog_height = 300;
inline constexpr int crash_progress_width = 240;
inline constexpr int crash_progress_height = 64;
// The user's text keeps at most this many characters.
inline constexpr std::size_t crash_user_text_limit = 8191;

// This base shows no window, as without a display: the report goes to a
// message box and is not sent, the details are an empty text and the upload
// runs unwatched.
class CrashReporterWindows {
 public:
  CrashReporterWindows() = default;
  CrashReporterWindows(const CrashReporterWindows&) = delete;
  CrashReporterWindows& operator=(const CrashReporterWindows&) = delete;
  virtual ~CrashReporterWindows() = default;

  // The report (line ends CR LF) under the error header: true on "Send
  // Report", which is offered only when `offerSend`; false on "Close Now" or
  // when the window is closed.
  virtual bool ShowError(const std::string& report, bool offerSend);
  // The text the user wrote (UTF-8, line ends CR LF) on Continue; none on
  // Abort or when the window is closed.
  virtual std::optional<std::string> AskDetails() { return std::string(); }
  // The progress window, shown while the upload runs.
  virtual void ShowProgress() {}
  virtual void HideProgress() {}
  // Called every 20 ms while the upload runs, with the milliseconds since
  // it began; false when the user aborted.
  virtual bool KeepWaiting(int /*elapsedMs*/) { return true; }
};

// The windows on the display; the base when there is none.
std::unique_ptr<CrashReporterWindows> MakeCrashReporterWindows();

// "Please Wait" and a dot for each second, none on every tenth.
std::string PleaseWaitText(int seconds);

}  // namespace Lark
