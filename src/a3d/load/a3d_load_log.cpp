/*
 * Defines the log channel "animationA3d", set up with log_error_flag.
 */
#include "a3d/load/a3d_load_log.h"

namespace nurax::lark::a3d {

const LogChannel a3d_load_log("animationA3d", log_error_flag, 0);

}  // namespace nurax::lark::a3d
