/*
 * Follows alpha alone through the texture stages that fragment_source writes out, to tell whether
 * a draw can go without blending. The answer is cautious: true means alpha is known to be 1, false
 * only that this was not established. Leaving blending off needs both an opaque source and factors
 * that keep it.
 */
#include "platform/d3d9/opaque_source.h"

#include <epoxy/gl.h>

#include "platform/d3d9/formats.h"
#include "platform/d3d9/texture.h"

namespace nurax::platform {
namespace {

// A texture stage's samples have alpha 1: no texture (white), or one whose
// format has no alpha, read inside it or at an opaque border.
bool samples_opaque(const DrawInputs& state, int stage) {
  const auto s = static_cast<std::size_t>(stage);
  const auto* texture = static_cast<IDirect3DTexture9*>(state.textures[s]);
  if (texture == nullptr) return true;
  if (gl_format_of(texture->format()).has_alpha) return false;
  const auto& sampler = state.sampler[s];
  const bool border =
      sampler[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER || sampler[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER;
  // The top byte is alpha: 0xFF000000 gives 0xFF and is opaque, 0x80FFFFFF gives 0x80 and is not.
  return !border || (sampler[D3DSAMP_BORDERCOLOR] >> 24) == 0xFF;
}

}  // namespace

bool shades_opaque(const PipelineKey& key, const DrawInputs& state, bool diffuse_opaque) {
  bool current = diffuse_opaque;  // the first stage's current colour is the diffuse one
  // A false does not end the loop, as a later stage that selects an opaque argument makes alpha 1
  // again.
  for (int s = 0; s < key.stage_count; ++s) {
    const PipelineKey::Stage& stage = key.stages[static_cast<std::size_t>(s)];
    if (stage.alpha_op == D3DTOP_DISABLE) continue;  // keeps the current alpha
    const auto one = [&](DWORD argument) {
      if ((argument & D3DTA_COMPLEMENT) != 0) return false;
      // The mask drops D3DTA_ALPHAREPLICATE, which leaves an argument's alpha unchanged.
      switch (argument & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
          return diffuse_opaque;
        case D3DTA_CURRENT:
          return current;
        case D3DTA_TEXTURE:
          return samples_opaque(state, s);
        case D3DTA_TFACTOR:
          return (state.render[D3DRS_TEXTUREFACTOR] >> 24) == 0xFF;
        default:
          return false;
      }
    };
    switch (stage.alpha_op) {
      case D3DTOP_SELECTARG1:
        current = one(stage.alpha_arg1);
        break;
      case D3DTOP_SELECTARG2:
        current = one(stage.alpha_arg2);
        break;
      case D3DTOP_MODULATE:
        current = one(stage.alpha_arg1) && one(stage.alpha_arg2);
        break;
      default:
        current = false;
        break;
    }
  }
  // Specular and fog come after the stages but change only rgb, so this alpha is the one written.
  return current;
}

// At alpha 1, a source of 0.6 over a target of 0.2 gives 0.6 * 1 + 0.2 * 0 = 0.6.
bool blend_keeps_opaque_source(unsigned source_factor, unsigned destination_factor, unsigned equation) {
  return (source_factor == GL_ONE || source_factor == GL_SRC_ALPHA) &&
         (destination_factor == GL_ZERO || destination_factor == GL_ONE_MINUS_SRC_ALPHA) && equation == GL_FUNC_ADD;
}

}  // namespace nurax::platform
