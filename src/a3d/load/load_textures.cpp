/*
 * Walks from the animation through each object's material to its two maps and picks what each map
 * shows. A map without frames takes a video if it has one, else a still image; a map with frames
 * gets one image per frame.
 */
#include "a3d/load/load_textures.h"

#include "a3d/load/texture_image_cache.h"
#include "a3d/load/video_texture.h"

namespace nurax::lark::a3d {

void load_textures(Map& map, AnimationLoaderBase& loader, const std::string& folder, std::int32_t report_mode) {
  map.set_folder(folder);
  const std::size_t dot = map.texture_name().rfind('.');
  // "skin.png" becomes "skin" first, because the video lookup appends its own suffix to the stem.
  if (dot != std::string::npos) map.set_texture_name(map.texture_name().substr(0, dot));
  std::string video_name = find_video_name(folder, map.texture_name());
  // When no video is found, a name already stored in the map stays and still selects the video
  // below.
  if (!video_name.empty()) map.set_video_name(std::move(video_name));
  if (map.texture_frames().empty()) {
    if (!map.video_name().empty()) {
      set_up_video_texture(map, folder);
    } else if (!map.texture_name().empty()) {
      map.set_image(find_texture_image(map.texture_name(), folder, loader, report_mode));
    }
    return;
  }
  // Emptied first so a second load does not append. A missing image is pushed as null, which keeps
  // image numbers equal to frame numbers for set_texture_index.
  map.images().clear();
  for (const TextureFrame& frame : map.texture_frames()) {
    map.images().push_back(find_texture_image(frame.name, folder, loader, report_mode));
  }
  map.set_image(map.images().front());
}

void load_textures(Material& material, AnimationLoaderBase& loader, const std::string& folder,
                   std::int32_t report_mode) {
  load_textures(material.map(), loader, folder, report_mode);
  load_textures(material.second_map(), loader, folder, report_mode);
}

void load_textures(Animation& animation, AnimationLoaderBase& loader, const std::string& folder,
                   std::int32_t report_mode) {
  for (const Animation::ObjectPtr& object : animation.objects()) {
    if (object) load_textures(object->material(), loader, folder, report_mode);
  }
}

}  // namespace nurax::lark::a3d
