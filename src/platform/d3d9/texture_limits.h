// Texture limits the device stand-in can be told to enforce, as older
// hardware did (power-of-two sizes, a maximum size and aspect ratio), so that
// code that cuts pictures into textures can be exercised here.
#pragma once

#include "platform/d3d9/d3d9_types.h"

namespace nurax::platform {

struct TextureLimits {
  // Textures other than render targets need power-of-two sizes.
  bool power_of_two = false;
  UINT max_width = 4096;
  UINT max_height = 4096;
  // The longer side over the shorter one; 0: any.
  UINT max_aspect = 0;
};

// The limits devices report in their caps and CreateTexture enforces from now
// on; devices created later read them when they start.
void set_texture_limits(const TextureLimits& limits);
TextureLimits texture_limits();

// Whether a texture of that size and usage may be created under the limits.
bool texture_size_allowed(UINT width, UINT height, DWORD usage);

}  // namespace nurax::platform
