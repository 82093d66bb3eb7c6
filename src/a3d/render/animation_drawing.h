// Drawing an animation at a time through a drawing context: the triangle
// path with its batches, placement by a scale and offset, and the colour of
// the drawn animation under a point.
#pragma once

#include <cstdint>

#include "a3d/animation.h"
#include "a3d/render/chunk_look.h"
#include "foundation/math/matrix4.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"

namespace nurax::lark::a3d {

// Draws the animation at the time, its screen space placed by `transform`
// (null: as it is) and tinted by `color`. `draw_mode` other than -1
// replaces every material's mode; `draw_mode_filter` other than -1 draws
// only the chunks whose material has that mode. Animations flagged for it
// draw through render_ut, the others through render_t.
void render(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
            std::int32_t draw_mode, std::int32_t draw_mode_filter);

// The triangle path: chunks of equal state drawn in batches of up to 5000
// triangles, batches wholly outside the destination skipped. The drawing
// state it changes is put back, but for the colour.
void render_t(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
              std::int32_t draw_mode, std::int32_t draw_mode_filter);

// render with a uniform scale, then an offset.
void render_at(Animation& animation, Lark::Graphics* g, float dx, float dy, float time, float scale, Lark::Color color,
               std::int32_t draw_mode);

// The 0xAARRGGBB pixel of the animation drawn at the time at (x, y) of its
// screen space; 0 outside its box, on its right and bottom edges included.
std::uint32_t get_pixel(Animation& animation, float x, float y, float time);

}  // namespace nurax::lark::a3d
