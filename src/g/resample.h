// The choice of a resampling kernel by filter mode, pixel format and key
// case, for Image::resize.
#pragma once

#include <cstdint>

#include "g/image.h"

namespace nurax::g {

// Runs the kernel for the mode (0 nearest neighbour, 1 to 4 filtered; any
// other: nothing) and the destination format's id (index images by nearest
// neighbour in every mode; ids without a kernel: nothing) from the source
// lock into the destination lock, both whole images; the destination is
// new_width x new_height, the source `read`'s size. The keyed form leaves
// pixels equal to `key` (a pixel of the format) out of the filtered means.
void resample_keyed(std::int32_t new_width, std::int32_t new_height, std::int32_t mode, Image::Lock& destination,
                    Image::Lock& source, std::uint32_t key, const PelFmt& format, const Image& read);
void resample_unkeyed(std::int32_t new_width, std::int32_t new_height, std::int32_t mode, Image::Lock& destination,
                      Image::Lock& source, std::uint32_t key, const PelFmt& format, const Image& read);

}  // namespace nurax::g
