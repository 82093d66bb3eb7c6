// The stream factories of the animation classes: every class an ".a3d"
// stream may name, under its stored name and the older and 64-bit names.
#pragma once

#include <array>

#include "a3d/controllers/method_linear_controllers.h"

namespace nurax::io {

template <>
struct StreamName<lark::a3d::MaterialColorController> {
  static constexpr const char* value =
      "class nurax::g::MethodLinearController<class nurax::lark::a3d::Material,struct "
      "nurax::lark::a3d::RgbaF,{public: void __thiscall nurax::lark::a3d::Material::set_diffuse_color(struct "
      "nurax::lark::a3d::RgbaF),0}>";
};
template <>
struct StreamName<lark::a3d::FogColorController> {
  static constexpr const char* value =
      "class nurax::g::MethodLinearController<class nurax::lark::a3d::Fog,struct nurax::lark::a3d::RgbaF,{public: "
      "void __thiscall nurax::lark::a3d::Fog::set_color(struct nurax::lark::a3d::RgbaF),0}>";
};
template <>
struct StreamName<lark::a3d::MorphTimeController> {
  static constexpr const char* value =
      "class nurax::g::MethodLinearController<class nurax::lark::a3d::MeshMorph,float,{public: void __thiscall "
      "nurax::lark::a3d::MeshMorph::set_morph_time(float),0}>";
};
template <>
struct StreamName<lark::a3d::MaterialAlphaController> {
  static constexpr const char* value =
      "class nurax::g::MethodLinearController<class nurax::lark::a3d::Material,float,{public: void __thiscall "
      "nurax::lark::a3d::Material::set_alpha(float),0}>";
};
template <>
struct StreamName<lark::a3d::FogDensityController> {
  static constexpr const char* value =
      "class nurax::g::MethodLinearController<class nurax::lark::a3d::Fog,float,{public: void __thiscall "
      "nurax::lark::a3d::Fog::set_density(float),0}>";
};
template <>
struct StreamName<lark::a3d::CameraFovController> {
  static constexpr const char* value =
      "class nurax::g::MethodLinearController<class nurax::lark::a3d::Camera,float,{public: void __thiscall "
      "nurax::lark::a3d::Camera::set_fov(float),0}>";
};

}  // namespace nurax::io

namespace nurax::lark::a3d {

// Registers every name, in the order of the table; runs before main and
// again harmlessly from the readers (static libraries drop initialisers
// nobody refers to).
void register_io_factories();

// The stored names, primary and extra, in registration order.
extern const std::array<const char*, 39> io_factory_names;

}  // namespace nurax::lark::a3d
