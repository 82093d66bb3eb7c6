/*
 * Builds the message shown when another process already holds the game's lock, naming that
 * process, its place and the lock file when a holder is given.
 */
#include "framework/app/already_running_text.h"

namespace Lark {

namespace {

using nurax::platform::HolderPlace;

std::string where_of(const nurax::platform::MutexHolder& holder) {
  switch (holder.place) {
    case HolderPlace::here:
      return "on this computer ('" + holder.host + "')";
    case HolderPlace::other_pid_namespace:
      return "in another process namespace (a sandbox or container) on this computer ('" + holder.host + "')";
    case HolderPlace::other_host:
      break;
  }
  // Reached for another host, and for any place value the switch does not list, so every path
  // returns a text.
  return "on the computer '" + holder.host + "'";
}

}  // namespace

std::string AlreadyRunningText(const std::string& product, const std::optional<nurax::platform::MutexHolder>& holder) {
  // With no holder there is no process, host or file to name, so the advice stays general; this
  // return also guards the dereferences below.
  if (!holder) {
    return product +
           " is already running for this user, possibly in another session. Close it there first, then start the "
           "game again.";
  }
  const std::string program = holder->program.empty() ? "" : " ('" + holder->program + "')";
  return product + " is already running for this user as process " + std::to_string(holder->process) + program + " " +
         where_of(*holder) +
         ", says its lock file. Close it there first, then start the game again. Once the game no longer runs "
         "there, the lock file may be removed: '" +
         holder->file + "'.";
}

}  // namespace Lark
