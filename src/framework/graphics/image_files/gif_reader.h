// The GIF reader: the first image of a GIF87a or GIF89a file through an LZW
// decoder of our own, with colour tables, transparency and interlacing.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Null when the file cannot be opened, has no GIF signature, ends before an
// image descriptor or describes an image of a size not allowed. Data that
// ends early or goes bad leaves the pixels not yet decoded 0, and so does a
// transparent index; an index past the colour table gives 0 as well.
[[nodiscard]] std::unique_ptr<Image> GetGIFImage(const std::string& fileName);

}  // namespace ImageLib
