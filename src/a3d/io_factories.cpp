/*
 * Registers a factory for each class an animation stream can name, under its current name and,
 * where there are some, its older and 64-bit spellings. register_io_factories does the work:
 * primary reaches a type's own factory, and NURAX_A3D_ALIAS holds one more factory for an extra
 * name. A static initialiser runs it at start, and a later call builds no alias twice because each
 * is a function static. io_factory_names lists the same names but does not drive the registration.
 */
#include "a3d/io_factories.h"

#include "a3d/controllers/map_video_texture_controller.h"
#include "a3d/controllers/texture_animation.h"
#include "a3d/controllers/texture_animation_controller.h"
#include "a3d/controllers/texture_transformation_controller.h"
#include "a3d/controllers/visibility_controller.h"
#include "a3d/keys/discrete_interpolator.h"
#include "a3d/keys/linear_interpolator.h"
#include "a3d/objects/camera.h"
#include "a3d/objects/fog.h"
#include "a3d/objects/map.h"
#include "a3d/objects/material.h"
#include "a3d/objects/mesh_morph.h"
#include "foundation/stream/factory.h"

namespace nurax::lark::a3d {

namespace {

// Older colour type, older namespace and 64-bit tools' spellings.
constexpr const char* old_material_color =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Material,struct nurax::g::RgbaF,{public: void "
    "__thiscall nurax::lark::a3d::Material::set_diffuse_color(struct nurax::g::RgbaF),0}>";
// Keeps the current colour type and differs from the primary name in the method's type: __cdecl in
// place of __thiscall, and a __ptr64 after the parameter list.
constexpr const char* wide_material_color =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Material,struct nurax::lark::a3d::RgbaF,{public: "
    "void __cdecl nurax::lark::a3d::Material::set_diffuse_color(struct nurax::lark::a3d::RgbaF) __ptr64,0}>";
// Only the colour type differs, g::RgbaF for lark::a3d::RgbaF. A track's name contains no method,
// so it has no calling convention or __ptr64 to vary.
constexpr const char* old_color_track =
    "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<struct nurax::g::RgbaF> >";
constexpr const char* old_fog_color =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Fog,struct nurax::g::RgbaF,{public: void "
    "__thiscall nurax::lark::a3d::Fog::set_color(struct nurax::g::RgbaF),0}>";
constexpr const char* wide_fog_color =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Fog,struct nurax::lark::a3d::RgbaF,{public: void "
    "__cdecl nurax::lark::a3d::Fog::set_color(struct nurax::lark::a3d::RgbaF) __ptr64,0}>";
// In this name and the next it is the controller's own namespace that differs, g in place of
// lark::a3d.
constexpr const char* old_visibility = "class nurax::g::VisibilityController";
constexpr const char* old_discrete_visibility = "class nurax::g::DiscreteVisibilityController";
// This and the wide names below are for float setters, so no colour type appears in them and one
// extra spelling each is enough.
constexpr const char* wide_morph_time =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::MeshMorph,float,{public: void __cdecl "
    "nurax::lark::a3d::MeshMorph::set_morph_time(float) __ptr64,0}>";
constexpr const char* wide_material_alpha =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Material,float,{public: void __cdecl "
    "nurax::lark::a3d::Material::set_alpha(float) __ptr64,0}>";
constexpr const char* wide_fog_density =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Fog,float,{public: void __cdecl "
    "nurax::lark::a3d::Fog::set_density(float) __ptr64,0}>";
constexpr const char* wide_camera_fov =
    "class nurax::g::MethodLinearController<class nurax::lark::a3d::Camera,float,{public: void __cdecl "
    "nurax::lark::a3d::Camera::set_fov(float) __ptr64,0}>";

using FloatTrack = g::LinearInterpolator<g::LinearKey<float>>;
using Vector3Track = g::LinearInterpolator<g::LinearKey<math::Vector3<float>>>;
using QuaternionTrack = g::LinearInterpolator<g::LinearKey<math::Quaternion<float>>>;
using ColorTrack = g::LinearInterpolator<g::LinearKey<RgbaF>>;
using SteppedVector3Track = g::DiscreteInterpolator<g::DiscreteKey<math::Vector3<float>>>;
using SteppedQuaternionTrack = g::DiscreteInterpolator<g::DiscreteKey<math::Quaternion<float>>>;
using FloatKeyTrack = g::LinearInterpolator<g::LinearFloatKey>;
using SteppedStringTrack = g::DiscreteInterpolator<g::DiscreteKey<std::string>>;
using SteppedFloatKeyTrack = g::DiscreteInterpolator<g::DiscreteFloatKey>;

// Called for its effect, with the result dropped. T cannot be deduced, so each call names it.
template <class T>
void primary() {
  Factory<T>::instance();
}

// Each alias needs its own static: a lambda per call site gives it one.
#define NURAX_A3D_ALIAS(name, ...) [] { static ::nurax::Factory<__VA_ARGS__> factory{name}; }()

// The value is not used; the variable exists so that its initialiser makes the call. The alias
// names are constexpr and therefore ready before any dynamic initialisation, and the table below
// is not read.
const bool registered_at_start = [] {
  register_io_factories();
  return true;
}();

}  // namespace

// Kept in step with register_io_factories by hand: a new name goes into both at the same position,
// and the size changes here and in the header. The 28 primary names and 11 extra ones make 39. A
// size too small fails to compile, while one too large compiles and leaves null pointers at the
// end.
const std::array<const char*, 39> io_factory_names = {
    io::stream_name_v<Material>,
    io::stream_name_v<FloatTrack>,
    io::stream_name_v<MeshMorph>,
    io::stream_name_v<TextureTransformationController>,
    io::stream_name_v<TextureAnimationController>,
    io::stream_name_v<TextureSequence>,
    io::stream_name_v<TextureSwitcher>,
    io::stream_name_v<Vector3Track>,
    io::stream_name_v<QuaternionTrack>,
    io::stream_name_v<DiscreteTextureTransformationController>,
    io::stream_name_v<SteppedVector3Track>,
    io::stream_name_v<SteppedQuaternionTrack>,
    io::stream_name_v<FloatKeyTrack>,
    io::stream_name_v<Map>,
    io::stream_name_v<SteppedStringTrack>,
    io::stream_name_v<Camera>,
    io::stream_name_v<SteppedFloatKeyTrack>,
    io::stream_name_v<Fog>,
    io::stream_name_v<MapVideoTextureController>,
    io::stream_name_v<MaterialColorController>,
    old_material_color,
    wide_material_color,
    io::stream_name_v<ColorTrack>,
    old_color_track,
    io::stream_name_v<FogColorController>,
    old_fog_color,
    wide_fog_color,
    io::stream_name_v<VisibilityController>,
    old_visibility,
    io::stream_name_v<DiscreteVisibilityController>,
    old_discrete_visibility,
    io::stream_name_v<MorphTimeController>,
    wide_morph_time,
    io::stream_name_v<MaterialAlphaController>,
    wide_material_alpha,
    io::stream_name_v<FogDensityController>,
    wide_fog_density,
    io::stream_name_v<CameraFovController>,
    wide_camera_fov,
};

// Naming registered_at_start has no effect on the work done. During the start-up call the variable
// is still being initialised and reads false, so nothing here may depend on its value.
void register_io_factories() {
  (void)registered_at_start;
  primary<Material>();
  primary<FloatTrack>();
  primary<MeshMorph>();
  primary<TextureTransformationController>();
  primary<TextureAnimationController>();
  primary<TextureSequence>();
  primary<TextureSwitcher>();
  primary<Vector3Track>();
  primary<QuaternionTrack>();
  primary<DiscreteTextureTransformationController>();
  primary<SteppedVector3Track>();
  primary<SteppedQuaternionTrack>();
  // Its keys have the same fields as FloatTrack's, but LinearFloatKey and LinearKey<float> are
  // different types with different stored names, so both tracks need a factory.
  primary<FloatKeyTrack>();
  primary<Map>();
  primary<SteppedStringTrack>();
  primary<Camera>();
  primary<SteppedFloatKeyTrack>();
  primary<Fog>();
  primary<MapVideoTextureController>();
  primary<MaterialColorController>();
  // These two factories have the same type and differ only in name. A static shared per type would
  // be built once, with the first name, and the second would never be registered.
  NURAX_A3D_ALIAS(old_material_color, MaterialColorController);
  NURAX_A3D_ALIAS(wide_material_color, MaterialColorController);
  primary<ColorTrack>();
  NURAX_A3D_ALIAS(old_color_track, ColorTrack);
  primary<FogColorController>();
  NURAX_A3D_ALIAS(old_fog_color, FogColorController);
  NURAX_A3D_ALIAS(wide_fog_color, FogColorController);
  primary<VisibilityController>();
  NURAX_A3D_ALIAS(old_visibility, VisibilityController);
  primary<DiscreteVisibilityController>();
  NURAX_A3D_ALIAS(old_discrete_visibility, DiscreteVisibilityController);
  // From here each primary name is followed by one 64-bit alias, matching the last eight entries
  // of the table.
  primary<MorphTimeController>();
  NURAX_A3D_ALIAS(wide_morph_time, MorphTimeController);
  primary<MaterialAlphaController>();
  NURAX_A3D_ALIAS(wide_material_alpha, MaterialAlphaController);
  primary<FogDensityController>();
  NURAX_A3D_ALIAS(wide_fog_density, FogDensityController);
  primary<CameraFovController>();
  NURAX_A3D_ALIAS(wide_camera_fov, CameraFovController);
}

}  // namespace nurax::lark::a3d
