// The material of an animation object: opacity, colour, culling, draw mode
// and its two texture maps, the second supplying alpha.
#pragma once

#include <cstdint>
#include <string>

#include "a3d/controllers/controlled_obj.h"
#include "a3d/objects/map.h"
#include "a3d/rgba_f.h"
#include "a3d/rgba_i.h"

namespace nurax::lark::a3d {

class Material : public g::ControlledObj {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::Material";

  Material();

  // Its own controllers, then those of both maps.
  void update(float time) override;

  // The colour's alpha is ignored: the diffuse colour stays opaque.
  void set_diffuse_color(RgbaF color) { diffuse_color_ = opaque_color(color); }
  const RgbaI& diffuse_color() const { return diffuse_color_; }
  // The colour as stored in files, channels as they are.
  void set_stored_diffuse_color(const RgbaI& color) { diffuse_color_ = color; }
  void set_alpha(float alpha) { alpha_ = alpha; }
  float alpha() const { return alpha_; }
  void set_cull_none(bool cull_none) { cull_none_ = cull_none; }
  bool cull_none() const { return cull_none_; }
  // 0 normal, 1 additive (the file also admits 2).
  void set_draw_mode(std::int32_t mode) { draw_mode_ = mode; }
  std::int32_t draw_mode() const { return draw_mode_; }

  Map& map() { return map_; }
  const Map& map() const { return map_; }
  Map& second_map() { return second_map_; }
  const Map& second_map() const { return second_map_; }

  // The first map only.
  [[nodiscard]] bool set_texture(const std::string& name, const Map::ImagePtr& image) {
    return map_.set_texture(name, image);
  }

  std::int32_t memory_size() const;

 private:
  float alpha_ = 1.0f;
  RgbaI diffuse_color_;
  bool cull_none_ = false;
  std::int32_t draw_mode_ = 0;
  Map map_;
  Map second_map_;
};

}  // namespace nurax::lark::a3d
