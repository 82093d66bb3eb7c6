// The fixed-function pipeline as GLSL programs, one for each combination of
// the states that change the code (vertex kind, texture stages, alpha test,
// fog, specular); the values of states go in as uniforms.
#pragma once

#include <array>
#include <string>

#include "platform/d3d9/d3d9_types.h"

namespace nurax::platform {

inline constexpr int shader_stages = 4;

struct PipelineKey {
  struct Stage {
    DWORD color_op = 0, color_arg1 = 0, color_arg2 = 0;
    DWORD alpha_op = 0, alpha_arg1 = 0, alpha_arg2 = 0;
    DWORD texcoord_index = 0;
    DWORD transform_flags = 0;
    bool bound = false;
    auto operator<=>(const Stage&) const = default;
  };
  bool pretransformed = false;
  // Pre-transformed vertices of one 1/w: interpolating along the screen is
  // then the same as the perspective-correct interpolation, and cheaper.
  bool screen_linear = false;
  int stage_count = 0;  // stages before the first disabled one
  std::array<Stage, shader_stages> stages{};
  bool specular = false;
  DWORD alpha_func = 0;  // 0: no alpha test
  DWORD fog_mode = 0;    // D3DFOG_NONE, EXP, EXP2, LINEAR
  bool range_fog = false;
  auto operator<=>(const PipelineKey&) const = default;
};

std::string vertex_source(const PipelineKey& key);
std::string fragment_source(const PipelineKey& key);

}  // namespace nurax::platform
