/*
 * Warns the player, in the log and through a notice, that this copy's play will not be saved.
 * NoteAnotherCopyKeepsTheSaves only sets a flag; the later call when play begins does the telling,
 * so the flag must be set before it.
 */
#include "framework/app/play_not_kept.h"

#include <atomic>
#include <string>

#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_log.h"
#include "platform/app_data_folders.h"
#include "platform/save_set.h"

namespace Lark {

namespace {

std::atomic<bool> another_copy_keeps{false};
std::atomic<bool> told{false};

}  // namespace

void NoteAnotherCopyKeepsTheSaves() { another_copy_keeps = true; }

void TellWhenPlayIsNotKept() {
  // The exchange stands last on purpose: it runs only when both other conditions hold, so an early
  // call does not use up the one telling.
  if (!another_copy_keeps || !nurax::platform::save_set_left_alone() || told.exchange(true)) return;
  const std::string data = GetAppDataFolder();
  app_warning_log.message() << "play begins in a copy that keeps nothing of it: another copy plays on the saves in '"
                            << data << "'";
  nurax::not_kept_notice().note(data,
                                "Nothing of this game is kept: another copy of the game is running and plays "
                                "on your saves in '" +
                                    data +
                                    "', so this one writes nothing there while the other runs. Play in that "
                                    "copy to keep your progress.");
}

}  // namespace Lark
