#include "framework/app/save_set_watch.h"

#include <string>

#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_log.h"
#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/save_set.h"

namespace Lark {

namespace {

// On the thread of the write that found it: the notice shows on the main
// thread at its next update.
void TellSaveSetMoved(const std::string& folder, const std::string& savesWere) {
  const std::string data = GetAppDataFolder();
  const std::string were = savesWere.empty() ? data : savesWere + "/";
  app_warning_log.message() << "the folder '" << folder
                            << "' was moved or replaced while the game ran: this copy writes nothing more of the "
                               "saves in '"
                            << data << "' and '" << nurax::platform::user_config_folder() << "' (they were in '" << were
                            << "')";
  nurax::not_kept_notice().note(
      data, "Your progress is no longer saved: the folder '" + folder +
                "' was moved or replaced while the game ran, and nothing is written through it. Your saves were in '" +
                were + "'. Put the folder back, then start the game again.");
}

}  // namespace

void WatchSaveSetFolders(const nurax::platform::JudgedSaveSet& judged) {
  nurax::platform::watch_save_set_folders(&TellSaveSetMoved, judged.links, judged.folders);
}

}  // namespace Lark
