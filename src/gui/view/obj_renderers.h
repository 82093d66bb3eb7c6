// The renderers of balls, shots and falling bonuses: a shadow sliding
// towards its target offset and an optional overlay (BasicObjRenderer), a
// sprite-sheet picture whose cel follows the object's rotation
// (ObjRenderer), a looping animation (AnimatedObjRenderer), and a picture
// with a glow that changes in the launcher (GlowingObjRenderer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/basic_renderer.h"
#include "gui/view/movable_animation_spot.h"

namespace Lark {
class Image;
}

namespace nurax::ob::gui {

// An angle of (-2 pi, 2 pi) folded into [0, 2 pi).
float fold_turn(float radians);
// The cel of a sheet of `cels` cels for an object turned by `rotation`.
std::int32_t rotation_cel(float rotation, std::int32_t cels);
// offset moved towards target by at most step, landing on it exactly.
math::Point2<float> slide_towards(math::Point2<float> offset, math::Point2<float> target, float step);
// The sheet's cel count (columns times rows).
std::int32_t cel_count(const Lark::Image& image);

class BasicObjRenderer : public BasicRenderer {
 public:
  // Takes the object's layer and its shadow property, when it has one.
  BasicObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object);
  ~BasicObjRenderer() override;

  bool is_finished() const override { return object_.expired(); }
  // The shadow, then the overlay.
  void draw_shadow(Lark::Graphics& graphics) override;
  // Copies the layer, slides the shadow and moves the overlay along.
  void update(float dt) override;
  boost::weak_ptr<logic::Obj> object() const override { return object_; }
  bool visible_while_paused() const override { return false; }

  bool has_shadow() const { return shadow_ != nullptr; }
  math::Point2<float> shadow_offset() const { return shadow_offset_; }
  std::int32_t shadow_cel() const { return shadow_cel_; }
  const MovableAnimationSpot* overlay() const { return overlay_.get(); }

 protected:
  // A looping overlay centred on the object, started at once.
  std::unique_ptr<MovableAnimationSpot> make_overlay(const boost::shared_ptr<Lark::Image>& image, bool additive,
                                                     float play_time) const;
  math::Point2<float> object_position() const;

  boost::shared_ptr<Lark::Image> shadow_;
  std::int32_t shadow_cel_ = 0;
  math::Point2<float> shadow_offset_;
  math::Point2<float> shadow_target_;
  float shadow_speed_ = 0.0f;
  std::unique_ptr<MovableAnimationSpot> overlay_;
  boost::weak_ptr<logic::Obj> object_;
};

class ObjRenderer : public BasicObjRenderer {
 public:
  // rotation_speed: radians per second added to the object's rotation (0:
  // none). Without an image property on the object it logs and draws no
  // picture.
  ObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, bool additive, float rotation_speed);
  ~ObjRenderer() override;

  void draw(Lark::Graphics& graphics) override;
  void update(float dt) override;

  void set_overlay(const boost::shared_ptr<Lark::Image>& image, bool additive, float play_time);

  const boost::shared_ptr<Lark::Image>& picture() const { return picture_; }
  std::int32_t cel() const { return cel_; }
  float rotation_speed() const { return rotation_speed_; }
  const std::string& bonus_name() const { return bonus_name_; }

 private:
  bool rotation_frames_ = false;
  boost::shared_ptr<Lark::Image> picture_;
  std::int32_t cel_ = 0;
  std::string bonus_name_;
  float rotation_speed_;
  bool additive_;
};

class AnimatedObjRenderer : public BasicObjRenderer {
 public:
  AnimatedObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object,
                      const boost::shared_ptr<Lark::Image>& picture, bool additive, float play_time);
  ~AnimatedObjRenderer() override;

  void draw(Lark::Graphics& graphics) override;
  void update(float dt) override;

  void set_second_overlay(const boost::shared_ptr<Lark::Image>& image, bool additive, float play_time);

  const MovableAnimationSpot& animation() const { return animation_; }
  const MovableAnimationSpot* second_overlay() const { return second_overlay_.get(); }

 private:
  MovableAnimationSpot animation_;
  std::unique_ptr<MovableAnimationSpot> second_overlay_;
};

class GlowingObjRenderer : public ObjRenderer {
 public:
  // Both glows loop, drawn additively, with the glow play time.
  GlowingObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, float rotation_speed,
                     const boost::shared_ptr<Lark::Image>& active_glow,
                     const boost::shared_ptr<Lark::Image>& passive_glow, float glow_play_time, bool additive);
  ~GlowingObjRenderer() override;

  // No shadow while the ball sits in the launcher.
  void draw_shadow(Lark::Graphics& graphics) override;
  // The picture, then the active glow in the launcher, else the passive one.
  void draw(Lark::Graphics& graphics) override;
  void update(float dt) override;

  // Whether the ball sits in the launcher.
  bool in_launcher() const;

 private:
  MovableAnimationSpot active_glow_;
  MovableAnimationSpot passive_glow_;
};

}  // namespace nurax::ob::gui
