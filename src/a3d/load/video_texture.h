// Video textures: a map whose texture stem has an ".ogv" (Theora) or ".ivf"
// (VP8) video beside it shows the video, on the animation's clock.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "a3d/objects/map.h"
#include "a3d/objects/map_video.h"
#include "framework/video/video_image.h"

namespace nurax::lark::a3d {

// Play mode of a video image that restarts at its end.
inline constexpr int video_play_loop = 3;

// The map's side of a video image.
class VideoTexture : public MapVideo {
 public:
  explicit VideoTexture(boost::shared_ptr<Lark::VideoImage> image) : image_(std::move(image)) {}

  const Lark::Image* image() const override { return image_.get(); }
  void set_time(float time) override { image_->SetTime(time); }
  void set_alpha_mode(bool alpha_mode) override { image_->SetAlphaMode(alpha_mode); }
  float length() const override { return image_->GetDuration(); }

 private:
  boost::shared_ptr<Lark::VideoImage> image_;
};

// The video name for the map's texture stem in the folder (ending in "/"
// or empty): the stem with ".ogv" when that file exists, else with ".ivf",
// else empty.
std::string find_video_name(const std::string& folder, const std::string& texture_stem);

// Makes the map show a new video image of the folder's `video_name`, whose
// suffix (".ogv" or ".ivf") chooses the decoder; "_loop" in the name, in
// any case, makes it restart at its end.
void set_up_video_texture(Map& map, const std::string& folder);

}  // namespace nurax::lark::a3d
