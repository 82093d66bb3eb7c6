/*
 * Plays a Theora clip into the image's pixels in step with the base class's clock. Open creates
 * the clip; SetTime then reaches ClockChanged, which advances or seeks the clip and lets CopyFrame
 * copy the due frame. Until ReadinessTest passes, a clock move stays pending as the difference
 * between mCurrentTime and mLastTime, and a later Update makes up for it.
 */
#include "framework/video/theora_video_image.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "framework/video/pak_theora_file_data_source.h"
#include "framework/video/video_log.h"
#include "platform/theora/theora_video_manager.h"

namespace Lark {

using nurax::platform::TheoraVideoClip;
using nurax::platform::TheoraVideoFrame;
using nurax::platform::TheoraVideoManager;

TheoraVideoImage::~TheoraVideoImage() { Close(); }

float TheoraVideoImage::GetDuration() { return mClip ? mClip->GetDuration() : 0.0f; }

void TheoraVideoImage::Open(const std::string& path) {
  // A clip of an earlier Open would otherwise be left with the kit.
  Close();
  // ClockChanged passes mPath itself as the argument, so Close must not clear mPath.
  mPath = path;
  mReady = false;
  TheoraVideoManager* manager = TheoraVideoManager::GetInstance();
  // An existing manager is shared; Close destroys the clip but leaves the manager alive.
  mManager = manager ? manager : &TheoraVideoManager::CreateInstance(1);
  auto source = std::make_unique<PakTheoraFileDataSource>(path);
  std::string error;
  mClip = mManager->CreateVideoClip(std::move(source), nurax::platform::theora_output_opaque, 0, &error);
  // Unlike a file that cannot be opened, which throws, a refused clip is only logged; mClip stays
  // null and later clock moves do nothing.
  if (!mClip) {
    video_error_log.message() << path << ": the video is not played (" << error << ")";
    return;
  }
  if (mPlayMode == play_loop) mClip->SetAutoRestart(true);
  Create(mClip->GetWidth(), mClip->GetHeight());
}

void TheoraVideoImage::Close() {
  if (mClip && mManager) mManager->DestroyVideoClip(mClip);
  mClip = nullptr;
  mManager = nullptr;
}

bool TheoraVideoImage::ReadinessTest() {
  if (!mReady && mClip) {
    // The float product keeps the half of an odd queue: a precache size of 5 needs 3 ready frames,
    // not 2.
    mReady = static_cast<float>(mClip->GetPrecacheSize()) * 0.5f <= static_cast<float>(mClip->GetReadyFrameCount());
  }
  return mReady;
}

void TheoraVideoImage::Update() {
  if (mClip && ReadinessTest() && mCurrentTime != mLastTime) ClockChanged(mPreviousTime);
}

void TheoraVideoImage::ClockChanged(float) {
  if (!mClip || !mManager || !ReadinessTest()) return;
  const float t = mCurrentTime;
  if (t == mLastTime) return;
  if (t > mLastTime) {
    // A jump beyond what the queue holds seeks instead of decoding every frame.
    const float reach =
        static_cast<float>(mClip->GetFpsNumerator()) * static_cast<float>(mClip->GetPrecacheSize()) / 1000.0f;
    // The seek brings the clip to t already: advancing it by the whole jump
    // on top would put it that much ahead of the clock.
    const bool seek = reach < t - mLastTime;
    if (seek) mClip->Seek(t);
    const float step = seek ? 0.0f : t - mLastTime;
    mLastTime = t;
    mClip->Update(step);
  } else {
    if (t <= 0.01f) {
      try {
        // Open clears mReady, so later clock moves wait for the new queue, while this call goes on
        // to seek at once.
        Open(mPath);
      } catch (const std::exception& e) {
        // The throw reported the cause; this line says what became of the video.
        video_error_log.message() << mPath << ": the video stops (" << e.what() << ")";
        Close();
      }
      if (!mClip) return;
    }
    mClip->Seek(t);
    mLastTime = t;
    mClip->Update(0);
  }
  CopyFrame();
}

void TheoraVideoImage::CopyFrame() {
  mClip->SetOutputMode(mAlphaMode ? nurax::platform::theora_output_white_alpha : nurax::platform::theora_output_opaque);
  TheoraVideoFrame* frame = mClip->GetNextFrame();
  // With no frame due the pixels keep the last picture.
  if (!frame) return;
  {
    // The block ends the lock before the frame is popped.
    const Lock lock(*this, Rect(0, 0, mWidth, mHeight), lock_write);
    if (lock.mBits != nullptr) {
      const int width = std::min(frame->GetWidth(), mWidth);
      const int height = std::min(frame->GetHeight(), mHeight);
      const auto rowBytes = static_cast<std::size_t>(std::max(width, 0)) * 4;
      for (int y = 0; y < height; ++y) {
        // Source rows step by the frame's full width even when the copy is clipped: a frame 100
        // wide in an image 64 wide steps 400 bytes and copies 256.
        std::memcpy(static_cast<std::uint8_t*>(lock.mBits) + static_cast<std::ptrdiff_t>(y) * lock.mPitch,
                    frame->GetBuffer() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame->GetWidth()) * 4,
                    rowBytes);
      }
    }
  }
  // Popped even when the lock gave no pixels, so the queue moves on.
  mClip->PopFrame();
}

void TheoraVideoImage::Control(int request) {
  if (!mClip) return;
  switch (request) {
    case play_stopped:
      mClip->Stop();
      break;
    case play_once:
      // Clears the restart flag that an earlier play_loop may have left set.
      mClip->SetAutoRestart(false);
      mClip->Play();
      break;
    case play_pause:
      mClip->Pause();
      break;
    case play_loop:
      mClip->SetAutoRestart(true);
      mClip->Play();
      break;
    default:
      break;
  }
}

}  // namespace Lark
