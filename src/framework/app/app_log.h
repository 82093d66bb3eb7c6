// The application frame's log channels: "app" for its notes (the lines the
// original wrote to the debugger) and its errors.
#pragma once

#include "foundation/log/log.h"

namespace Lark {

extern const nurax::LogChannel app_info_log;
extern const nurax::LogChannel app_warning_log;

}  // namespace Lark
