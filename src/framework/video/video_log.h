// The log channel of the video images: streams that stop, clips the kit
// refuses.
#pragma once

#include "foundation/log/log.h"

namespace Lark {

extern const nurax::LogChannel video_error_log;  // "video", error

}  // namespace Lark
