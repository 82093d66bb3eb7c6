/*
 * Defines the application's info and warning channels, both named "app".
 */
#include "framework/app/app_log.h"

namespace Lark {

const nurax::LogChannel app_info_log("app", nurax::log_info_flag, 0);
const nurax::LogChannel app_warning_log("app", nurax::log_warning_flag, 0);

}  // namespace Lark
