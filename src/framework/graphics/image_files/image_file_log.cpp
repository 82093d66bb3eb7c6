/*
 * Defines the "image" warning channel that the header declares extern.
 */
#include "framework/graphics/image_files/image_file_log.h"

namespace ImageLib {

const nurax::LogChannel image_file_warning_log("image", nurax::log_warning_flag, 0);

}  // namespace ImageLib
