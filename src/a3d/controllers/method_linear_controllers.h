// The six method linear controllers the animations use: material colour
// and alpha, fog colour and density, morph time and camera field of view.
#pragma once

#include "a3d/controllers/linear_controller.h"
#include "a3d/objects/camera.h"
#include "a3d/objects/fog.h"
#include "a3d/objects/material.h"
#include "a3d/objects/mesh_morph.h"
#include "a3d/rgba_f.h"

namespace nurax::lark::a3d {

using MaterialColorController = g::MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>;
using FogColorController = g::MethodLinearController<Fog, RgbaF, &Fog::set_color>;
using MorphTimeController = g::MethodLinearController<MeshMorph, float, &MeshMorph::set_morph_time>;
using MaterialAlphaController = g::MethodLinearController<Material, float, &Material::set_alpha>;
using FogDensityController = g::MethodLinearController<Fog, float, &Fog::set_density>;
using CameraFovController = g::MethodLinearController<Camera, float, &Camera::set_fov>;

}  // namespace nurax::lark::a3d

namespace nurax::g {

// The extern declarations stop an including file from instantiating these templates implicitly. A
// binding needs its explicit definition in method_linear_controllers.cpp too; with only the
// declaration here, its users may fail to link.
extern template class LinearController<float>;
extern template class LinearController<lark::a3d::RgbaF>;
// The setter is part of the type, so this binding and the alpha one below are unrelated classes
// although both target Material. The setter has to take exactly T by value: a pointer to one
// taking a const reference does not match the template parameter.
extern template class MethodLinearController<lark::a3d::Material, lark::a3d::RgbaF,
                                             &lark::a3d::Material::set_diffuse_color>;
extern template class MethodLinearController<lark::a3d::Fog, lark::a3d::RgbaF, &lark::a3d::Fog::set_color>;
// Two times meet here: the local time picks a place on the track, and the float found there is
// what the morph receives as its morph time.
extern template class MethodLinearController<lark::a3d::MeshMorph, float, &lark::a3d::MeshMorph::set_morph_time>;
extern template class MethodLinearController<lark::a3d::Material, float, &lark::a3d::Material::set_alpha>;
extern template class MethodLinearController<lark::a3d::Fog, float, &lark::a3d::Fog::set_density>;
extern template class MethodLinearController<lark::a3d::Camera, float, &lark::a3d::Camera::set_fov>;

}  // namespace nurax::g
