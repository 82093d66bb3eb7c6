// The log channel of animation loading: missing textures and sounds.
#pragma once

#include "foundation/log/log.h"

namespace nurax::lark::a3d {

extern const LogChannel a3d_load_log;

}  // namespace nurax::lark::a3d
