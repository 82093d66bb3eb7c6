/*
 * Generates the code of the controller templates that the header declares extern, so files that
 * include the header link to these definitions.
 */
#include "a3d/controllers/method_linear_controllers.h"

namespace nurax::g {

// The two value bases are listed as well, because explicitly instantiating a derived class does
// not do so for its base.
template class LinearController<float>;
template class LinearController<lark::a3d::RgbaF>;
template class MethodLinearController<lark::a3d::Material, lark::a3d::RgbaF, &lark::a3d::Material::set_diffuse_color>;
template class MethodLinearController<lark::a3d::Fog, lark::a3d::RgbaF, &lark::a3d::Fog::set_color>;
template class MethodLinearController<lark::a3d::MeshMorph, float, &lark::a3d::MeshMorph::set_morph_time>;
template class MethodLinearController<lark::a3d::Material, float, &lark::a3d::Material::set_alpha>;
template class MethodLinearController<lark::a3d::Fog, float, &lark::a3d::Fog::set_density>;
template class MethodLinearController<lark::a3d::Camera, float, &lark::a3d::Camera::set_fov>;

}  // namespace nurax::g
