// Building the world-matrix path's chunks of an animation for a time and a
// view: one per drawable object, kept in the object's space, with the depth
// that sorts them back to front.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "a3d/animation.h"
#include "a3d/render/depth_sort.h"
#include "a3d/render/render_chunk_ut.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/vector3.h"

namespace nurax::lark::a3d {

using RenderChunksUT = std::vector<boost::shared_ptr<Animation::RenderChunkUT>>;

// The animation's chunks for the time and view, built only when either
// differs from the pair they were built for (which moves the animation to
// the time). Not sorted.
RenderChunksUT& get_render_chunks_ut(Animation& animation, float time, const math::Matrix4& view);

// The object's depth bias plus the z of the point through the world matrix
// and the cached view; an object linked to one of the animation's named
// transformations is placed by that transformation's origin at the time
// instead.
float chunk_depth(Animation& animation, const Object& object, const math::Vector3<float>& point, float time,
                  const math::Matrix4& world);

}  // namespace nurax::lark::a3d
