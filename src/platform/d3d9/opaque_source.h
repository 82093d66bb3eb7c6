// Whether a draw's pixels come out of the texture stages with an alpha of
// exactly 1: blending such a source over the target with factors that take
// all of it and none of the target is the same as not blending, and the
// rasteriser then neither reads the target nor keeps what lies under a
// covered area.
#pragma once

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/shaders.h"

namespace nurax::platform {

// True when every pixel the pipeline of `key` shades has alpha 1: its
// stages' alpha comes only from selections and products of arguments known
// to be 1 (textures of formats without alpha, not sampled from a translucent
// border; the texture factor's alpha; the diffuse colour's when
// `diffuse_opaque`).
bool shades_opaque(const PipelineKey& key, const DrawInputs& state, bool diffuse_opaque);

// True when blending with these OpenGL factors and equation gives a source
// of alpha 1 unchanged.
bool blend_keeps_opaque_source(unsigned source_factor, unsigned destination_factor, unsigned equation);

}  // namespace nurax::platform
