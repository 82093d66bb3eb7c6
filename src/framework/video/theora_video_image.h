// Lark::TheoraVideoImage, a video image playing Ogg Theora through the
// playback kit: the kit's worker decodes ahead, the image copies the frame
// that is due once half of the clip's queue is filled.
#pragma once

#include <string>

#include "framework/video/video_image.h"

namespace nurax::platform {
class TheoraVideoClip;
class TheoraVideoManager;
}  // namespace nurax::platform

namespace Lark {

class TheoraVideoImage : public VideoImage {
 public:
  TheoraVideoImage() = default;
  // Destroys the clip; the kit's manager must still exist.
  ~TheoraVideoImage() override;

  float GetDuration() override;
  void Open(const std::string& path) override;
  void Close() override;
  void ClockChanged(float previousTime) override;
  void Update() override;
  void Control(int request) override;

  nurax::platform::TheoraVideoClip* GetClip() const { return mClip; }
  bool IsReady() const { return mReady; }

 private:
  // Once ready, stays so until the next Open.
  bool ReadinessTest();
  void CopyFrame();

  float mLastTime = 0;
  bool mReady = false;
  nurax::platform::TheoraVideoClip* mClip = nullptr;
  nurax::platform::TheoraVideoManager* mManager = nullptr;
  std::string mPath;
};

}  // namespace Lark
