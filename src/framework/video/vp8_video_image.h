// Lark::VP8VideoImage, a video image playing VP8 from IVF files: a colour
// stream and, from the file of the same name with a leading "_", an alpha
// stream; frames behind the clock are decoded without being shown.
#pragma once

#include <memory>
#include <string>

#include "framework/video/video_image.h"
#include "framework/video/vp8_stream.h"

namespace Lark {

class VP8VideoImage : public VideoImage {
 public:
  VP8VideoImage() = default;
  ~VP8VideoImage() override;

  float GetDuration() override { return mDuration; }
  void Open(const std::string& path) override;
  void Close() override;
  void ClockChanged(float previousTime) override;
  void Update() override;
  void Control(int) override {}

  float GetFrameTime() const { return mFrameTime; }
  int GetFrameIndex() const { return mFrameIndex; }
  float GetClock() const { return mClock; }
  bool HasAlphaStream() const { return mAlphaStream != nullptr; }

  // The companion file that shapes the alpha of `path`: the same folder,
  // "_" before the file name.
  static std::string AlphaPath(const std::string& path);

 private:
  void do_update();
  // Both streams read their next frame.
  bool ReadFrames();
  // Close and Open with the stored path; a failure is logged and stops the
  // video (false).
  bool Reopen();
  bool IsOpen() const { return mColorStream || mAlphaStream; }

  std::unique_ptr<VP8Stream> mColorStream;
  std::unique_ptr<VP8Stream> mAlphaStream;
  float mFrameTime = 0;
  int mVideoWidth = 0;
  int mVideoHeight = 0;
  int mFrameIndex = 0;
  float mClock = 0;
  float mLastReference = 0;
  float mDuration = 0;
  int mLastShownFrame = -1;
};

}  // namespace Lark
