/*
 * Defines the channel through which picture code logs its errors.
 */
#include "framework/graphics/image_log.h"

namespace Lark {

const nurax::LogChannel image_error_log("image", nurax::log_error_flag, 0);

}  // namespace Lark
