// The medal renderers of the playfield: MedalStaticRenderer, one medal of
// the medal row with its count and tooltip, and MedalDynamicRenderer, a
// medal flying from its appearance point to its place in the row.
#pragma once

#include <cstdint>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/basic_renderer.h"
#include "lark/gui/animation_spot.h"
#include "logic/game/medal_id.h"

namespace Lark {
class Image;
}

namespace nurax::lark {
class Control;
class Tooltip;
}  // namespace nurax::lark

namespace nurax::ob::gui {

class MedalRowPort;

// The skin image "menu/game/medals/" + the kind's medal name + the grade.
boost::shared_ptr<Lark::Image> medal_image(const logic::MedalId& medal);

class MedalStaticRenderer : public BasicRenderer {
 public:
  // centre: where the medal's middle lies. A control over the picture,
  // child of the desktop, carries the trophy room's description as tooltip.
  MedalStaticRenderer(GameDesktop* desktop, const logic::MedalId& medal, math::Point2<std::int32_t> centre);
  ~MedalStaticRenderer() override;

  bool is_finished() const override { return false; }
  // The picture, then the count below its right edge when above 1.
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float) override {}
  bool visible_while_paused() const override { return true; }

  void set(std::uint32_t count) { count_ = count; }
  void increment() { ++count_; }
  std::uint32_t count() const { return count_; }
  const logic::MedalId& medal() const { return medal_; }
  // The picture's top-left corner.
  math::Point2<std::int32_t> position() const { return position_; }
  const lark::Control& control() const { return *control_; }
  // What hovering the medal shows.
  std::shared_ptr<lark::Tooltip> tooltip() const;

 private:
  logic::MedalId medal_;
  std::uint32_t count_ = 1;
  boost::shared_ptr<Lark::Image> image_;
  math::Point2<std::int32_t> position_;
  std::shared_ptr<lark::Control> control_;
};

class MedalDynamicRenderer : public BasicRenderer {
 public:
  // Starts at the skin position "menu/trophy-room/medals/appearance_in_game"
  // and heads for target at that node's speed and acceleration.
  MedalDynamicRenderer(GameDesktop* desktop, MedalRowPort& owner, const logic::MedalId& medal,
                       math::Point2<float> target);
  ~MedalDynamicRenderer() override;

  bool is_finished() const override { return arrived_; }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  // Moves, tells the row once the target is reached or passed, shrinks
  // towards scale 1 and leaves a star trail. A medal whose start is its
  // target has no direction: it arrives on its first update at scale 1.
  void update(float dt) override;
  bool visible_while_paused() const override { return true; }

  math::Point2<float> position() const { return position_; }
  math::Point2<float> velocity() const { return velocity_; }
  float scale() const { return spot_.scale(); }
  const lark::AnimationSpot& spot() const { return spot_; }

 private:
  MedalRowPort& owner_;
  lark::AnimationSpot spot_;
  bool arrived_ = false;
  logic::MedalId medal_;
  math::Point2<float> start_;
  math::Point2<float> target_;
  math::Point2<float> position_;
  math::Point2<float> velocity_;
  math::Point2<float> acceleration_;
  float scale_start_ = 1.0f;
  float effect_timer_ = 0.0f;
};

}  // namespace nurax::ob::gui
