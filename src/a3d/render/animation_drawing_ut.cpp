/*
 * Draws an animation by giving the Graphics matrices instead of transformed vertices. render_ut
 * gets the chunks for the time and sorts them, then draw_render_chunks_ut sets projection and view
 * once and issues one draw for each chunk that has a look. Chunks are not batched here, since each
 * carries its own world matrix.
 */
#include "a3d/render/animation_drawing_ut.h"

#include <optional>

#include "a3d/objects/camera_matrices.h"
#include "a3d/render/chunk_look.h"
#include "foundation/profile/profile.h"

namespace nurax::lark::a3d {

namespace {

// The default camera's eye stands this far in front of the drawing plane.
constexpr float default_eye_distance = 10000.0f;
// Measured from the eye, so without a camera the visible z runs from −10000 to 990000.
constexpr float default_far = 1000000.0f;

const math::Vector4 turn_y_down(1, -1, 1, 1);

}  // namespace

void render_ut(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
               std::int32_t draw_mode, std::int32_t draw_mode_filter) {
  ProfileScope scope("a3d::Animation::render_ut");
  if (g == nullptr) return;
  const Camera* camera = animation.current_camera();
  const math::Matrix4 view = camera != nullptr ? camera->view() : math::Matrix4::identity();
  RenderChunksUT& chunks = get_render_chunks_ut(animation, time, view);
  sort_render_chunks(chunks);
  draw_render_chunks_ut(animation, chunks, *g, transform, color, draw_mode, draw_mode_filter);
}

void draw_render_chunks_ut(Animation& animation, const RenderChunksUT& chunks, Lark::Graphics& g,
                           const math::Matrix4* transform, Lark::Color color, std::int32_t draw_mode,
                           std::int32_t draw_mode_filter) {
  const math::Matrix4 placement = transform != nullptr ? *transform : math::Matrix4::identity();
  math::Matrix4 t = placement;
  math::Matrix4 v;
  // The camera is read again because render_ut took its view before the chunks moved the animation
  // to the time.
  if (const Camera* camera = animation.current_camera()) {
    v = camera->view();
    g.set_projection_matrix(camera->projection());
  } else {
    const auto& viewport = g.get_viewport();
    const float w = viewport[2] - viewport[0];
    const float h = viewport[3] - viewport[1];
    // Turning y down and moving to pixel centres, as the triangle path does.
    t = math::Matrix4::identity();
    // With no placement, object (10, −20) is turned to (10, 20) and shifted to (9.5, 19.5). The
    // view turns y once more, giving −19.5, which the eye centred on (w / 2, −h / 2) shows 19.5
    // pixels below the top edge.
    t.scale(turn_y_down);
    t.translate(math::Vector3<float>(-0.5f, -0.5f, 0));
    t *= placement;
    const math::Vector3<float> eye(w / 2, -h / 2, -default_eye_distance);
    v = math::Matrix4::identity();
    v.scale(turn_y_down);
    v *= math::look_at(eye, math::Vector3<float>(w / 2, -h / 2, 0), math::Vector3<float>(0, 1, 0));
    g.set_projection_matrix(math::orthographic(0, default_far, w, h));
  }
  g.set_view_matrix(t * v);

  DrawStateScope state(g, animation.fog());
  for (const auto& chunk : chunks) {
    if (!chunk || chunk->material == nullptr) continue;
    const std::optional<ChunkLook> look =
        chunk_look(*chunk->material, chunk->alpha, color, draw_mode, draw_mode_filter);
    if (!look) continue;
    ProfileScope draw_scope("a3d::Animation::render.DrawTrianglesTex");
    apply_look(g, *look);
    g.set_world_matrix(chunk->world);
    // A null texture matrix means that nothing is set for that map.
    if (chunk->texture0_matrix != nullptr) g.set_texture0_matrix(*chunk->texture0_matrix);
    if (chunk->texture1_matrix != nullptr) g.set_texture1_matrix(*chunk->texture1_matrix);
    g.DrawTrianglesTex3D(look->image, chunk->vertices.data(), static_cast<int>(chunk->vertices.size() / 3));
    // Done after each chunk, so that one chunk's state does not carry over to the next.
    state.put_back_chunk_state();
  }
}

}  // namespace nurax::lark::a3d
