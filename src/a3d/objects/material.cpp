#include "a3d/objects/material.h"

namespace nurax::lark::a3d {

namespace {

// The fields' share of the estimate; the maps are added to it.
constexpr std::int32_t material_base_size = 480;

}  // namespace

Material::Material() { second_map_.make_alpha_map(); }

void Material::update(float time) {
  ControlledObj::update(time);
  map_.update(time);
  second_map_.update(time);
}

std::int32_t Material::memory_size() const {
  return material_base_size + map_.memory_size() + second_map_.memory_size();
}

}  // namespace nurax::lark::a3d
