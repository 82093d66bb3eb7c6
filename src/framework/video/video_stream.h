// Lark::VideoStream, a source of video frames that a video image reads one
// at a time and copies into its pixels.
#pragma once

#include <string>

namespace Lark {

class Image;

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  // Throws when the file cannot be played.
  virtual void Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual float GetDuration() = 0;
  virtual float GetFrameTime() = 0;
  // Decodes the next frame; false at the end of the stream.
  [[nodiscard]] virtual bool ReadFrame() = 0;
  // Writes the last decoded picture into the image; false when there is none.
  virtual bool CopyFrame(Image& target) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
};

}  // namespace Lark
