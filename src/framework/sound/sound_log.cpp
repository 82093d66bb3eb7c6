/*
 * Creates the channel that the sound readers and loaders warn through.
 */
#include "framework/sound/sound_log.h"

namespace Lark {

const nurax::LogChannel sound_warning_log("sound", nurax::log_warning_flag, 0);

}  // namespace Lark
