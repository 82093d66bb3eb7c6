// One loaded animation: objects, cameras, named transformations, fog and
// sound events, shared by players that move it to their own time; it keeps
// only the time applied last and the drawing layer's chunks for one time
// (and, for the world-matrix path, one view).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/transformation_controller.h"
#include "a3d/keys/discrete_interpolator.h"
#include "a3d/objects/camera.h"
#include "a3d/objects/fog.h"
#include "a3d/objects/map.h"
#include "a3d/objects/object.h"
#include "foundation/math/matrix4.h"

namespace nurax::lark::a3d {

class Animation {
 public:
  // A sound event of the animation's ".snd" file.
  struct SoundInfo {
    std::string name;
    // The candidates, one picked at random each time the event fires; each
    // refers to the sound id of the named-sound layer.
    std::vector<boost::shared_ptr<const std::int32_t>> sounds;
    bool fade_in = false;
    bool loop = false;
    float start_time = 0;
    // 0: the sound is never stopped by the event.
    float stop_time = 0;
  };

  // The drawing layer's chunks of one object, defined there: projected for
  // the triangle path, in the object's own space for the world-matrix path.
  struct RenderChunk;
  struct RenderChunkUT;

  using ObjectPtr = boost::shared_ptr<Object>;
  using CameraSwitch = g::DiscreteInterpolator<g::DiscreteKey<std::string>>;

  Animation() = default;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  // Everything the reader fills, and the caches.
  void clear();

  // The latest end of every controller that counts (one whose begin and
  // end differ); 0 when none does.
  float play_time() const;

  // Moves every part to the time. Objects that cannot be seen keep the
  // placement and morph of the last time they could.
  void set_time(float time);
  float time() const { return time_; }

  // Appends every object of that name (case matters), in object order.
  void find_objects(const std::string& name, std::vector<ObjectPtr>& out) const;

  // The estimate the resource manager reports.
  std::int32_t memory_size() const;

  // Puts the image into every material whose first map uses the texture;
  // true when any did. Every material is asked.
  [[nodiscard]] bool set_texture(const std::string& name, const Map::ImagePtr& image);

  // The next draw and the next set_time are carried out in full.
  void reset_render_chunks();

  // The matrix that takes the objects' space to the animation's screen
  // space: through the current camera and its viewport, or turning y down.
  math::Matrix4 camera_chain() const;

  // The named transformation at the time, in screen space; the identity for
  // a name the animation lacks.
  math::Matrix4 named_transformation(const std::string& name, float time);
  // The same in the objects' space (no camera chain); none for a name the
  // animation lacks.
  std::optional<math::Matrix4> named_transformation_matrix(const std::string& name, float time);

  const std::vector<boost::shared_ptr<SoundInfo>>& get_sounds() const { return sounds_; }
  std::vector<boost::shared_ptr<SoundInfo>>& sounds() { return sounds_; }
  bool is_looping() const { return loop_; }
  void set_looping(bool loop) { loop_ = loop; }

  std::vector<ObjectPtr>& objects() { return objects_; }
  const std::vector<ObjectPtr>& objects() const { return objects_; }
  std::map<std::string, boost::shared_ptr<Camera>>& cameras() { return cameras_; }
  void set_camera_switch(boost::shared_ptr<CameraSwitch> camera_switch) { camera_switch_ = std::move(camera_switch); }
  const boost::shared_ptr<CameraSwitch>& camera_switch() const { return camera_switch_; }
  Camera* current_camera() const { return current_camera_; }
  // The reader clears the camera chosen while reading.
  void forget_current_camera() { current_camera_ = nullptr; }
  std::map<std::string, g::TransformationController>& transformations() { return transformations_; }
  Fog& fog() { return fog_; }
  const Fog& fog() const { return fog_; }
  void set_use_render_ut(bool use) { use_render_ut_ = use; }
  bool use_render_ut() const { return use_render_ut_; }
  void set_stored_values(std::int32_t first, std::int32_t second) { stored_values_ = {first, second}; }
  const std::array<std::int32_t, 2>& stored_values() const { return stored_values_; }

  // The drawing layer's cache: the chunks built for render_chunks_time.
  std::vector<boost::shared_ptr<RenderChunk>>& render_chunks() { return render_chunks_; }
  float render_chunks_time() const { return render_chunks_time_; }
  void set_render_chunks_time(float time) { render_chunks_time_ = time; }
  // The world-matrix path's cache: the chunks built for one time and view
  // (no view before the first build).
  std::vector<boost::shared_ptr<RenderChunkUT>>& render_chunks_ut() { return render_chunks_ut_; }
  float render_chunks_ut_time() const { return render_chunks_ut_time_; }
  const std::optional<math::Matrix4>& render_chunks_ut_view() const { return render_chunks_ut_view_; }
  void set_render_chunks_ut_key(float time, const math::Matrix4& view) {
    render_chunks_ut_time_ = time;
    render_chunks_ut_view_ = view;
  }

 private:
  Camera* current_camera_ = nullptr;
  std::map<std::string, boost::shared_ptr<Camera>> cameras_;
  boost::shared_ptr<CameraSwitch> camera_switch_;
  std::string current_camera_name_;
  std::vector<ObjectPtr> objects_;
  std::map<std::string, g::TransformationController> transformations_;
  float render_chunks_time_ = -1;
  float time_ = -1;
  float render_chunks_ut_time_ = -1;
  std::optional<math::Matrix4> render_chunks_ut_view_;
  std::vector<boost::shared_ptr<RenderChunk>> render_chunks_;
  std::vector<boost::shared_ptr<RenderChunkUT>> render_chunks_ut_;
  bool use_render_ut_ = false;
  Fog fog_;
  std::array<std::int32_t, 2> stored_values_{-1, -1};
  std::vector<boost::shared_ptr<SoundInfo>> sounds_;
  bool loop_ = false;
};

}  // namespace nurax::lark::a3d
