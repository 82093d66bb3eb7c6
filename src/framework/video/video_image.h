// Lark::VideoImage, a memory image whose pixels show the frame of a video
// that its clock has reached; the owner moves the clock.
#pragma once

#include <string>

#include "framework/graphics/memory_image.h"

namespace Lark {

class VideoImage : public MemoryImage {
 public:
  // Play modes; play_pause is only a Control request.
  static constexpr int play_stopped = 0;
  static constexpr int play_once = 1;  // becomes play_stopped at the end
  static constexpr int play_pause = 2;
  static constexpr int play_loop = 3;

  VideoImage();

  virtual float GetDuration() = 0;
  // Throws when the file cannot be played.
  virtual void Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual void ClockChanged(float previousTime) = 0;
  virtual void Update() = 0;
  virtual void Control(int request) = 0;

  // The clock moves to t, then ClockChanged with the time before.
  void SetTime(float t);
  float GetTime() const { return mCurrentTime; }
  void SetPlayMode(int mode) { mPlayMode = mode; }
  int GetPlayMode() const { return mPlayMode; }
  // Before Open: the file then feeds only the alpha channel.
  void SetAlphaMode(bool alphaMode) { mAlphaMode = alphaMode; }
  bool IsAlphaMode() const { return mAlphaMode; }

 protected:
  float mCurrentTime = 0;
  float mPreviousTime = -1;
  int mPlayMode = play_once;
  bool mAlphaMode = false;
};

}  // namespace Lark
