// What the program opens after it has ended: "play.url" beside the
// executable, when it is an Internet shortcut to an http or https address,
// through the desktop's browser. Nothing named by data is ever run.
#pragma once

#include <string>

namespace nurax::ob {

// Opens a web address; tests record what would be opened.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual void open(const std::string& address) = 0;
};

// Through xdg-open, started directly (no shell) and not waited for.
class BrowserUrlLauncher : public UrlLauncher {
 public:
  void open(const std::string& address) override;
};

// "play.url" in the folder (ending with '/'): its address is opened when the
// file exists and names an http or https address; anything else is logged
// and left alone. "fscommand/wgame.exe" is never started.
void open_play_url(const std::string& folder, UrlLauncher& launcher);

}  // namespace nurax::ob
