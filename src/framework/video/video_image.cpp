/*
 * Stores both clock times before calling the subclass's ClockChanged, which may read mCurrentTime.
 */
#include "framework/video/video_image.h"

namespace Lark {

VideoImage::VideoImage() { ForceAlphaFlags(false, false); }

void VideoImage::SetTime(float t) {
  mPreviousTime = mCurrentTime;
  mCurrentTime = t;
  ClockChanged(mPreviousTime);
}

}  // namespace Lark
