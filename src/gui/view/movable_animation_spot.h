// nurax::ob::gui::MovableAnimationSpot: an animation spot that moves itself
// with a velocity and an acceleration (the object renderers' overlays).
#pragma once

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "lark/gui/animation_spot.h"

namespace nurax::ob::gui {

class MovableAnimationSpot : public lark::AnimationSpot {
 public:
  // Placed by its centre, keeping the fractions; velocity and acceleration
  // start at zero.
  MovableAnimationSpot(const boost::shared_ptr<Lark::Image>& image, math::Point2<float> centre, float play_time,
                       bool looping, bool additive, bool start_playing);
  ~MovableAnimationSpot() override;

  void set_centre(math::Point2<float> centre);
  math::Point2<float> velocity() const { return velocity_; }
  void set_velocity(math::Point2<float> velocity) { velocity_ = velocity; }
  math::Point2<float> acceleration() const { return acceleration_; }
  void set_acceleration(math::Point2<float> acceleration) { acceleration_ = acceleration; }

 protected:
  // The animation step first, then the motion (none while both velocity
  // and acceleration are exactly zero).
  bool on_update(float seconds) override;

 private:
  math::Point2<float> half_size_;
  math::Point2<float> velocity_;
  math::Point2<float> acceleration_;
};

}  // namespace nurax::ob::gui
