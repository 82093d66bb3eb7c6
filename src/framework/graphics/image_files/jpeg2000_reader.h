// The JPEG 2000 reader (OpenJPEG): ".j2k" codestreams and ".jp2" files,
// told apart by their first bytes; every pixel comes out opaque.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// The application opens the codec at construction and closes it at
// shutdown; until it is open the reader gives nothing.
void InitJPEG2000();
void CloseJPEG2000();

// Null when the codec is closed, the file cannot be opened or decoded, its
// colour space is not grey or RGB, or its size is not allowed.
[[nodiscard]] std::unique_ptr<Image> GetJPEG2000Image(const std::string& fileName);

}  // namespace ImageLib
