/*
 * Provides the single shared sound lock, constructed on the first call.
 */
#include "framework/sound/sound_lock.h"

namespace Lark {

CritSect& GetSoundLock() {
  static CritSect lock;
  return lock;
}

}  // namespace Lark
