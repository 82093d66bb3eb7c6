// Run tables of memory images: one byte per pixel telling how many pixels,
// itself included, remain in its run of one class within the row (at most 255).
#pragma once

#include <cstdint>

namespace Lark {

// `table` holds each pixel's class (rows of `width` bytes) and receives the
// run bytes in their place.
void FillRunLengths(std::uint8_t* table, int width, int height);

}  // namespace Lark
