/*
 * Advances a song's fade by one step, holding the volume between 0 and its maximum.
 */
#include "framework/sound/music_interface.h"

namespace Lark {

bool MusicFade::Step() {
  mVolume += mFadeRate;
  if (mVolume > mMaxVolume) {
    mVolume = mMaxVolume;
    mFadeRate = 0;
  } else if (mVolume < 0) {
    mVolume = 0;
    mFadeRate = 0;
    return mStopWhenFaded;
  }
  return false;
}

}  // namespace Lark
