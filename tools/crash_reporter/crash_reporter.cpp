// The reporter the framework's crash handler starts after a crash: it
// writes "crash.txt", shows the report and uploads it when the user agrees.
//   crash_reporter --folder F --server S --product P --version V [--no-windows]
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "framework/debug/crash_reporter.h"
#include "framework/debug/pixel_message_box.h"
#include "platform/termination_request.h"

int main(int argc, char** argv) {
  // Before the video system, which would otherwise turn these signals into
  // a quit event the windows do not read: at logout the report ends as
  // "Close Now" does, and the crashed game waiting on it ends too.
  if (!nurax::platform::install_termination_handler()) {
    std::fputs("crash_reporter: cannot handle SIGTERM, SIGHUP and SIGINT\n", stderr);
  }
  const std::vector<std::string> args(argv, argv + argc);
  const std::optional<Lark::CrashReporterOptions> options = Lark::ParseCrashReporterArgs(args);
  if (!options) return 2;
  // Without a display the boxes fall back to the terminal and their defaults.
  if (options->mShowWindows) Lark::InstallMessageBoxes();
  return Lark::RunCrashReporter(*options);
}
