// Rows of one repeated 32-bit pixel, stored several 16-byte words a step:
// a loop of single pixel-sized stores runs at a fraction of the speed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nurax::g {

// Stores `count` copies of `value` (in memory order, as memcpy would) from
// `row` on; `row` needs no alignment.
void fill_row32(std::uint8_t* row, std::size_t count, std::uint32_t value);

}  // namespace nurax::g
