// One animation frame of 10, 100 and 1000 objects, each moved by a
// transformation controller over three key tracks (position, rotation,
// scale): our controllers and, side by side in the same run, glm doing the
// same work (key search, blends, slerp, normalising, the matrix from the
// inverse base matrix, scale, conjugate rotation and translation). The
// counters give each side's time per frame, glm_over_nurax (above 1: ours
// is faster) and our allocations per frame.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "a3d/controllers/controlled_obj.h"
#include "a3d/controllers/transformation_controller.h"
#include "foundation/math/matrix4.h"

namespace {

// Raised by operator new below and read around our half of each frame. Relaxed order is enough,
// because only the count matters and no other data is published through it.
std::atomic<std::int64_t> allocations{0};

}  // namespace

// Every allocation of the program is counted. Kept out of line, so that the
// compiler does not pair the malloc and free inside them with new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may return null for a size of zero, which would look like a failed allocation here, so
  // at least one byte is asked for.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this sized form when it knows the size; the memory came from malloc, so
// the size is not needed.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace nurax;
using g::LinearQuaternionTrack;
using g::LinearVector3Track;
using math::Quaternion;
using math::Vector3;

// Sixteen keys 0.2 s apart put the last one at 15 * 0.2 = 3 s, so at 60 frames a second a track
// repeats after about 180 frames.
constexpr int keys_per_track = 16;
constexpr float key_spacing = 0.2f;
constexpr float frame_seconds = 1.0f / 60;

// Deterministic values that differ from key to key and object to object.
float wave(int object, int key, float phase) {
  return std::sin(0.37f * static_cast<float>(object) + 0.91f * static_cast<float>(key) + phase);
}

Quaternion<float> turn(int object, int key) {
  // The constant 1.5 keeps the length at 1.5 or more whatever the waves give, so normalising never
  // divides by zero.
  Quaternion<float> q{wave(object, key, 0), wave(object, key, 1), wave(object, key, 2), 1.5f};
  q.normalize();
  return q;
}

// Parallel arrays: times[i] belongs to values[i]. The times must ascend, since sample() searches
// them by halving.
struct GlmVectorTrack {
  std::vector<float> times;
  std::vector<glm::vec3> values;
};
struct GlmRotationTrack {
  std::vector<float> times;
  std::vector<glm::quat> values;
};
struct GlmObject {
  GlmVectorTrack position;
  GlmRotationTrack rotation;
  GlmVectorTrack scale;
  glm::mat4 inverse_base{1};
  glm::mat4 transformation{1};
  // The range the object's clock repeats over.
  float begin = 0;
  float end = 0;
};

// Value of a track at a time: the two keys around it are found by binary search and blended. For
// keys 0.2 apart and time 0.5, the first later key is number 3 (0.6), so f = (0.5 - 0.4) / 0.2 =
// 0.5, halfway between keys 2 and 3.
template <class Track>
auto sample(const Track& track, float time) {
  const auto after = std::upper_bound(track.times.begin(), track.times.end(), time);
  // Before the first key or from the last one on, the end value holds. These two returns also
  // guarantee that b - 1 and b below are valid indices; an empty track is not allowed for.
  if (after == track.times.begin()) return track.values.front();
  if (after == track.times.end()) return track.values.back();
  const auto b = static_cast<std::size_t>(after - track.times.begin());
  const float f = (time - track.times[b - 1]) / (track.times[b] - track.times[b - 1]);
  // Decided at compile time, so each track type compiles only the blend that suits its values:
  // slerp for rotations, a straight mix for vectors.
  if constexpr (std::is_same_v<Track, GlmRotationTrack>) {
    return glm::slerp(track.values[b - 1], track.values[b], f);
  } else {
    return glm::mix(track.values[b - 1], track.values[b], f);
  }
}

// Element i of both lists is the same object with the same keys; sides_agree() relies on this
// pairing.
struct Scene {
  std::vector<g::ControlledObj> ours;
  std::vector<GlmObject> theirs;
};

