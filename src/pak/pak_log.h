// The log channels of the pak layer.
#pragma once

#include "foundation/log/log.h"

namespace Lark {

extern const nurax::LogChannel pak_error_log;    // "pak", error
extern const nurax::LogChannel pak_warning_log;  // "pak", warning

}  // namespace Lark
