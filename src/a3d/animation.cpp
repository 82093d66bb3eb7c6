/*
 * Moves the parts of one animation to a requested time, works out how long it plays and builds the
 * matrices that take its objects to screen space. set_time updates the objects, then picks the
 * current camera by name, updates it and any enabled fog, and records the time. camera_chain uses
 * the camera set_time chose, so a named transformation in screen space depends on the last time
 * applied as well as on its own time argument.
 */
#include "a3d/animation.h"

#include <limits>

#include "a3d/objects/camera_matrices.h"
#include "foundation/profile/profile.h"

namespace nurax::lark::a3d {

namespace {

// The span of the controllers that count.
struct PlayRange {
  float lo = std::numeric_limits<float>::max();
  float hi = std::numeric_limits<float>::min();

  void count(float begin, float end) {
    // Equal ends span no time and are left out: (0, 0), (1, 4) and (2, 6) give the range 1 to 6,
    // and play_time answers 6, the latest end, not the length 5.
    if (begin == end) return;
    if (begin < lo) lo = begin;
    if (end > hi) hi = end;
  }
  void count(const g::Controller& controller) { count(controller.begin(), controller.end()); }
  void count_all(const g::ControlledObj& owner) {
    for (const auto& controller : owner.controllers()) {
      if (controller) count(*controller);
    }
  }
};

math::Matrix4 turn_y_down() {
  math::Matrix4 m = math::Matrix4::identity();
  m.m[1][1] = -1;
  return m;
}

}  // namespace

void Animation::clear() {
  cameras_.clear();
  // This raw pointer refers to a camera held by cameras_, so it must not outlive the map's
  // entries.
  current_camera_ = nullptr;
  camera_switch_.reset();
  objects_.clear();
  transformations_.clear();
  sounds_.clear();
  reset_render_chunks();
}

float Animation::play_time() const {
  ProfileScope scope("Animation::play_time()");
  PlayRange range;
  for (const ObjectPtr& object : objects_) {
    if (!object) continue;
    range.count(object->transformation());
    const Material& material = object->material();
    range.count_all(material);
    range.count_all(material.map());
    range.count_all(material.second_map());
    range.count_all(*object);
    range.count_all(object->morph());
  }
  range.count_all(fog_);
  for (const auto& [name, transformation] : transformations_) range.count(transformation);
  if (camera_switch_) {
    range.count(camera_switch_->first_time(), camera_switch_->last_time());
    const auto& keys = camera_switch_->keys();
    if (!keys.empty()) {
      // Only the camera of the last switch key adds its controllers; a name that cameras_ lacks
      // adds nothing.
      const auto found = cameras_.find(keys.back().value);
      if (found != cameras_.end() && found->second) {
        range.count(found->second->transformation());
        range.count_all(*found->second);
      }
    }
  }
  if (range.hi == std::numeric_limits<float>::min() || range.lo == std::numeric_limits<float>::max()) return 0;
  return range.hi;
}

void Animation::set_time(float time) {
  ProfileScope scope("a3d::Animation::set_time");
  // A second set_time(2.5) in a row returns here, unless reset_render_chunks came between and put
  // time_ back to -1.
  if (time == time_) return;
  for (const ObjectPtr& object : objects_) {
    if (!object) continue;
    object->update(time);
    // Tested after the object's update, so the skip goes by its state at the new time. With
    // visibility 0 the material is not updated either; with alpha 0 or no first-map image, only
    // placement and morph are left alone.
    if (!(object->visibility() > 0)) continue;
    Material& material = object->material();
    material.update(time);
    if (material.alpha() > 0 && material.map().image()) {
      object->transformation().apply(time);
      object->morph().update(time);
    }
  }
  if (camera_switch_) {
    std::string name = camera_switch_->value_at(time);
    if (name != current_camera_name_) {
      const auto found = cameras_.find(name);
      // A name without a camera gives null, and camera_chain then only turns y down.
      current_camera_ = found != cameras_.end() ? found->second.get() : nullptr;
      current_camera_name_ = std::move(name);
    }
  }
  if (current_camera_ != nullptr) current_camera_->update(time);
  if (fog_.enabled()) fog_.update(time);
  time_ = time;
}

void Animation::find_objects(const std::string& name, std::vector<ObjectPtr>& out) const {
  for (const ObjectPtr& object : objects_) {
    if (object && object->name() == name) out.push_back(object);
  }
}

std::int32_t Animation::memory_size() const {
  // The animation's own fields.
  constexpr std::int32_t animation_base_size = 272;
  std::int32_t size = animation_base_size;
  for (const ObjectPtr& object : objects_) {
    if (object) size += object->memory_size();
  }
  return size;
}

bool Animation::set_texture(const std::string& name, const Map::ImagePtr& image) {
  ProfileScope scope("Animation::set_texture()");
  bool matched = false;
  for (const ObjectPtr& object : objects_) {
    if (object && object->material().set_texture(name, image)) matched = true;
  }
  return matched;
}

void Animation::reset_render_chunks() {
  render_chunks_.clear();
  render_chunks_time_ = -1;
  render_chunks_ut_.clear();
  render_chunks_ut_time_ = -1;
  render_chunks_ut_view_.reset();
  time_ = -1;
}

math::Matrix4 Animation::camera_chain() const {
  if (current_camera_ == nullptr) return turn_y_down();
  const CameraViewport& viewport = current_camera_->viewport();
  const float w = viewport.right - viewport.left;
  const float h = viewport.bottom - viewport.top;
  // The leftmost matrix acts first: view, y flip, projection, then viewport. A viewport from left
  // 10 to right 650 is 640 wide.
  return current_camera_->view() * turn_y_down() * current_camera_->projection() *
         math::viewport_matrix(viewport.left, viewport.top, w, h, 0, 1);
}

std::optional<math::Matrix4> Animation::named_transformation_matrix(const std::string& name, float time) {
  const auto found = transformations_.find(name);
  if (found == transformations_.end()) return std::nullopt;
  g::TransformationController& transformation = found->second;
  math::Matrix4 moved;
  // local_time applies the controller's offset, speed and wrap mode and stores the result in the
  // controller, so this method cannot be const.
  transformation.compute(moved, transformation.local_time(time));
  return transformation.matrix() * moved;
}

math::Matrix4 Animation::named_transformation(const std::string& name, float time) {
  const std::optional<math::Matrix4> matrix = named_transformation_matrix(name, time);
  if (!matrix) return math::Matrix4::identity();
  return *matrix * camera_chain();
}

}  // namespace nurax::lark::a3d
