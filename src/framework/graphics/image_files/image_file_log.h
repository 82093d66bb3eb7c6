// The log channel of the image-file readers and writers: why a library
// refused a file, for whoever looks into a failed load.
#pragma once

#include "foundation/log/log.h"

namespace ImageLib {

extern const nurax::LogChannel image_file_warning_log;  // "image", warning

}  // namespace ImageLib
