// One texture layer of a material: the texture's name and frames, the
// images loaded for them, the image drawn now and its texture matrix.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/controlled_obj.h"
#include "a3d/objects/map_video.h"
#include "foundation/math/matrix4.h"

namespace Lark {
class Image;
}

namespace nurax::lark::a3d {

// A frame of a texture animation or sprite: its rectangle in texture
// coordinates, and its placement and size in pixels (zero unless the frame
// came from a sprite).
struct TextureFrame {
  std::string name;
  float u0 = 0;
  float v0 = 0;
  float u1 = 0;
  float v1 = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class Map : public g::ControlledObj {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::Map";
  using ImagePtr = boost::shared_ptr<Lark::Image>;

  Map();

  void set_image(ImagePtr image) { image_ = std::move(image); }
  const ImagePtr& image() const { return image_; }
  void set_texture_matrix(const math::Matrix4& matrix) { texture_matrix_ = matrix; }
  const math::Matrix4& texture_matrix() const { return texture_matrix_; }

  // Shows the image of that frame. An index outside the images keeps the
  // image shown, so a frame count larger than the images loaded draws the
  // last good frame rather than reading past them.
  void set_texture_index(std::int32_t index);
  std::int32_t texture_index() const { return texture_index_; }

  // The video shown as the texture, with the image it draws into.
  void set_video(boost::shared_ptr<MapVideo> video) { video_ = std::move(video); }
  const boost::shared_ptr<MapVideo>& video() const { return video_; }
  // Moves the video's clock while the image shown is the video's.
  void set_video_time(float time);
  // Replaces the map's video controller by one spanning the video, repeating
  // when `loop`; nothing while the image shown is not the video's.
  void attach_video_controller(bool loop);
  // The map supplies the alpha channel; a video shown now opens in its
  // alpha mode.
  void make_alpha_map();

  // Replaces the image when the name is this map's texture: compared
  // without regard to case, with or without the extension of the stored
  // name. A map with texture frames never matches.
  [[nodiscard]] bool set_texture(const std::string& name, const ImagePtr& image);

  // The estimate the resource manager reports.
  std::int32_t memory_size() const;

  void set_texture_name(std::string name) { texture_name_ = std::move(name); }
  const std::string& texture_name() const { return texture_name_; }
  void set_video_name(std::string name) { video_name_ = std::move(name); }
  const std::string& video_name() const { return video_name_; }
  std::vector<TextureFrame>& texture_frames() { return texture_frames_; }
  const std::vector<TextureFrame>& texture_frames() const { return texture_frames_; }
  std::vector<ImagePtr>& images() { return images_; }
  const std::vector<ImagePtr>& images() const { return images_; }
  void set_folder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }
  void set_wrap(bool wrap_u, bool wrap_v) {
    wrap_u_ = wrap_u;
    wrap_v_ = wrap_v;
  }
  bool wrap_u() const { return wrap_u_; }
  bool wrap_v() const { return wrap_v_; }
  bool alpha_map() const { return alpha_map_; }

 private:
  // The video whose image is shown now, or null.
  MapVideo* shown_video() const;

  std::string texture_name_;
  std::string video_name_;
  std::vector<TextureFrame> texture_frames_;
  std::vector<ImagePtr> images_;
  ImagePtr image_;
  std::string folder_;
  std::int32_t texture_index_ = 0;
  bool wrap_v_ = true;
  bool wrap_u_ = true;
  bool alpha_map_ = false;
  math::Matrix4 texture_matrix_ = math::Matrix4::identity();
  boost::shared_ptr<MapVideo> video_;
};

}  // namespace nurax::lark::a3d
