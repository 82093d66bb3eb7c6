#include "a3d/render/animation_drawing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "a3d/render/render_chunks.h"
#include "foundation/math/saturate.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"

namespace nurax::lark::a3d {

namespace {

// The shared buffer a batch is copied into.
constexpr int buffer_triangles = 5000;
// A batch grows past this only while it is this small.
constexpr int batch_join_limit = 1000;
constexpr float far_away = 1000000.0f;

Lark::Color to_color(const RgbaI& color) { return {color.red, color.green, color.blue, color.alpha}; }

bool power_of_two(int value) { return value > 0 && (value & (value - 1)) == 0; }

// One buffer for every animation: drawing happens on the main thread only
// and draws never overlap.
std::vector<Lark::TriVertex>& batch_buffer() {
  static std::vector<Lark::TriVertex> buffer(static_cast<std::size_t>(buffer_triangles) * 3);
  return buffer;
}

// The state a batch is drawn with.
struct BatchState {
  Lark::Color color{-1, -1, -1, -1};
  int draw_mode = -1;
  bool cull_none = false;
  bool wrap_u0 = false;
  bool wrap_v0 = false;
  bool wrap_u1 = false;
  bool wrap_v1 = false;
  Lark::Image* image = nullptr;
  Lark::Image* second_image = nullptr;

  bool same_look(const BatchState& other) const {
    return color == other.color && draw_mode == other.draw_mode && cull_none == other.cull_none &&
           image == other.image && second_image == other.second_image;
  }
};

class Batcher {
 public:
  explicit Batcher(Lark::Graphics& g) : g_(g), buffer_(batch_buffer()) {}

  void add(const Animation::RenderChunk& chunk, const BatchState& state, const math::Matrix4& transform) {
    const int triangles = static_cast<int>(chunk.vertices.size() / 3);
    if (triangles_ > 0) {
      const bool joins = power_of_two(state_.image->GetWidth()) && power_of_two(state_.image->GetHeight()) &&
                         state.same_look(state_) && triangles_ <= batch_join_limit &&
                         triangles_ + triangles <= buffer_triangles;
      if (!joins) flush();
    }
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
    g_.SetColor(state_.color);
    g_.SetDrawMode(state_.draw_mode);
    g_.set_cull_none(state_.cull_none);
    g_.set_wrap_u0(state_.wrap_u0);
    g_.set_wrap_v0(state_.wrap_v0);
    g_.set_wrap_u1(state_.wrap_u1);
    g_.set_wrap_v1(state_.wrap_v1);
    g_.set_second_texture(state_.second_image);
    g_.DrawTrianglesTex(state_.image, buffer_.data(), triangles_);
    g_.set_second_texture(nullptr);
  }

  Lark::Graphics& g_;
  std::vector<Lark::TriVertex>& buffer_;
  BatchState state_;
  int triangles_ = 0;
  std::array<float, 2> box_min_{far_away, far_away};
  std::array<float, 2> box_max_{-far_away, -far_away};
};

}  // namespace

void render(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
            std::int32_t draw_mode, std::int32_t draw_mode_filter) {
  ProfileScope scope("a3d::Animation::render");
  render_t(animation, g, transform, time, color, draw_mode, draw_mode_filter);
}

void render_t(Animation& animation, Lark::Graphics* g, const math::Matrix4* transform, float time, Lark::Color color,
              std::int32_t draw_mode, std::int32_t draw_mode_filter) {
  ProfileScope scope("a3d::Animation::render_t");
  if (g == nullptr) return;
  const int saved_draw_mode = g->GetDrawMode();
  const bool saved_colorize = g->GetColorizeImages();
  const bool saved_cull_none = g->get_cull_none();
  const std::array<bool, 4> saved_wraps{g->get_wrap_u0(), g->get_wrap_v0(), g->get_wrap_u1(), g->get_wrap_v1()};
  g->SetColorizeImages(true);

  const RenderChunks& chunks = get_render_chunks(animation, time);

  const bool saved_fog_enabled = g->is_fog_enabled();
  const float saved_fog_density = g->get_fog_density();
  const Lark::Color saved_fog_color = g->get_fog_color();
  const Fog& fog = animation.fog();
  g->set_fog_enabled(fog.enabled());
  g->set_fog_density(fog.density());
  g->set_fog_color(to_color(fog.color()));

  const math::Matrix4 placement = transform != nullptr ? *transform : math::Matrix4::identity();
  Batcher batcher(*g);
  for (const auto& chunk : chunks) {
    if (!chunk || chunk->material == nullptr) continue;
    const Material& material = *chunk->material;
    if (chunk->vertices.size() / 3 > static_cast<std::size_t>(buffer_triangles)) continue;
    if (draw_mode_filter != all_draw_modes && draw_mode_filter != material.draw_mode()) continue;
    const std::int32_t alpha = math::saturated_int32(static_cast<float>(color.mAlpha) * chunk->alpha * 255.0f / 255.0f);
    if (!(alpha > 0) || !material.map().image()) continue;
    const RgbaI& diffuse = material.diffuse_color();
    BatchState state;
    state.color = Lark::Color(diffuse.red * color.mRed / 255, diffuse.green * color.mGreen / 255,
                              diffuse.blue * color.mBlue / 255, alpha);
    state.draw_mode = draw_mode != own_draw_mode ? draw_mode : material.draw_mode();
    state.cull_none = material.cull_none();
    state.wrap_u0 = material.map().wrap_u();
    state.wrap_v0 = material.map().wrap_v();
    state.wrap_u1 = material.second_map().wrap_u();
    state.wrap_v1 = material.second_map().wrap_v();
    state.image = material.map().image().get();
    state.second_image = material.second_map().image().get();
    batcher.add(*chunk, state, placement);
  }
  batcher.flush();

  g->SetDrawMode(saved_draw_mode);
  g->SetColorizeImages(saved_colorize);
  g->set_cull_none(saved_cull_none);
  g->set_wrap_u0(saved_wraps[0]);
  g->set_wrap_v0(saved_wraps[1]);
  g->set_wrap_u1(saved_wraps[2]);
  g->set_wrap_v1(saved_wraps[3]);
  g->set_fog_enabled(saved_fog_enabled);
  g->set_fog_density(saved_fog_density);
  g->set_fog_color(saved_fog_color);
  g->set_second_texture(nullptr);
}

void render_at(Animation& animation, Lark::Graphics* g, float dx, float dy, float time, float scale, Lark::Color color,
               std::int32_t draw_mode) {
  math::Matrix4 transform = math::Matrix4::identity();
  transform.scale(math::Vector4(scale, scale, scale, 1));
  transform.translate(math::Vector3<float>(dx, dy, 0));
  render(animation, g, &transform, time, color, draw_mode, all_draw_modes);
}

std::uint32_t get_pixel(Animation& animation, float x, float y, float time) {
  ProfileScope scope("a3d::Animation::get_pixel()");
  ProfileScope global_scope("Animation::get_pixel() [global]", true);
  const std::array<float, 4> box = dimensions(animation, time);
  if (box[2] < box[0] || box[3] < box[1]) return 0;
  if (!(box[0] <= x && x < box[2] && box[1] <= y && y < box[3])) return 0;
  Lark::MemoryImage image;
  image.Create(2, 2);
  image.GetBits()[0] = 0;
  image.BitsChanged();
  {
    Lark::Graphics g(&image);
    render_at(animation, &g, -x, -y, time, 1, Lark::Color(255, 255, 255, 255), own_draw_mode);
  }
  return image.GetBits()[0];
}

}  // namespace nurax::lark::a3d
