/*
 * Plays a colour stream and an optional alpha stream into one image, driven by a clock. Update
 * adds the elapsed time to mClock, and do_update reads frames from both streams until the frame
 * index has caught up, then copies the newest one into the image. Looping and going back in time
 * pass through Reopen, because the streams are only read forward. Open has to come first: without
 * a stream the update methods return at once.
 */
#include "framework/video/vp8_video_image.h"

#include <exception>

#include "foundation/profile/profile.h"
#include "foundation/profile/profile_clock.h"
#include "framework/video/video_decode_time.h"
#include "framework/video/video_log.h"
#include "pak/pak_functions.h"

namespace Lark {

VP8VideoImage::~VP8VideoImage() { Close(); }

std::string VP8VideoImage::AlphaPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  // Either kind of slash ends the folder part: "video/intro.ivf" gives "video/_intro.ivf", and a
  // bare "intro.ivf" gives "_intro.ivf".
  return path.substr(0, name) + "_" + path.substr(name);
}

void VP8VideoImage::Open(const std::string& path) {
  mFilePath = path;
  VP8Stream* first = nullptr;
  if (mAlphaMode) {
    mColorStream.reset();
    mAlphaStream = std::make_unique<VP8Stream>(path);
    first = mAlphaStream.get();
  } else {
    mColorStream = std::make_unique<VP8Stream>(path);
    const std::string alphaPath = AlphaPath(path);
    if (PakFileExists(alphaPath.c_str())) {
      mAlphaStream = std::make_unique<VP8Stream>(alphaPath);
    } else {
      mAlphaStream.reset();
    }
    first = mColorStream.get();
  }
  mVideoWidth = first->GetWidth();
  mVideoHeight = first->GetHeight();
  mDuration = first->GetDuration();
  mFrameTime = first->GetFrameTime();
  if (mAlphaStream) mAlphaStream->SetAlphaOutput(true);
  mFrameIndex = 0;

  Create(mVideoWidth, mVideoHeight);
  FillRect(Rect(0, 0, mVideoWidth, mVideoHeight), Color(255, 255, 255, 255), 0);
  // No frame index equals -1, so a reopened video copies its picture even if it stops at the index
  // last shown.
  mLastShownFrame = -1;
}

void VP8VideoImage::Close() {
  mColorStream.reset();
  mAlphaStream.reset();
  mFrameIndex = 0;
  mFrameTime = 0;
}

bool VP8VideoImage::Reopen() {
  const std::string path = mFilePath;
  try {
    Close();
    Open(path);
    return true;
  } catch (const std::exception& e) {
    // The throw reported the cause; this line says what became of the video.
    video_error_log.message() << path << ": the video stops (" << e.what() << ")";
    Close();
    mPlayMode = play_stopped;
    return false;
  }
}

bool VP8VideoImage::ReadFrames() {
  // Both reads run before the results are combined; a short-circuit would leave the alpha stream a
  // frame behind. An absent stream counts as read.
  const bool color = !mColorStream || mColorStream->ReadFrame();
  const bool alpha = !mAlphaStream || mAlphaStream->ReadFrame();
  return color && alpha;
}

void VP8VideoImage::do_update() {
  // With a frame time of 0 the loop condition below would hold at every index and run through the
  // whole file.
  if (!IsOpen() || !(mFrameTime > 0)) return;
  const nurax::ProfileScope scope("VP8VideoImage::do_update");
  // With a frame time of 0.04 and a clock of 0.1, frames 0, 1 and 2 are read and the index ends at
  // 3; only the read of frame 2 is timed.
  while (static_cast<float>(mFrameIndex) * mFrameTime <= mClock) {
    bool read = false;
    if (mClock > static_cast<float>(mFrameIndex + 1) * mFrameTime) {
      // More than a frame behind: catching up, not timed.
      read = ReadFrames();
    } else {
      const std::int64_t start = nurax::profile_ticks();
      read = ReadFrames();
      AddVideoDecodeTime(static_cast<std::int32_t>(nurax::profile_ticks_to_ms(nurax::profile_ticks() - start)));
    }
    if (read) {
      ++mFrameIndex;
      continue;
    }
    // Tested before the loop case, so that a damaged file stops instead of being reopened again
    // and again.
    const bool damaged = (mColorStream && mColorStream->IsDamaged()) || (mAlphaStream && mAlphaStream->IsDamaged());
    if (damaged) {
      // The stream logged what is wrong with it.
      mPlayMode = play_stopped;
      break;
    }
    if (mPlayMode == play_loop && mFrameIndex > 0) {
      if (!Reopen()) return;
      mClock = 0;
      mLastReference = mCurrentTime;
      // A looping video decodes its first frame at once.
      continue;
    }
    if (mPlayMode == play_loop) {
      // Starting again would find no frame again, for ever.
      video_error_log.message() << mFilePath << ": no frame to loop, the video stops";
    }
    mPlayMode = play_stopped;
    break;
  }
  if (mFrameIndex != mLastShownFrame) {
    if (mColorStream) static_cast<void>(mColorStream->CopyFrame(*this));
    if (mAlphaStream) static_cast<void>(mAlphaStream->CopyFrame(*this));
    mLastShownFrame = mFrameIndex;
  }
}

void VP8VideoImage::ClockChanged(float previousTime) {
  if (!IsOpen()) return;
  const float old = mClock;
  mClock = old + (mCurrentTime - previousTime);
  if (mClock < 0) {
    if (!Reopen()) return;
    mClock = mCurrentTime;
    mLastReference = 0;
  } else if (mClock < old) {
    // Back in time: decode again from the start up to the clock.
    if (!Reopen()) return;
    // Reopen set the frame index to 0 but left mClock alone, so do_update decodes up to the new
    // time.
    mLastReference = mCurrentTime;
  }
  do_update();
}

void VP8VideoImage::Update() {
  if (!IsOpen()) return;
  mClock += mCurrentTime - mLastReference;
  do_update();
  mLastReference = mCurrentTime;
}

}  // namespace Lark