Scene make_scene(int count) {
  Scene scene;
  scene.ours.resize(static_cast<std::size_t>(count));
  scene.theirs.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    RefPtr<LinearVector3Track> position(new LinearVector3Track);
    RefPtr<LinearQuaternionTrack> rotation(new LinearQuaternionTrack);
    RefPtr<LinearVector3Track> scale(new LinearVector3Track);
    GlmObject& other = scene.theirs[static_cast<std::size_t>(i)];
    for (int k = 0; k < keys_per_track; ++k) {
      const float t = key_spacing * static_cast<float>(k);
      const Vector3<float> p{10 * wave(i, k, 0.5f), 10 * wave(i, k, 1.5f), 10 * wave(i, k, 2.5f)};
      // A wave lies between -1 and 1, so each scale factor stays between 0.5 and 2.5 and never
      // flattens or mirrors the object.
      const Vector3<float> s{1.5f + wave(i, k, 3), 1.5f + wave(i, k, 4), 1.5f + wave(i, k, 5)};
      const Quaternion<float> q = turn(i, k);
      position->insert({p, t});
      rotation->insert({q, t});
      scale->insert({s, t});
      for (GlmVectorTrack* track : {&other.position, &other.scale}) track->times.push_back(t);
      other.rotation.times.push_back(t);
      other.position.values.emplace_back(p.x, p.y, p.z);
      other.scale.values.emplace_back(s.x, s.y, s.z);
      // glm's constructor takes w first, unlike the x, y, z order of the vectors above.
      other.rotation.values.emplace_back(q.w, q.x, q.y, q.z);
    }
    for (auto* track : {position.get(), scale.get()}) {
      track->set_first_time(0);
      track->set_last_time(key_spacing * (keys_per_track - 1));
    }
    rotation->set_first_time(0);
    rotation->set_last_time(key_spacing * (keys_per_track - 1));

    auto controller = boost::make_shared<g::TransformationController>();
    controller->set_position_keys(position);
    controller->set_rotation_keys(rotation);
    controller->set_scale_keys(scale);
    math::Matrix4 base = math::Matrix4::identity();
    base.translate({static_cast<float>(i), 1, 2});
    controller->set_matrix(base);
    // Called once all three tracks are set, so that the begin and end copied to the glm object
    // cover them and both sides wrap the clock over the same span.
    controller->update_range();
    other.begin = controller->begin();
    other.end = controller->end();
    scene.ours[static_cast<std::size_t>(i)].add_controller(controller);
    // The base matrix is inverted here, once, so the glm frame only multiplies by the result.
    other.inverse_base = glm::inverse(glm::translate(glm::mat4(1), glm::vec3(static_cast<float>(i), 1, 2)));
  }
  return scene;
}

void frame_ours(Scene& scene, float clock) {
  for (g::ControlledObj& object : scene.ours) object.update(clock);
}

void frame_glm(Scene& scene, float clock) {
  for (GlmObject& object : scene.theirs) {
    // The controller's repeat: floor-based, over the tracks' span.
    const float length = object.end - object.begin;
    const float cycles = (clock - object.begin) / length;
    // Keeps the fraction of the current cycle. With a span from 0 to 3 and a clock of 7, cycles is
    // 2.333 and the time is 0.333 * 3 = 1. Because floor rounds down, a clock before the beginning
    // also lands inside the span.
    const float time = object.begin + (cycles - std::floor(cycles)) * length;
    const glm::vec3 p = sample(object.position, time);
    const glm::quat q = glm::normalize(sample(object.rotation, time));
    const glm::vec3 s = sample(object.scale, time);
    // With column vectors the product applies from right to left: out of the base space, scale,
    // rotate, then translate. Changing the order would make the sides disagree.
    object.transformation = glm::translate(glm::mat4(1), p) * glm::mat4_cast(glm::conjugate(q)) *
                            glm::scale(glm::mat4(1), s) * object.inverse_base;
  }
}

const math::Matrix4& our_matrix(const Scene& scene, std::size_t i) {
  // The cast holds because make_scene() gives every object exactly one controller, and it is of
  // this type.
  return static_cast<const g::TransformationController&>(*scene.ours[i].controllers().front()).transformation();
}

// Both sides place a point alike (ours as a row vector, glm's as a column).
bool sides_agree(const Scene& scene) {
  for (std::size_t i = 0; i < scene.ours.size(); ++i) {
    const Vector3<float> a = math::transform_point(Vector3<float>{1, 2, 3}, our_matrix(scene, i));
    const glm::vec4 b = scene.theirs[i].transformation * glm::vec4(1, 2, 3, 1);
    // The tolerance grows with the coordinates: if they sum to 30, the allowed difference is 31 *
    // 1e-4 = 0.0031. The added 1 keeps it from shrinking to nothing near the origin.
    const float size = 1 + std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z);
    if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) > 1e-4f * size) return false;
  }
  return true;
}

template <class F>
double seconds_of(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AnimationFrame(benchmark::State& state) {
  Scene scene = make_scene(static_cast<int>(state.range(0)));
  // One frame on each side fills the matrices that sides_agree() compares, and keeps any
  // first-update work out of the figures.
  frame_ours(scene, 1.234f);
  frame_glm(scene, 1.234f);
  if (!sides_agree(scene)) state.SkipWithError("glm's matrices differ from ours");

  float clock = 0;
  double nurax = 0;
  double theirs = 0;
  std::int64_t our_allocations = 0;
  for (auto _ : state) {
    clock += frame_seconds;
    // Read just before and just after our frame, so allocations made by glm's half or by the
    // benchmark library are left out.
    const std::int64_t before = allocations.load(std::memory_order_relaxed);
    nurax += seconds_of([&] { frame_ours(scene, clock); });
    our_allocations += allocations.load(std::memory_order_relaxed) - before;
    // Both sides run in turn within each iteration, so a change in machine speed during the run
    // falls on both alike.
    theirs += seconds_of([&] { frame_glm(scene, clock); });
    benchmark::DoNotOptimize(our_matrix(scene, 0));
    benchmark::DoNotOptimize(scene.theirs.front().transformation);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["nurax_us"] = nurax * 1e6 / frames;
  state.counters["glm_us"] = theirs * 1e6 / frames;
  // A ratio of the summed times, so longer frames weigh more than they would in an average of
  // per-frame ratios.
  state.counters["glm_over_nurax"] = theirs / nurax;
  state.counters["allocs_per_frame"] = static_cast<double>(our_allocations) / frames;
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimationFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
