#include "framework/app/save_set_watch.h"

#include <string>

#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_log.h"
#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/save_set.h"

namespace Lark {

namespace {

// Logged and noted for the box: the folder, what became of it, what is no
// more done through it ("written"), where the saves were, and what puts it
// right. On the thread of the read or write that found it: the notice
// shows on the main thread at its next update.
void TellNotKept(const std::string& folder, const std::string& what, const std::string& undone,
                 const std::string& savesWere, const std::string& remedy) {
  const std::string data = GetAppDataFolder();
  const std::string were = savesWere.empty() ? data : savesWere + "/";
  app_warning_log.message() << "the folder '" << folder << "' " << what
                            << ": this copy writes nothing more of the saves in '" << data << "' and '"
                            << nurax::platform::user_config_folder() << "' (they were in '" << were << "')";
  nurax::not_kept_notice().note(data, "Your progress is no longer saved: the folder '" + folder + "' " + what +
                                          ", and nothing is " + undone + " through it. Your saves were in '" + were +
                                          "'. " + remedy + ", then start the game again.");
}

constexpr const char* moved = "was moved or replaced while the game ran";

void TellSaveSetMoved(const std::string& folder, const std::string& savesWere) {
  TellNotKept(folder, moved, "written", savesWere, "Put the folder back");
}

// Met on the way to a read as well as a write.
void TellSaveSetRefused(const std::string& folder, const std::string& who, const std::string& savesWere) {
  if (who.empty()) {
    TellNotKept(folder, moved, "read or written", savesWere, "Put the folder back");
  } else {
    TellNotKept(folder, "can be changed by " + who, "read or written", savesWere,
                "Keep your saves in folders only you can change");
  }
}

}  // namespace

void WatchSaveSetFolders(const nurax::platform::JudgedSaveSet& judged) {
  nurax::platform::watch_save_set_folders(&TellSaveSetMoved, judged.links, judged.folders, &TellSaveSetRefused);
}

}  // namespace Lark
