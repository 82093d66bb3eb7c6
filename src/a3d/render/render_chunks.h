// Building the triangle path's chunks of an animation for a time: one per
// drawable object, projected through the camera chain and sorted back to
// front; and the box they cover.
#pragma once

#include <array>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "a3d/animation.h"
#include "a3d/render/depth_sort.h"
#include "a3d/render/render_chunk.h"
#include "foundation/math/matrix4.h"
#include "framework/tri_vertex.h"

namespace nurax::lark::a3d {

using RenderChunks = std::vector<boost::shared_ptr<Animation::RenderChunk>>;

// The animation's chunks for the time, built only when the time differs
// from the one they were built for (which moves the animation to it).
const RenderChunks& get_render_chunks(Animation& animation, float time);

// Appends the chunk of one object (none when it cannot be seen, or when a
// camera puts it wholly behind the eye). Indices naming no vertex drop
// their triangle; a morph key naming no frame, or frames of differing
// sizes, give no triangles.
void create_render_chunks(const Object& object, const math::Matrix4& camera_chain, bool has_camera,
                          RenderChunks& chunks);

// The six vertices of the sprite quad of the map's current frame; false,
// with nothing added, when the frame index lies outside the frames or the
// images, or (logged) when the frame's rectangle has no place to draw at.
[[nodiscard]] bool make_sprite_quad(const Object& object, std::vector<Lark::TriVertex>& out);

// min x, min y, max x, max y of every chunk vertex at the time; zeros
// without chunks, the start values (minima above maxima) when the chunks
// hold no vertices.
std::array<float, 4> dimensions(Animation& animation, float time);

}  // namespace nurax::lark::a3d
