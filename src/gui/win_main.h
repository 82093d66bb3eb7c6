// The program's run, from the logging switched off to the shortcut opened
// after exit: the game application is made, started and destroyed in the
// order the game needs.
#pragma once

#include <string>
#include <vector>

#include "gui/app_screens.h"
#include "gui/url_launcher.h"
#include "lark/app/fatal_error.h"

namespace nurax::ob {

// The status of a run that did not start for want of a per-user folder, of
// usable game data or of a display and renderer, or that ended with an error.
inline constexpr int start_refused_status = lark::fatal_error_status;

// args: the program's name first. 0 after a normal run (also one ended by a
// signal); start_refused_status without a per-user folder, with unusable
// data (the player was told which file), without a display or renderer
// (told in the log, on stderr and in a box where one shows) or when the run ended with an
// exception, which is reported in a box titled with the game's name
// (nothing is opened then).
int win_main(const std::vector<std::string>& args, UrlLauncher& launcher, gui::AppScreensFactory screens_factory = {});

}  // namespace nurax::ob
