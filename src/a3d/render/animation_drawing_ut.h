// Drawing an animation through world matrices: the drawing context gets the
// view and projection once and each chunk's world and texture matrices, and
// transforms the vertices itself (Direct3D images only).
#pragma once

#include <cstdint>

#include "a3d/animation.h"
#include "a3d/render/render_chunks_ut.h"
#include "foundation/math/matrix4.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"

namespace nurax::lark::a3d {

// The arguments of render. The view the chunks are cached for is the
// current camera's before the animation moves to the time (the identity
// without a camera); the chunks are sorted back to front on every draw.
void render_ut(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
               std::int32_t draw_mode, std::int32_t draw_mode_filter);

// Sets the view (transform, then the camera's view) and the projection:
// the camera's, or without one an orthographic look down the z axis onto
// the Graphics' viewport that puts object (x, y) at pixel (x − 0.5,
// −y − 0.5). Then draws the chunks in order. The matrices stay in the
// Graphics; the other drawing state is put back, but for the colour.
void draw_render_chunks_ut(Animation& animation, const RenderChunksUT& chunks, Lark::Graphics& g,
                           const math::Matrix4* transform, Lark::Color color, std::int32_t draw_mode,
                           std::int32_t draw_mode_filter);

}  // namespace nurax::lark::a3d
