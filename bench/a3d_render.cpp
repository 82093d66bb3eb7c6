// Drawing animations through the triangle path: building the chunks of a
// 10k-vertex morph (against the world-matrix path's build, which projects
// nothing), drawing it into a memory image (vertices per second), and ten
// players of one animation at ten times against one shared time. The
// Direct3D renderer is not driven here: only the memory-image path.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "a3d/animation.h"
#include "a3d/controllers/method_linear_controllers.h"
#include "a3d/render/animation_drawing.h"
#include "a3d/render/animation_render.h"
#include "a3d/render/render_chunks.h"
#include "a3d/render/render_chunks_ut.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/swtri/sw_tri_table.h"

namespace {

using nurax::lark::a3d::Animation;
using nurax::lark::a3d::AnimationRender;
using nurax::lark::a3d::Object;
using nurax::lark::a3d::Vertex;

constexpr int morph_triangles = 3333;  // 9999 vertices, each used once
constexpr int destination_size = 512;

boost::shared_ptr<Lark::MemoryImage> texture() {
  auto image = boost::make_shared<Lark::MemoryImage>();
  image->Create(64, 64);
  std::uint32_t* bits = image->GetBits();
  for (int i = 0; i < 64 * 64; ++i) bits[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2654435761u >> 8);
  image->BitsChanged();
  return image;
}

// Small triangles spread over the destination, two frames apart by a
// shift, the morph time driven by a controller that follows the clock.
boost::shared_ptr<Animation> morph_animation() {
  auto animation = boost::make_shared<Animation>();
  auto object = boost::make_shared<Object>();
  object->set_render_mode(Object::render_morph_mesh);
  object->material().map().set_image(texture());
  object->material().set_diffuse_color({1, 1, 1, 1});
  auto& morph = object->morph();
  std::vector<Vertex> first;
  std::vector<Vertex> second;
  std::vector<std::uint16_t> indices;
  for (int t = 0; t < morph_triangles; ++t) {
    const auto x = static_cast<float>(t % 60 * 8);
    const auto y = -static_cast<float>(t / 60 * 8);
    const Vertex corners[3] = {{x, y, 0, 0, 0, 0}, {x + 12, y, 0, 1, 0, 0}, {x, y - 12, 0, 0, 1, 0}};
    for (const Vertex& corner : corners) {
      indices.push_back(static_cast<std::uint16_t>(first.size()));
      first.push_back(corner);
      Vertex moved = corner;
      moved.x += 6;
      second.push_back(moved);
    }
  }
  morph.frames() = {first, second};
  morph.set_indices(indices);
  morph.frame_track().insert({0, 0});
  morph.frame_track().insert({1, 1});
  auto follow = boost::make_shared<nurax::lark::a3d::MorphTimeController>();
  auto track = nurax::RefPtr<nurax::g::LinearInterpolator<nurax::g::LinearKey<float>>>(
      new nurax::g::LinearInterpolator<nurax::g::LinearKey<float>>);
  track->insert({0, 0});
  track->insert({1, 1});
  follow->set_track(track);
  morph.add_controller(follow);
  animation->objects().push_back(object);
  return animation;
}

// The clock of the next frame, within the morph.
float next_time(float& clock) {
  clock += 0.001f;
  if (clock > 1) clock = 0;
  return clock;
}

void BM_ChunkBuild(benchmark::State& state) {
  auto animation = morph_animation();
  float clock = 0;
  for (auto _ : state) {
    const auto& chunks = nurax::lark::a3d::get_render_chunks(*animation, next_time(clock));
    benchmark::DoNotOptimize(chunks.data());
  }
  state.SetItemsProcessed(state.iterations() * morph_triangles * 3);
}
BENCHMARK(BM_ChunkBuild);

// The same morph kept in its own space with one world matrix.
void BM_ChunkBuildWorldMatrices(benchmark::State& state) {
  auto animation = morph_animation();
  const nurax::math::Matrix4 view = nurax::math::Matrix4::identity();
  float clock = 0;
  for (auto _ : state) {
    const auto& chunks = nurax::lark::a3d::get_render_chunks_ut(*animation, next_time(clock), view);
    benchmark::DoNotOptimize(chunks.data());
  }
  state.SetItemsProcessed(state.iterations() * morph_triangles * 3);
}
BENCHMARK(BM_ChunkBuildWorldMatrices);

// Chunks built and drawn at a new time each frame.
void BM_RenderIntoMemoryImage(benchmark::State& state) {
  Lark::SWTriInitTable();
  auto animation = morph_animation();
  Lark::MemoryImage destination;
  destination.Create(destination_size, destination_size);
  Lark::Graphics g(&destination);
  float clock = 0;
  for (auto _ : state) {
    nurax::lark::a3d::render_at(*animation, &g, 16, 16, next_time(clock), 1, Lark::Color(255, 255, 255, 255), -1);
  }
  state.SetItemsProcessed(state.iterations() * morph_triangles * 3);
}
BENCHMARK(BM_RenderIntoMemoryImage);

// Ten players of one animation: at ten distinct times each draw rebuilds
// the chunks; at one time they share one build.
void BM_TenPlayers(benchmark::State& state) {
  Lark::SWTriInitTable();
  const bool shared_time = state.range(0) != 0;
  auto animation = morph_animation();
  std::vector<AnimationRender> players(10);
  for (std::size_t i = 0; i < players.size(); ++i) {
    players[i].set_animation(animation);
    players[i].set_time(shared_time ? 0 : static_cast<float>(i) * 0.01f);
  }
  Lark::MemoryImage destination;
  destination.Create(destination_size, destination_size);
  Lark::Graphics g(&destination);
  for (auto _ : state) {
    for (AnimationRender& player : players) {
      player.update(0.001f);
      player.render(&g);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(players.size()) * morph_triangles * 3);
  state.SetLabel(shared_time ? "one time" : "ten times");
}
BENCHMARK(BM_TenPlayers)->Arg(0)->Arg(1);

// The same players asking only for the animation's box, as hit tests do:
// the chunk builds without the drawing.
void BM_TenPlayersBoxes(benchmark::State& state) {
  const bool shared_time = state.range(0) != 0;
  auto animation = morph_animation();
  std::vector<AnimationRender> players(10);
  for (std::size_t i = 0; i < players.size(); ++i) {
    players[i].set_animation(animation);
    players[i].set_time(shared_time ? 0 : static_cast<float>(i) * 0.01f);
  }
  for (auto _ : state) {
    for (AnimationRender& player : players) {
      player.update(0.001f);
      benchmark::DoNotOptimize(nurax::lark::a3d::dimensions(*animation, player.time()));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(players.size()) * morph_triangles * 3);
  state.SetLabel(shared_time ? "one time" : "ten times");
}
BENCHMARK(BM_TenPlayersBoxes)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
