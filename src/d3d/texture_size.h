// The size a texture gets on a device of given capabilities.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {

// A side of 0 becomes 4; sides are cut to the maxima, raised to powers of
// two (D3DPTEXTURECAPS_POW2), made square (D3DPTEXTURECAPS_SQUAREONLY) and
// halved until the aspect ratio fits MaxTextureAspectRatio.
void fit_texture_size(const platform::D3DCAPS9& caps, std::uint32_t& width, std::uint32_t& height);

}  // namespace nurax::g::d3d
