// Every render, texture-stage and sampler state of Direct3D 9, in the order
// the device sends them, and their initial values in the device's caches.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {

// D3DRS_ZENABLE (7) to D3DRS_BLENDOPALPHA (209), ascending.
extern const std::array<platform::D3DRENDERSTATETYPE, 103> render_state_list;
extern const std::array<platform::D3DTEXTURESTAGESTATETYPE, 18> texture_stage_state_list;
extern const std::array<platform::D3DSAMPLERSTATETYPE, 13> sampler_state_list;

// Direct3D's documented default of a render state, with z enabled.
std::uint32_t initial_render_state(platform::D3DRENDERSTATETYPE state);
std::uint32_t initial_texture_stage_state(std::uint32_t stage, platform::D3DTEXTURESTAGESTATETYPE type);
// As the caches start; the border colour is 15, not Direct3D's 0.
std::uint32_t initial_sampler_state(platform::D3DSAMPLERSTATETYPE type);

}  // namespace nurax::g::d3d
