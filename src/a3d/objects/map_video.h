// What a map needs of a video shown as its texture: the clock, the alpha
// mode and the length. Whoever sets up the video fills it, so this layer needs no video
// classes of its own.
#pragma once

namespace Lark {
class Image;
}

namespace nurax::lark::a3d {

class MapVideo {
 public:
  MapVideo() = default;
  MapVideo(const MapVideo&) = delete;
  MapVideo& operator=(const MapVideo&) = delete;
  virtual ~MapVideo() = default;

  // The image the video draws into.
  virtual const Lark::Image* image() const = 0;
  // Moves the video's clock to the animation clock.
  virtual void set_time(float time) = 0;
  // The video then feeds the alpha channel.
  virtual void set_alpha_mode(bool alpha_mode) = 0;
  // In seconds.
  virtual float length() const = 0;
};

}  // namespace nurax::lark::a3d
