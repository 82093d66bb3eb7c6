// The adapter's named log channels, all at information level: the path
// manager's, the web statistics' and the screen stack's.
#pragma once

#include "foundation/log/log.h"

namespace nurax::lark {

extern const LogChannel path_manager_log;   // "LarkWrapper.PathManager"
extern const LogChannel web_stats_log;      // "nurax.ws"
extern const LogChannel screen_system_log;  // "ScreenSystem"

}  // namespace nurax::lark
