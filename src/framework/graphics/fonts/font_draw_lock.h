// The process-wide lock held for the whole of every image-font string
// drawing: the glyph records and order buckets are shared.
#pragma once

#include <mutex>

namespace Lark {

std::mutex& FontDrawLock();

}  // namespace Lark
