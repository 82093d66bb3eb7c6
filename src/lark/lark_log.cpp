/*
 * Defines the log channels that other code shares through the header's extern declarations.
 */
#include "lark/lark_log.h"

namespace nurax::lark {

const LogChannel path_manager_log("LarkWrapper.PathManager", log_info_flag, 0);
const LogChannel web_stats_log("nurax.ws", log_info_flag, 0);
const LogChannel screen_system_log("ScreenSystem", log_info_flag, 0);

}  // namespace nurax::lark
