/*
 * Adds motion by velocity and acceleration to an animation, placed by its centre while the base
 * holds the corner.
 */
#include "gui/view/movable_animation_spot.h"

#include "framework/graphics/image.h"

namespace nurax::ob::gui {

MovableAnimationSpot::MovableAnimationSpot(const boost::shared_ptr<Lark::Image>& image, math::Point2<float> centre,
                                           float play_time, bool looping, bool additive, bool start_playing) {
  set_image(image);
  set_loop(looping);
  set_play_time(play_time);
  if (additive) set_additive(true);
  if (start_playing) play();
  // Must come before set_centre, which subtracts these halves: a 64 by 32 cel centred on (100,
  // 100) is placed at (68, 84).
  if (image) {
    half_size_ = {static_cast<float>(image->GetCelWidth()) * 0.5f, static_cast<float>(image->GetCelHeight()) * 0.5f};
  }
  set_centre(centre);
}

MovableAnimationSpot::~MovableAnimationSpot() = default;

void MovableAnimationSpot::set_centre(math::Point2<float> centre) {
  set_position_f({centre.x - half_size_.x, centre.y - half_size_.y});
}

bool MovableAnimationSpot::on_update(float seconds) {
  const bool changed = AnimationSpot::on_update(seconds);
  const math::Point2<float> zero{};
  if (velocity_ == zero && acceleration_ == zero) return changed;
  // Velocity changes first and the new value moves the spot: from rest, acceleration 10 over 0.5 s
  // gives velocity 5 and a move of 2.5.
  velocity_.x += acceleration_.x * seconds;
  velocity_.y += acceleration_.y * seconds;
  const math::Point2<float> at = position_f();
  set_position_f({at.x + velocity_.x * seconds, at.y + velocity_.y * seconds});
  return true;
}

}  // namespace nurax::ob::gui
