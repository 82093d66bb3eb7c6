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

namespace {

// A path as one word of a shell command.
std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What another user may change, and the command that puts it right: the
// user's own folder loses its group and other write permission; another
// user's link or folder is taken out of the way (the game makes its own).
std::string Problem(const ForeignEntry& entry) {
  const std::string path = ShellQuoted(entry.path);
  switch (entry.kind) {
    case ForeignEntry::Kind::folder:
      return "The folder " + path + " can be changed by " + entry.who + "; to put it right: chmod go-w " + path + ".";
    case ForeignEntry::Kind::link:
      return "The link " + path + " can be changed by " + entry.who + "; to put it right, remove the link: rm " + path +
             ".";
    case ForeignEntry::Kind::others_folder:
      break;
  }
  return "The folder " + path + " can be changed by " + entry.who + "; to put it right, move it out of the way: mv " +
         path + " " + ShellQuoted(entry.path + ".not-mine") + ".";
}

}  // namespace

void LarkAppBase::CheckSaveSetFolders() {
  std::vector<ForeignEntry> found = entries_others_may_change(user_data_root(), product_sub_folder);
  for (ForeignEntry& entry : entries_others_may_change(user_config_root(), product_sub_folder)) {
    found.push_back(std::move(entry));
  }
  if (found.empty()) return;
  std::string problems;
  for (const ForeignEntry& entry : found) problems += " " + Problem(entry);
  LeaveSaveSetAlone("another user could change them:" + problems);
  // Told in the box of a start that cannot keep the saves to itself: the
  // lock, in the same folder, is refused for the same reason.
  nurax::lock_notice().note(GetAppDataFolder(),
                            "Your progress is not saved this time: another user could change what the game keeps "
                            "for you." +
                                problems + " Then start the game again.");
}

void LarkAppBase::LeaveSaveSetAlone(const std::string& why) {
  if (save_set_left_alone()) return;
  app_warning_log.message() << "this copy of the game writes nothing of the saves in '" << GetAppDataFolder()
                            << "' and '" << user_config_folder() << "': " << why;
  leave_save_set_alone();
}

}  // namespace Lark
