// The reporter process's work after a crash: "crash.txt" from the dump and
// the application's crash text, the report shown to the user, and the
// upload the user agrees to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/debug/crash_report_text.h"
#include "framework/debug/crash_reporter_windows.h"
#include "framework/debug/crash_upload.h"

namespace Lark {

class HTTPTransfer;

struct CrashReporterOptions {
  std::string mFolder;
  std::string mServer;  // empty: no upload
  std::string mProduct;
  std::string mVersion;
  std::string mDumpPath;  // empty: the dump's name in the folder
  std::string mDemoPath;  // empty: no demo was written
  bool mShowWindows = true;
};

// "--folder F --server S --product P --version V [--no-windows] [--dump D]
// [--demo M]" after the
// program's name; none, with the reason logged, for anything else or
// without a folder.
[[nodiscard]] std::optional<CrashReporterOptions> ParseCrashReporterArgs(const std::vector<std::string>& args);

// Reads the dump and the crash text the crashed process left in the folder
// and writes "crash.txt" there (the previous one kept as "crash.prev.txt").
// None, with the reason logged, when the dump is unreadable; a report that
// cannot be written is logged and still returned.
[[nodiscard]] std::optional<CrashReport> WriteCrashReportFile(const CrashReporterOptions& options);

// Sends the request and polls the transfer each 20 ms until it ends. A
// failure asks `retry` whether to send the whole request again. `waiting`
// (when given) is asked at every poll with the milliseconds since the
// first sending; false aborts the upload. True when the server took it.
[[nodiscard]] bool UploadCrashReport(HTTPTransfer& transfer, const std::string& server, const std::string& request,
                                     const std::function<bool()>& retry,
                                     const std::function<bool(int elapsedMs)>& waiting = {});

// The reporter's whole run: the report, then, with windows, the error
// window, where the user may choose to send it (only with a server), the
// details the user adds, the parts the user agrees to send, and the upload,
// watched in the progress window. The process's exit status.
int RunCrashReporter(const CrashReporterOptions& options, CrashReporterWindows& windows);
// With the windows of the display, when there is one.
int RunCrashReporter(const CrashReporterOptions& options);

}  // namespace Lark
