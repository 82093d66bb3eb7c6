// The log channel of the picture code.
#pragma once

#include "foundation/log/log.h"

namespace Lark {

extern const nurax::LogChannel image_error_log;  // "image", error

}  // namespace Lark
