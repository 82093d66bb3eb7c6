// The sound layer's log channel "sound": files that cannot be read and
// sounds that fall back to silence.
#pragma once

#include "foundation/log/log.h"

namespace Lark {

extern const nurax::LogChannel sound_warning_log;

}  // namespace Lark
