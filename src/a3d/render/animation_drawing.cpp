/*
 * Draws an animation's triangles after transforming them on the CPU, and reads single pixels by
 * drawing into a tiny image. The animation's flag sends a draw either to the world-matrix path or
 * to render_t, which fetches the chunks for the time, works out a look for each and feeds them in
 * order to a Batcher. The Batcher gathers vertices in one shared buffer and draws them when the
 * next chunk cannot join or when it is flushed at the end.
 */
#include "a3d/render/animation_drawing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "a3d/render/animation_drawing_ut.h"
#include "a3d/render/render_chunks.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"

namespace nurax::lark::a3d {

namespace {

// The shared buffer a batch is copied into.
constexpr int buffer_triangles = 5000;
// A batch grows past this only while it is this small.
constexpr int batch_join_limit = 1000;
// An empty box has its minimum here and its maximum at the negative, so the first vertex replaces
// both.
constexpr float far_away = 1000000.0f;

// A power of two shares no bit with the number below it: 256 & 255 is 0, while 96 & 95 is 64. The
// first test keeps out 0, which would pass the second.
bool power_of_two(int value) { return value > 0 && (value & (value - 1)) == 0; }

// One buffer for every animation: drawing happens on the main thread only
// and draws never overlap.
std::vector<Lark::TriVertex>& batch_buffer() {
  static std::vector<Lark::TriVertex> buffer(static_cast<std::size_t>(buffer_triangles) * 3);
  return buffer;
}

class Batcher {
 public:
  explicit Batcher(Lark::Graphics& g) : g_(g), buffer_(batch_buffer()) {}

  // The chunk must hold at most 5000 triangles, which render_t checks, because the copy has no
  // bounds test. The size limit looks at the pending batch alone: 900 triangles accept 3000 more,
  // but the resulting 3900 accept none.
  void add(const Animation::RenderChunk& chunk, const ChunkLook& state, const math::Matrix4& transform) {
    const int triangles = static_cast<int>(chunk.vertices.size() / 3);
    if (triangles_ > 0) {
      const bool joins = power_of_two(state_.image->GetWidth()) && power_of_two(state_.image->GetHeight()) &&
                         state.same_look(state_) && triangles_ <= batch_join_limit &&
                         triangles_ + triangles <= buffer_triangles;
      if (!joins) flush();
    }
    // Set only after the flush above, which still draws with the previous look.
    state_ = state;
    ProfileScope scope("a3d::Animation::render.copy_triangles");
    Lark::TriVertex* out = buffer_.data() + static_cast<std::ptrdiff_t>(triangles_) * 3;
    for (std::size_t i = 0; i < static_cast<std::size_t>(triangles) * 3; ++i) {
      Lark::TriVertex vertex = chunk.vertices[i];
      math::Vector4 p(vertex.x, vertex.y, 0, 1);
      p *= transform;
      vertex.x = p.x;
      vertex.y = p.y;
      out[i] = vertex;
      // The Graphics' own translation goes into the box, which is compared with the destination,
      // but not into the stored vertices.
      grow_box(vertex.x + g_.mTransX, vertex.y + g_.mTransY);
    }
    triangles_ += triangles;
  }

  void flush() {
    if (triangles_ > 0) draw();
    triangles_ = 0;
    box_min_ = {far_away, far_away};
    box_max_ = {-far_away, -far_away};
  }

 private:
  void grow_box(float x, float y) {
    box_min_[0] = std::min(box_min_[0], x);
    box_min_[1] = std::min(box_min_[1], y);
    box_max_[0] = std::max(box_max_[0], x);
    box_max_[1] = std::max(box_max_[1], y);
  }

  void draw() {
    ProfileScope scope("a3d::Animation::render.DrawTrianglesTex");
    const Lark::Image* destination = g_.mDestImage;
    if (box_max_[0] < 0 || box_max_[1] < 0 || box_min_[0] > static_cast<float>(destination->GetWidth()) ||
        box_min_[1] > static_cast<float>(destination->GetHeight())) {
      return;
    }
    apply_look(g_, state_);
    g_.DrawTrianglesTex(state_.image, buffer_.data(), triangles_);
    // Cleared after each drawn batch so that the second texture does not reach later draws.
    g_.set_second_texture(nullptr);
  }

  Lark::Graphics& g_;
  std::vector<Lark::TriVertex>& buffer_;
  ChunkLook state_;
  int triangles_ = 0;
  std::array<float, 2> box_min_{far_away, far_away};
  std::array<float, 2> box_max_{-far_away, -far_away};
};

}  // namespace

void render(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
            std::int32_t draw_mode, std::int32_t draw_mode_filter) {
  ProfileScope scope("a3d::Animation::render");
  if (animation.use_render_ut()) {
    render_ut(animation, g, transform, time, color, draw_mode, draw_mode_filter);
  } else {
    render_t(animation, g, transform, time, color, draw_mode, draw_mode_filter);
  }
}

void render_t(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
              std::int32_t draw_mode, std::int32_t draw_mode_filter) {
  ProfileScope scope("a3d::Animation::render_t");
  if (g == nullptr) return;
  const RenderChunks& chunks = get_render_chunks(animation, time);
  // The fog as the chunks' time left it.
  const DrawStateScope state(*g, animation.fog());
  const math::Matrix4 placement = transform != nullptr ? *transform : math::Matrix4::identity();
  Batcher batcher(*g);
  for (const auto& chunk : chunks) {
    if (!chunk || chunk->material == nullptr) continue;
    if (chunk->vertices.size() / 3 > static_cast<std::size_t>(buffer_triangles)) continue;
    const std::optional<ChunkLook> look =
        chunk_look(*chunk->material, chunk->alpha, color, draw_mode, draw_mode_filter);
    if (look) batcher.add(*chunk, *look, placement);
  }
  // Without this the last batch would stay in the buffer undrawn. It runs while the state scope is
  // still alive.
  batcher.flush();
}

// Scaling comes first, so the offset itself is not scaled: with scale 2 and dx 10, x = 5 lands at
// 20.
void render_at(Animation& animation, Lark::Graphics* g, float dx, float dy, float time, float scale, Lark::Color color,
               std::int32_t draw_mode) {
  math::Matrix4 transform = math::Matrix4::identity();
  transform.scale(math::Vector4(scale, scale, scale, 1));
  transform.translate(math::Vector3<float>(dx, dy, 0));
  render(animation, g, &transform, time, color, draw_mode, all_draw_modes);
}

// The box test comes first and saves a draw for points outside. Otherwise the animation is shifted
// by (−x, −y), so the wanted point falls on pixel (0, 0) of the small image.
std::uint32_t get_pixel(Animation& animation, float x, float y, float time) {
  ProfileScope scope("a3d::Animation::get_pixel()");
  ProfileScope global_scope("Animation::get_pixel() [global]", true);
  const std::array<float, 4> box = dimensions(animation, time);
  if (box[2] < box[0] || box[3] < box[1]) return 0;
  if (!(box[0] <= x && x < box[2] && box[1] <= y && y < box[3])) return 0;
  Lark::MemoryImage image;
  image.Create(2, 2);
  // Only this pixel is read back, so only this one is cleared.
  image.GetBits()[0] = 0;
  image.BitsChanged();
  {
    // The inner block ends the Graphics before the pixel is read.
    Lark::Graphics g(&image);
    render_at(animation, &g, -x, -y, time, 1, Lark::Color(255, 255, 255, 255), own_draw_mode);
  }
  return image.GetBits()[0];
}

}  // namespace nurax::lark::a3d
