/*
 * Keeps track of the image a map shows as frames, a video or a caller change it. The video counts
 * as shown only while image_ is the very image it draws into, so putting up another image makes
 * the video calls do nothing, without dropping the video.
 */
#include "a3d/objects/map.h"

#include <cstddef>
#include <locale>

#include "a3d/controllers/map_video_texture_controller.h"
#include "foundation/text.h"

namespace nurax::lark::a3d {

namespace {

// The fields' share of the estimate; the names are added to it.
constexpr std::int32_t map_base_size = 218;

}  // namespace

Map::Map() = default;

void Map::set_texture_index(std::int32_t index) {
  texture_index_ = index;
  if (images_.empty()) return;
  if (index >= 0 && static_cast<std::size_t>(index) < images_.size()) image_ = images_[static_cast<std::size_t>(index)];
}

MapVideo* Map::shown_video() const {
  if (!video_ || !image_ || video_->image() != image_.get()) return nullptr;
  return video_.get();
}

void Map::set_video_time(float time) {
  if (MapVideo* video = shown_video()) video->set_time(time);
}

void Map::attach_video_controller(bool loop) {
  const MapVideo* video = shown_video();
  // Returns before the removal, so a controller already attached survives when no video is shown.
  if (video == nullptr) return;
  for (const auto& controller : controllers()) {
    if (dynamic_cast<const MapVideoTextureController*>(controller.get()) != nullptr) {
      remove_controller(controller.get());
      // Leaves the loop at once, so no iterator into the list is used after the removal.
      break;
    }
  }
  auto controller = boost::shared_ptr<MapVideoTextureController>(new MapVideoTextureController());
  controller->set_begin(0);
  controller->set_end(video->length());
  controller->set_wrap_mode(loop ? g::Controller::wrap_repeat : g::Controller::wrap_clamp);
  add_controller(controller);
}

void Map::make_alpha_map() {
  if (MapVideo* video = shown_video()) video->set_alpha_mode(true);
  // Set without a video too: set_up_video_texture passes it to a video created later.
  alpha_map_ = true;
}

bool Map::set_texture(const std::string& name, const ImagePtr& image) {
  if (!texture_frames_.empty()) return false;
  const std::locale locale;
  const std::string wanted = to_lower_copy(name, locale);
  const std::string stored = to_lower_copy(texture_name_, locale);
  bool matches = wanted == stored;
  // A stored "Skin.png" matches "skin" and "SKIN.PNG" but not "skin.tga"; a stored "skin" does not
  // match "skin.png".
  if (!matches) {
    const std::size_t dot = stored.rfind('.');
    matches = dot != std::string::npos && wanted == stored.substr(0, dot);
  }
  if (matches) image_ = image;
  return matches;
}

std::int32_t Map::memory_size() const {
  // The names "skin" and "skin.ogv" add 4 and 8 to give 230; images and frames are not counted.
  return map_base_size + static_cast<std::int32_t>(texture_name_.size() + video_name_.size());
}

}  // namespace nurax::lark::a3d
