// The shader constants the shaders expect, with their registers: names
// beginning "v_" and the per-vertex lighting block ("pvl_") are vertex-shader
// registers, "p_" and the per-pixel lighting block ("ppl_") pixel-shader ones.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nurax::g::d3d {

struct ShaderConstant {
  const char* short_name;
  const char* variable;
  const char* type;
  std::uint32_t first_register;
  // Elements of an array constant; 1 otherwise.
  std::uint32_t elements;

  bool is_array() const { return elements > 1; }
  // A "float4x4" takes four registers per element.
  std::uint32_t register_count() const { return (std::string_view(type) == "float4x4" ? 4 : 1) * elements; }
};

inline constexpr std::array<ShaderConstant, 20> shader_constants = {{
    {"light_ambient", "light_ambient", "float4", 4, 1},
    {"pvl_pos", "pvl_position", "float4", 5, 1},
    {"pvl_dir", "pvl_direction", "float4", 6, 1},
    {"pvl_att", "pvl_attenuation", "float4", 7, 1},
    {"pvl_diff", "pvl_diffuse", "float4", 8, 1},
    {"pvl_spec", "pvl_specular", "float4", 9, 1},
    {"pvl_spot", "pvl_spot", "float4", 10, 1},
    {"ppl_pos", "ppl_position", "float4", 4, 1},
    {"ppl_dir", "ppl_direction", "float4", 5, 1},
    {"ppl_att", "ppl_attenuation", "float4", 6, 1},
    {"ppl_diff", "ppl_diffuse", "float4", 7, 1},
    {"ppl_spec", "ppl_specular", "float4", 8, 1},
    {"ppl_spot", "ppl_spot", "float4", 9, 1},
    {"v_eye_direction", "v_eye_direction", "float4", 54, 1},
    {"p_eye_direction", "p_eye_direction", "float4", 17, 1},
    {"v_eye_position", "v_eye_position", "float4", 55, 1},
    {"p_eye_position", "p_eye_position", "float4", 18, 1},
    {"world_view_projection", "world_view_proj", "float4x4", 0, 1},
    {"inp_texture_transform", "inp_texture_transform", "float4x4", 56, 1},
    {"bones", "bones[48]", "float4x4", 64, 48},
}};

}  // namespace nurax::g::d3d
