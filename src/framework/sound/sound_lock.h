// The sound lock: loads from the resource threads and releases of sound
// buffers take it (the named-sound layer's lock is always taken first).
#pragma once

#include "framework/app/crit_sect.h"

namespace Lark {

CritSect& GetSoundLock();

}  // namespace Lark
