/*
 * Moves one animated image along a path set by velocity and acceleration and counts down its
 * remaining life. The centre is the real position, kept in fractions of a pixel; the spot's corner
 * is derived from it again after each change.
 */
#include "gui/view/spot_renderer.h"

#include <limits>

#include "framework/graphics/image.h"

namespace nurax::ob::gui {

SpotRenderer::SpotRenderer(GameDesktop* desktop, const boost::shared_ptr<Lark::Image>& image,
                           math::Point2<float> centre, float angle, math::Point2<float> velocity,
                           math::Point2<float> acceleration, float start_time, float play_time, bool additive,
                           std::int32_t layer, bool looping, std::uint8_t flag)
    : BasicRenderer(desktop, layer),
      centre_(centre),
      velocity_(velocity),
      acceleration_(acceleration),
      life_(play_time - start_time),
      flag_(flag) {
  spot_.set_image(image);
  spot_.set_loop(false);
  spot_.set_play_time(play_time);
  spot_.set_angle(angle);
  if (looping) {
    spot_.set_loop(true);
    // Subtracting any finite dt from infinity leaves infinity, so a looping renderer never
    // finishes by age.
    life_ = std::numeric_limits<float>::infinity();
  }
  if (additive) spot_.set_additive(true);
  // Playing starts from the first frame: the start time is set after it.
  spot_.play();
  spot_.set_time(start_time);
  if (image) {
    half_size_ = {static_cast<float>(image->GetCelWidth()) * 0.5f, static_cast<float>(image->GetCelHeight()) * 0.5f};
  }
  place_spot();
}

SpotRenderer::~SpotRenderer() = default;

void SpotRenderer::draw(Lark::Graphics& graphics) { spot_.draw(&graphics); }

void SpotRenderer::update(float dt) {
  life_ -= dt;
  // Velocity changes before position and so already counts in this step: from rest, 300 units/s²
  // with dt 0.1 gives 30 units/s and a move of 3.
  velocity_.x += acceleration_.x * dt;
  velocity_.y += acceleration_.y * dt;
  centre_.x += velocity_.x * dt;
  centre_.y += velocity_.y * dt;
  place_spot();
  spot_.update(dt);
}

void SpotRenderer::set_centre(math::Point2<float> centre) {
  centre_ = centre;
  place_spot();
}

void SpotRenderer::move_centre(math::Point2<float> offset) {
  centre_ += offset;
  place_spot();
}

void SpotRenderer::place_spot() {
  // Only the corner is rounded, so slow movement still adds up in centre_.
  spot_.set_position({static_cast<int>(centre_.x - half_size_.x), static_cast<int>(centre_.y - half_size_.y)});
}

}  // namespace nurax::ob::gui
