// The morphing mesh of an animation object: vertex sets per frame sharing
// one index list, blended between the two frames around the morph time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "a3d/controllers/controlled_obj.h"
#include "a3d/keys/linear_interpolator.h"
#include "a3d/objects/vertex.h"
#include "foundation/math/vector3.h"

namespace nurax::lark::a3d {

class MeshMorph : public g::ControlledObj {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::MeshMorph";
  using FrameTrack = g::LinearInterpolator<g::LinearKey<std::int32_t>>;

  // Driven by a morph-time controller.
  void set_morph_time(float time) { morph_time_ = time; }
  float morph_time() const { return morph_time_; }

  std::vector<std::vector<Vertex>>& frames() { return frames_; }
  const std::vector<std::vector<Vertex>>& frames() const { return frames_; }
  // Keys map a time to a frame index.
  FrameTrack& frame_track() { return frame_track_; }
  const FrameTrack& frame_track() const { return frame_track_; }
  void set_indices(std::vector<std::uint16_t> indices) { indices_ = std::move(indices); }
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  std::vector<math::Vector3<float>>& centres() { return centres_; }
  const std::vector<math::Vector3<float>>& centres() const { return centres_; }

 private:
  std::vector<std::vector<Vertex>> frames_;
  FrameTrack frame_track_;
  std::vector<std::uint16_t> indices_;
  std::vector<math::Vector3<float>> centres_;
  float morph_time_ = 0;
};

}  // namespace nurax::lark::a3d
