// The reporter the framework's crash handler starts after a crash: it
// writes "crash.txt", shows the report and uploads it when the user agrees.
//   crash_reporter --folder F --server S --product P --version V [--no-windows]
#include <optional>
#include <string>
#include <vector>

#include "framework/debug/crash_reporter.h"
#include "framework/debug/pixel_message_box.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const std::optional<Lark::CrashReporterOptions> options = Lark::ParseCrashReporterArgs(args);
  if (!options) return 2;
  // Without a display the boxes fall back to the terminal and their defaults.
  if (options->mShowWindows) Lark::InstallMessageBoxes();
  return Lark::RunCrashReporter(*options);
}
