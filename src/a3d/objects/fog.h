// The fog of an animation: colour, density and whether it is on.
#pragma once

#include "a3d/controllers/controlled_obj.h"
#include "a3d/rgba_f.h"
#include "a3d/rgba_i.h"

namespace nurax::lark::a3d {

class Fog : public g::ControlledObj {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::Fog";

  // The colour's alpha is ignored: the fog colour stays opaque.
  void set_color(RgbaF color) { color_ = opaque_color(color); }
  const RgbaI& color() const { return color_; }
  // The colour as stored in files, alpha included.
  void set_stored_color(const RgbaI& color) { color_ = color; }
  void set_density(float density) { density_ = density; }
  float density() const { return density_; }
  // The animation advances and draws its fog only while it is enabled.
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

 private:
  float density_ = 0;
  RgbaI color_;
  bool enabled_ = false;
};

}  // namespace nurax::lark::a3d
