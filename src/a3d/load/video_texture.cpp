/*
 * Finds a video for a texture stem and builds the image and clock controller that play it on a
 * map. find_video_name returns the name with its suffix; set_up_video_texture reads that name back
 * from the map, so it has to be stored there first.
 */
#include "a3d/load/video_texture.h"

#include <locale>
#include <optional>

#include "a3d/load/data_files.h"
#include "foundation/text.h"
#include "framework/video/theora_video_image.h"
#include "framework/video/vp8_video_image.h"

namespace nurax::lark::a3d {

namespace {

constexpr const char* theora_suffix = ".ogv";
constexpr const char* vp8_suffix = ".ivf";

}  // namespace

std::string find_video_name(const std::string& folder, const std::string& texture_stem) {
  if (texture_stem.empty()) return {};
  for (const char* suffix : {theora_suffix, vp8_suffix}) {
    const std::string name = texture_stem + suffix;
    if (data_file_exists(folder, name)) return name;
  }
  return {};
}

void set_up_video_texture(Map& map, const std::string& folder) {
  const std::string& name = map.video_name();
  boost::shared_ptr<Lark::VideoImage> image;
  if (name.ends_with(theora_suffix)) {
    image.reset(new Lark::TheoraVideoImage());
  } else if (name.ends_with(vp8_suffix)) {
    image.reset(new Lark::VP8VideoImage());
  } else {
    return;
  }
  const bool loop = to_lower_copy(name, std::locale()).find("_loop") != std::string::npos;
  if (loop) image->SetPlayMode(video_play_loop);
  // Picks up an alpha mode that make_alpha_map set before there was a video.
  image->SetAlphaMode(map.alpha_map());
  if (const std::optional<std::string> path = data_file_path(folder, name)) image->Open(*path);
  // attach_video_controller acts only when the map's image is the video's, and takes the length at
  // that moment, so opening, set_image and set_video come before it.
  map.set_image(image);
  map.set_video(boost::shared_ptr<MapVideo>(new VideoTexture(image)));
  map.attach_video_controller(loop);
}

}  // namespace nurax::lark::a3d
