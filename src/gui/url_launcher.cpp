/*
 * Opens the web address named by a shortcut file through a launcher interface, and logs each case
 * in which it declines.
 */
#include "gui/url_launcher.h"

#include <optional>

#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "platform/file_system.h"
#include "platform/secure_open.h"
#include "platform/window/shell.h"
#include "platform/window/window.h"

namespace nurax::ob {

void BrowserUrlLauncher::open(const std::string& address) {
  // ShellExecute reports success with a value above 32; 32 and below are error codes.
  if (platform::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, platform::SW_SHOWNORMAL) <= 32) {
    default_log.message() << "Cannot open '" << address << "'";
  }
}

void open_play_url(const std::string& folder, UrlLauncher& launcher) {
  // Joined without a separator: "game/" gives "game/play.url", but "game" would give
  // "gameplay.url".
  const std::string shortcut = folder + "play.url";
  if (file_exists(shortcut)) {
    // The file check comes before parsing, so the address is not extracted from a refused file. A
    // missing shortcut is passed over without a log line.
    if (const platform::FileTrust trust = platform::check_trusted_file(platform::host_path(shortcut)); !trust.trusted) {
      default_log.message() << "'" << shortcut << "' is not read: " << trust.reason();
    } else if (const std::optional<std::string> address = platform::openable_url(shortcut)) {
      launcher.open(*address);
    } else {
      default_log.message() << "'" << shortcut << "' names no web address; it is not opened";
    }
  }
  // A program shipped with the data would run with the player's rights.
  if (file_exists("fscommand/wgame.exe")) default_log.message() << "'fscommand/wgame.exe' is not started";
}

}  // namespace nurax::ob
