// Whether this copy of the game writes the player's save set: only where
// the folders are the user's own, and only while no other copy plays on it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/save_notice.h"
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
  if (survey.foreign.empty()) {
    // A folder the game keeps that refuses every save there is told now,
    // as the first save refused would tell it.
    for (const auto& [folder, error] : survey.unwritable) {
      static_cast<void>(nurax::save_notice().note(folder + "/", static_cast<std::uint32_t>(error)));
    }
    return;
  }
  std::string problems;
  bool changeable = false;
  bool unreachable = false;
  bool not_a_file = false;
  for (const ForeignEntry& entry : survey.foreign) {
    problems += " " + foreign_entry_text(entry);
    switch (entry.kind) {
      case ForeignEntry::Kind::unreachable:
        unreachable = true;
        break;
      case ForeignEntry::Kind::not_a_file:
        not_a_file = true;
        break;
      default:
        changeable = true;
    }
  }
  std::vector<std::string> causes;
  if (changeable) causes.emplace_back("another user could change what the game keeps for you");
  if (not_a_file) causes.emplace_back("something that is not a file stands where the game keeps one");
  if (unreachable) causes.emplace_back("the game cannot reach the folder it keeps it in");
  std::string why;
  for (const std::string& cause : causes) why += (why.empty() ? "" : ", and ") + cause;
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
