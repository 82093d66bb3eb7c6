// Controllers of an object's visibility from one track, blended
// (VisibilityController) or stepped.
#pragma once

#include <utility>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/controller.h"
#include "a3d/keys/discrete_interpolator.h"
#include "a3d/keys/linear_interpolator.h"

namespace nurax::lark::a3d {

template <class Track>
class BasicVisibilityController : public g::Controller {
 public:
  // The Controller body, i32 0, the track as a shared reference.
  void save(io::OStream& out) const override;
  // The range then follows the track.
  void load(io::IStream& in) override;

  // The target object's visibility; nothing without a track or when the
  // target is not an object.
  void apply(float time) override;

  // The track's stored first and last times where they widen 100000 and 0.
  void update_range();

  void set_track(boost::shared_ptr<Track> track) { track_ = std::move(track); }
  const boost::shared_ptr<Track>& track() const { return track_; }
  float range_begin() const { return range_begin_; }
  float range_end() const { return range_end_; }

 private:
  boost::shared_ptr<Track> track_;
  float range_begin_ = 0;
  float range_end_ = 1;
};

using VisibilityTrack = g::LinearInterpolator<g::LinearFloatKey>;
using DiscreteVisibilityTrack = g::DiscreteInterpolator<g::DiscreteFloatKey>;

extern template class BasicVisibilityController<VisibilityTrack>;
extern template class BasicVisibilityController<DiscreteVisibilityTrack>;

class VisibilityController : public BasicVisibilityController<VisibilityTrack> {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::VisibilityController";
};

class DiscreteVisibilityController : public BasicVisibilityController<DiscreteVisibilityTrack> {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::DiscreteVisibilityController";
};

}  // namespace nurax::lark::a3d
