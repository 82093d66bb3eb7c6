// What a start says when another copy plays on the same saves where this one
// cannot ask it to come forward (another session, another computer).
#pragma once

#include <optional>
#include <string>

#include "platform/window/single_instance.h"

namespace Lark {

// Where a file names the holder, the text names its computer, its process
// and the file: a copy that ended without giving up its lock (a power cut, a
// kill) leaves that file behind, which nothing here can tell from a copy
// that still runs, so the player is told what may be removed once it no
// longer does.
[[nodiscard]] std::string AlreadyRunningText(const std::string& product,
                                             const std::optional<nurax::platform::MutexHolder>& holder);

}  // namespace Lark
