// The per-device shader state: bone matrices, the current shader type, the
// shader slots and the lighting defaults the shaders start from. The
// fixed-function renderer never binds a shader, so it keeps its first state.
#pragma once

#include <array>
#include <bitset>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "d3d/shader_pair.h"
#include "d3d/shader_type.h"
#include "foundation/math/matrix4.h"

namespace nurax::g::d3d {

class Device;
class ShadersProcessor;

struct ShaderSlot {
  Device* device = nullptr;
  ShadersProcessor* processor = nullptr;
  ShaderType type;
  boost::shared_ptr<ShaderPair> pair;
};

class ShadersProcessor {
 public:
  static constexpr std::size_t bone_count = 48;

  // One empty slot.
  explicit ShadersProcessor(Device* device);

  Device* device;
  std::array<math::Matrix4, bone_count> bones{};
  ShaderType current_type;
  std::vector<ShaderSlot> slots;
  std::bitset<8> flags;
  // Lighting defaults: three points at the origin, a zero vector, the
  // light's direction and colour.
  std::array<math::Vector4, 3> light_points{math::Vector4(0, 0, 0, 1), math::Vector4(0, 0, 0, 1),
                                            math::Vector4(0, 0, 0, 1)};
  math::Vector4 light_zero{0, 0, 0, 0};
  math::Vector3<float> light_direction{-1, 0, 0};
  math::Vector3<float> light_colour{1, 1, 1};
};

}  // namespace nurax::g::d3d
