// A program that fails under the framework's crash handler, for its tests.
//   debug_crash_child <report folder> <reporter> segv|abort [info text] [demo bytes]
#include <cstdlib>
#include <string>

#include "framework/debug/crash_handler.h"

namespace {

volatile int* volatile nowhere = nullptr;

[[gnu::noinline]] __attribute__((no_sanitize("undefined", "address"))) void write_nowhere() { *nowhere = 1; }

[[gnu::noinline]] void fail_in_child_function(const std::string& how) {
  if (how == "abort") std::abort();
  write_nowhere();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  Lark::CrashHandlerSettings settings;
  settings.mReportFolder = argv[1];
  settings.mReporterPath = argv[2];
  settings.mProduct = "Child";
  settings.mVersion = "1.0";
  settings.mShowWindows = false;
  if (!Lark::InstallCrashHandler(settings)) return 3;
  if (argc > 4) Lark::SetCrashInfoText(argv[4]);
  if (argc > 5) Lark::SetCrashDemoBytes(argv[5]);
  fail_in_child_function(argv[3]);
  return 0;
}
