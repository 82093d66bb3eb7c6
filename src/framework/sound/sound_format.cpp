/*
 * Accepts a PCM layout only when channels, bits and rate all fit; both rate limits are included.
 */
#include "framework/sound/sound_format.h"

#include "platform/sound/dsound.h"

namespace Lark {

bool IsPlayableFormat(const SoundFormat& format) {
  return (format.channels == 1 || format.channels == 2) && (format.bits == 8 || format.bits == 16) &&
         format.rate >= nurax::platform::DSBFREQUENCY_MIN && format.rate <= nurax::platform::DSBFREQUENCY_MAX;
}

}  // namespace Lark
