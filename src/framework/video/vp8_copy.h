// Decoded VP8 pictures into an image's pixels through the YUV tables: the
// colour bytes, or the alpha byte alone.
#pragma once

#include <vpx/vpx_image.h>

namespace Lark {

class Image;

// Builds the YUV to RGB tables unless they are built already.
void InitYuvTables();

// The picture's display size, limited to the image.
void copy_to_texture(const vpx_image_t& picture, Image& image);
void copy_to_texture_alpha_mode(const vpx_image_t& picture, Image& image);

}  // namespace Lark
