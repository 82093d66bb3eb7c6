// nurax::ob::gui::SpotRenderer: one animated image centred on a point that
// may move with a velocity and an acceleration (animated sprites of a
// sub-level, the stars of the effects).
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/basic_renderer.h"
#include "lark/gui/animation_spot.h"

namespace nurax::ob::gui {

class SpotRenderer : public BasicRenderer {
 public:
  // start_time: seconds into the animation; the renderer lives for
  // play_time - start_time seconds, forever when looping.
  SpotRenderer(GameDesktop* desktop, const boost::shared_ptr<Lark::Image>& image, math::Point2<float> centre,
               float angle, math::Point2<float> velocity, math::Point2<float> acceleration, float start_time,
               float play_time, bool additive, std::int32_t layer, bool looping, std::uint8_t flag);
  ~SpotRenderer() override;

  bool is_finished() const override { return life_ <= 0.0f; }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float dt) override;
  bool visible_while_paused() const override { return false; }

  void set_centre(math::Point2<float> centre);
  void move_centre(math::Point2<float> offset);

  math::Point2<float> centre() const { return centre_; }
  float life() const { return life_; }
  std::uint8_t flag() const { return flag_; }
  lark::AnimationSpot& spot() { return spot_; }

 private:
  // The spot's whole-pixel corner from the centre, truncated toward zero.
  void place_spot();

  lark::AnimationSpot spot_;
  math::Point2<float> half_size_;
  math::Point2<float> centre_;
  math::Point2<float> velocity_;
  math::Point2<float> acceleration_;
  float life_;
  // Kept for callers; the spot is drawn either way.
  std::uint8_t flag_;
};

}  // namespace nurax::ob::gui
