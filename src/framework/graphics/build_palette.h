// The palette form of a picture of at most 256 colours: the colours in the
// order they first appear, and one index byte per pixel.
#pragma once

#include <cstdint>

namespace Lark {

// Writes the palette entries the pixels use and the pixels' indices; false,
// with both partly written, as soon as a 257th colour turns up.
[[nodiscard]] bool BuildPalette(const std::uint32_t* pixels, int width, int height, std::uint8_t* indices,
                                std::uint32_t* palette);

}  // namespace Lark
