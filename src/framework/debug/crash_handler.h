// The framework's crash handler, which takes over from the foundation's at
// the application's start. In the crashed process it writes what was made
// ready beforehand (the demo's bytes, the application's crash text) into the
// report folder, has the foundation write the dump (beside the executable or
// in the per-user state folder) and the call stack into the log, and starts
// the reporter process, which builds "crash.txt" from the dump, shows the
// report and offers the upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/state_folder.h"

namespace Lark {

struct CrashHandlerSettings {
  std::string mReportFolder;  // where the reporter writes; made private when missing
  // Where the crash's files go instead while this copy leaves the save set
  // (which holds the report folder) alone: the per-user state folder as its
  // way was judged at start, used only where that way is fit, and made at
  // the crash from the folders judged on it when missing.
  nurax::platform::StateFolder mAsideFolder;
  std::string mReporterPath;  // the reporter program
  std::string mReportServer;  // empty: no upload is offered
  std::string mProduct;
  std::string mVersion;
  bool mShowWindows = true;  // false: the reporter only writes the report
};

// The dump the reporter reads when it is given none.
inline constexpr const char* crash_dump_file = "crash.dmp";
// The names of the files a crash leaves in the report folder.
inline constexpr const char* crash_demo_file = "crash.dmo";
inline constexpr const char* crash_info_file = "crash_info.txt";
// The application's crash text is kept up to this size.
inline constexpr std::size_t crash_info_capacity = 16 * 1024;

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and of
// std::terminate in place of the foundation's (which are installed first for
// their alternate stack). The first successful call installs; false, with
// the reason logged, when the report folder cannot be held.
[[nodiscard]] bool InstallCrashHandler(const CrashHandlerSettings& settings);

// The application's block of the report as it stands; called each frame.
// Text beyond crash_info_capacity is cut.
void SetCrashInfoText(std::string_view text);

// The recorded demo's bytes as they stand (empty when nothing records);
// called each frame. Only bytes added since the last call are copied when
// the earlier ones are kept, so a long recording costs little per frame.
void SetCrashDemoBytes(std::string_view bytes);

}  // namespace Lark
