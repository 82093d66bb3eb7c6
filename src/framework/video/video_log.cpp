/*
 * Defines the single channel object that the header declares.
 */
#include "framework/video/video_log.h"

namespace Lark {

const nurax::LogChannel video_error_log("video", nurax::log_error_flag, 0);

}  // namespace Lark
