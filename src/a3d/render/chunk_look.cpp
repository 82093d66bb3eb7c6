/*
 * Works out how a chunk is drawn and carries that to the drawing context. chunk_look reduces a
 * material and the caller's settings to plain values, or to none when nothing should be drawn, and
 * apply_look writes them to the context. A DrawStateScope has to exist before the first
 * apply_look, since it saves the state as it finds it. The first image is not bound here: it stays
 * in the look for the code that draws.
 */
#include "a3d/render/chunk_look.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/math/saturate.h"

namespace nurax::lark::a3d {

namespace {

Lark::Color to_color(const RgbaI& color) { return {color.red, color.green, color.blue, color.alpha}; }

}  // namespace

std::optional<ChunkLook> chunk_look(const Material& material, float chunk_alpha, const Lark::Color& color,
                                    std::int32_t draw_mode, std::int32_t draw_mode_filter) {
  if (draw_mode_filter != all_draw_modes && draw_mode_filter != material.draw_mode()) return std::nullopt;
  // A colour alpha of 200 under a chunk alpha of 0.5 gives 100.
  const std::int32_t alpha = math::saturated_int32(static_cast<float>(color.mAlpha) * chunk_alpha * 255.0f / 255.0f);
  if (!(alpha > 0) || !material.map().image()) return std::nullopt;
  const RgbaI& diffuse = material.diffuse_color();
  ChunkLook look;
  // The diffuse colour comes from the file: its product with a channel is formed in 64 bits.
  const auto tint = [](std::int32_t file_channel, int channel) {
    // The division drops the fraction: 128 under a channel of 100 gives 50. The clamp comes before
    // the narrowing so that a huge file value stays within int.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{file_channel} * channel / 255,
                                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  look.color = Lark::Color(tint(diffuse.red, color.mRed), tint(diffuse.green, color.mGreen),
                           tint(diffuse.blue, color.mBlue), alpha);
  // An override changes only how the chunk is drawn; the filter above has already been matched
  // against the material's own mode.
  look.draw_mode = draw_mode != own_draw_mode ? draw_mode : material.draw_mode();
  look.cull_none = material.cull_none();
  look.wrap_u0 = material.map().wrap_u();
  look.wrap_v0 = material.map().wrap_v();
  look.wrap_u1 = material.second_map().wrap_u();
  look.wrap_v1 = material.second_map().wrap_v();
  // Both image pointers are borrowed from the material's maps, so a look must not be kept longer
  // than those images.
  look.image = material.map().image().get();
  look.second_image = material.second_map().image().get();
  return look;
}

void apply_look(Lark::Graphics& g, const ChunkLook& look) {
  g.SetColor(look.color);
  g.SetDrawMode(look.draw_mode);
  g.set_cull_none(look.cull_none);
  g.set_wrap_u0(look.wrap_u0);
  g.set_wrap_v0(look.wrap_v0);
  g.set_wrap_u1(look.wrap_u1);
  g.set_wrap_v1(look.wrap_v1);
  g.set_second_texture(look.second_image);
}

// The initialisers read the old state before the body changes any of it.
DrawStateScope::DrawStateScope(Lark::Graphics& g, const Fog& fog)
    : g_(g),
      draw_mode_(g.GetDrawMode()),
      colorize_(g.GetColorizeImages()),
      cull_none_(g.get_cull_none()),
      wraps_{g.get_wrap_u0(), g.get_wrap_v0(), g.get_wrap_u1(), g.get_wrap_v1()},
      fog_enabled_(g.is_fog_enabled()),
      fog_density_(g.get_fog_density()),
      fog_color_(g.get_fog_color()) {
  g.SetColorizeImages(true);
  g.set_fog_enabled(fog.enabled());
  g.set_fog_density(fog.density());
  g.set_fog_color(to_color(fog.color()));
}

DrawStateScope::~DrawStateScope() {
  put_back_chunk_state();
  g_.SetColorizeImages(colorize_);
  g_.set_fog_enabled(fog_enabled_);
  g_.set_fog_density(fog_density_);
  g_.set_fog_color(fog_color_);
}

// The saved values are not used up, so this may be called repeatedly while the scope lives, and
// the destructor calls it once more.
void DrawStateScope::put_back_chunk_state() {
  g_.SetDrawMode(draw_mode_);
  g_.set_cull_none(cull_none_);
  g_.set_wrap_u0(wraps_[0]);
  g_.set_wrap_v0(wraps_[1]);
  g_.set_wrap_u1(wraps_[2]);
  g_.set_wrap_v1(wraps_[3]);
  g_.set_second_texture(nullptr);
}

}  // namespace nurax::lark::a3d
