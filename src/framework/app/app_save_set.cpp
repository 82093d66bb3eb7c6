// Whether this copy of the game writes the player's save set: only where
// the folders are the user's own, and only while no other copy plays on it.
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/foreign_entries.h"
#include "platform/save_set.h"

namespace Lark {

using namespace nurax::platform;

void LarkAppBase::CheckSaveSetFolders() {
  if (mStaleTemporaryFiles) return;
  SaveSetSurvey survey = survey_save_set(game_save_set_folders(home_folder(), SaveSetKeptFolders()));
  mStaleTemporaryFiles = std::move(survey.stale_temporary_files);
  mJudgedSaveSet = {std::move(survey.own_links), std::move(survey.judged)};
  if (survey.foreign.empty()) return;
  std::string problems;
  bool changeable = false;
  bool unreachable = false;
  for (const ForeignEntry& entry : survey.foreign) {
    problems += " " + foreign_entry_text(entry);
    (entry.kind == ForeignEntry::Kind::unreachable ? unreachable : changeable) = true;
  }
  const std::string why = std::string(changeable ? "another user could change what the game keeps for you" : "") +
                          (changeable && unreachable ? ", and " : "") +
                          (unreachable ? "the game cannot reach the folder it keeps it in" : "");
  LeaveSaveSetAlone(why + ":" + problems);
  // The start told why the files there were not read: no box of each.
  for (const std::string& folder : survey.unreached) {
    nurax::set_aside_notice().never_reached(folder);
    nurax::level_not_restored_notice().never_reached(folder);
  }
  // Nor of a file told (another user's, or behind a link told) that a read
  // refuses.
  for (const ForeignEntry& entry : survey.foreign) {
    if (entry.unread.empty()) continue;
    nurax::set_aside_notice().never_reached(entry.unread);
    nurax::level_not_restored_notice().never_reached(entry.unread);
  }
  // Told in the box of a start that cannot keep the saves to itself: the
  // lock, in the same folder, is refused for the same reason.
  nurax::lock_notice().note(GetAppDataFolder(), "Your progress is not saved this time: " + why + "." + problems +
                                                    " Then start the game again.");
}

void LarkAppBase::LeaveSaveSetAlone(const std::string& why) {
  if (save_set_left_alone()) return;
  app_warning_log.message() << "this copy of the game writes nothing of the saves in '" << GetAppDataFolder()
                            << "' and '" << user_config_folder() << "': " << why;
  leave_save_set_alone();
}

}  // namespace Lark
