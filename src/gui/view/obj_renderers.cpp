/*
 * Draws logic objects through renderers that hold them only weakly, so a renderer never keeps its
 * object alive. update reads the object's layer, position and rotation and picks the cels; the
 * draw calls then use those cels. Derived classes run the base update first, which moves the
 * shadow and the overlay, and then add their own picture, animation or glows. The base overlay
 * belongs to the shadow pass, second overlays and glows to the main one.
 */
#include "gui/view/obj_renderers.h"

#include <cmath>

#include "foundation/log/log.h"
#include "foundation/text.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "gui/settings.h"
#include "gui/view/object_properties.h"
#include "lark/gui/skin.h"
#include "logic/ball/ball_bonus.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/obj.h"

namespace nurax::ob::gui {

namespace {

constexpr float two_pi = 6.2831855f;
constexpr int additive_mode = 1;

const LogChannel obj_renderer_log("Rokul.ObjRenderer", log_info_flag, 0);

// The debugging name of a falling bonus, by its class.
std::string bonus_debug_name(const logic::Obj& object) {
  using namespace logic;
  if (dynamic_cast<const BonusBomb*>(&object) != nullptr) return "Bomb";
  if (dynamic_cast<const BonusGoBack*>(&object) != nullptr) return "GoBack";
  if (dynamic_cast<const BonusSlowing*>(&object) != nullptr) return "Slowing";
  if (dynamic_cast<const BonusStop*>(&object) != nullptr) return "Stop";
  if (dynamic_cast<const BonusWildBall*>(&object) != nullptr) return "WildBall";
  if (dynamic_cast<const BonusLightning*>(&object) != nullptr) return "Lightning";
  if (dynamic_cast<const BonusColorBomb*>(&object) != nullptr) return "ColorBomb";
  if (dynamic_cast<const BonusPullIn*>(&object) != nullptr) return "PullIn";
  if (dynamic_cast<const BonusIntensifier*>(&object) != nullptr) return "Intensifier";
  if (dynamic_cast<const BonusProgress*>(&object) != nullptr) return "Progress";
  if (const auto* jewel = dynamic_cast<const BonusJewel*>(&object)) return "Jewel" + std::to_string(jewel->jewel());
  // Coins and letters get an empty name, so no text appears over them.
  if (dynamic_cast<const BonusCoin*>(&object) != nullptr) return {};
  if (dynamic_cast<const BonusLetter*>(&object) != nullptr) return {};
  if (dynamic_cast<const BonusAimingHit*>(&object) != nullptr) return "AimingHit";
  // Whatever matched no test above ends up with this name, so a new bonus class needs its own test
  // before this line.
  return "SequenceAcceleration";
}

}  // namespace

float fold_turn(float radians) {
  if (radians < 0.0f) radians += two_pi;
  // Not an else: a tiny negative angle such as -1e-9 rounds to exactly two_pi in the addition
  // above, and this turns it into 0.
  if (radians >= two_pi) radians -= two_pi;
  return radians;
}

std::int32_t rotation_cel(float rotation, std::int32_t cels) {
  // Truncates to the cel already reached: 1 radian on a sheet of 36 cels gives 36 / 6.283 = 5.73,
  // so cel 5.
  return static_cast<std::int32_t>(fold_turn(rotation) * static_cast<float>(cels) / two_pi);
}

math::Point2<float> slide_towards(math::Point2<float> offset, math::Point2<float> target, float step) {
  if (offset == target) return offset;
  const math::Point2<float> d{target.x - offset.x, target.y - offset.y};
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  // Prevents overshooting and, for a step of zero or more, a division by zero below. From (0, 0)
  // to (3, 4) the distance is 5: a step of 2 gives f = 0.4 and (1.2, 1.6), a step of 5 gives the
  // target itself.
  if (step >= distance) return target;
  const float f = step / distance;
  return {offset.x + d.x * f, offset.y + d.y * f};
}

std::int32_t cel_count(const Lark::Image& image) { return image.mNumCols * image.mNumRows; }

BasicObjRenderer::BasicObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object)
    : BasicRenderer(desktop, render_layer::hidden), object_(std::move(object)) {
  const auto obj = object_.lock();
  // An object that is already gone leaves the renderer in the hidden layer, without a shadow.
  if (!obj) return;
  layer_ = obj->layer();
  if (const auto shadow = shadow_property(*obj)) {
    shadow_ = lark::skin()->image(shadow->image());
    shadow_offset_ = shadow->offset();
    shadow_target_ = shadow->target();
    shadow_speed_ = shadow->speed();
  }
}

BasicObjRenderer::~BasicObjRenderer() = default;

// Gives the origin once the object is gone. Derived constructors may call it in their initialiser
// lists, because object_ is set by then.
math::Point2<float> BasicObjRenderer::object_position() const {
  const auto obj = object_.lock();
  return obj ? obj->position() : math::Point2<float>{};
}

void BasicObjRenderer::update(float dt) {
  const auto obj = object_.lock();
  if (!obj) return;
  layer_ = obj->layer();
  // The speed is in pixels per second: at 40 and a dt of 0.05 the shadow slides at most 2 pixels.
  if (shadow_) shadow_offset_ = slide_towards(shadow_offset_, shadow_target_, shadow_speed_ * dt);
  if (overlay_) {
    overlay_->update(dt);
    // Comes after the overlay's own update, so the object's position overrides any motion of the
    // overlay.
    overlay_->set_centre(obj->position());
  }
}

void BasicObjRenderer::draw_shadow(Lark::Graphics& graphics) {
  const auto obj = object_.lock();
  if (!obj) return;
  if (shadow_) {
    const Lark::Rect rect = shadow_->GetCelRect(shadow_cel_);
    const math::Point2<float> at = obj->position();
    // The half is a whole number of pixels: a cel 33 wide is shifted by 16, while the fraction of
    // the object's position is kept.
    const float w = static_cast<float>(rect.mWidth / 2);
    const float h = static_cast<float>(rect.mHeight / 2);
    graphics.DrawImageF(shadow_.get(), at.x - w + shadow_offset_.x, at.y - h + shadow_offset_.y, rect);
  }
  // Drawn in the shadow pass, so an override that skips draw_shadow hides the overlay too.
  if (overlay_) overlay_->draw(&graphics);
}

std::unique_ptr<MovableAnimationSpot> BasicObjRenderer::make_overlay(const boost::shared_ptr<Lark::Image>& image,
                                                                     bool additive, float play_time) const {
  return std::make_unique<MovableAnimationSpot>(image, object_position(), play_time, true, additive, true);
}

ObjRenderer::ObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, bool additive, float rotation_speed)
    : BasicObjRenderer(desktop, std::move(object)), rotation_speed_(rotation_speed), additive_(additive) {
  const auto obj = object_.lock();
  if (!obj) return;
  if (const auto image = image_property(*obj)) {
    picture_ = lark::skin()->image(image->image());
    rotation_frames_ = image->rotation_frames();
  } else {
    obj_renderer_log.message() << "Object does not contain image property. No image to load.";
  }
  // The name is settled once, here: switching the setting on later draws an empty name for
  // renderers that already exist.
  if (settings::debug_draw_bonus_name.value() && dynamic_cast<const logic::BonusFall*>(obj.get()) != nullptr) {
    bonus_name_ = bonus_debug_name(*obj);
  }
}

ObjRenderer::~ObjRenderer() = default;

// Replaces an earlier overlay; the new one plays from its start.
void ObjRenderer::set_overlay(const boost::shared_ptr<Lark::Image>& image, bool additive, float play_time) {
  overlay_ = make_overlay(image, additive, play_time);
}

void ObjRenderer::update(float dt) {
  BasicObjRenderer::update(dt);
  const auto obj = object_.lock();
  if (!obj) return;
  // This writes to the logic object itself, so two renderers with a rotation speed on one object
  // would turn it twice as far.
  if (rotation_speed_ != 0.0f) obj->set_rotation(obj->rotation() + rotation_speed_ * dt);
  layer_ = obj->layer();
  cel_ = rotation_frames_ && picture_ ? rotation_cel(obj->rotation(), cel_count(*picture_)) : 0;
  // A shadow sheet with several cels follows the picture's cel and so needs the same cel order; a
  // single-cel shadow stays at cel 0.
  if (shadow_ && cel_count(*shadow_) > 1) shadow_cel_ = cel_;
}

void ObjRenderer::draw(Lark::Graphics& graphics) {
  const auto obj = object_.lock();
  if (!obj) return;
  // The graphics object is passed from outside, so the mode found here is restored at the end.
  const int mode = graphics.GetDrawMode();
  if (additive_) graphics.SetDrawMode(additive_mode);
  const math::Point2<float> at = obj->position();
  if (picture_) {
    const Lark::Rect rect = picture_->GetCelRect(cel_);
    const float w = static_cast<float>(rect.mWidth / 2);
    const float h = static_cast<float>(rect.mHeight / 2);
    // Two separate angles meet here: rotation() has chosen the cel, while direction() turns the
    // drawn picture.
    graphics.DrawImageRotatedF(picture_.get(), at.x - w, at.y - h, obj->direction(), &rect);
  }
  if (settings::debug_draw_bonus_name.value()) {
    graphics.SetFont(lark::skin()->font("DebugFont"));
    graphics.SetColor(Lark::Color(0, 0, 0));
    graphics.DrawString(to_wide(bonus_name_), static_cast<int>(at.x), static_cast<int>(at.y));
  }
  if (additive_) graphics.SetDrawMode(mode);
}

AnimatedObjRenderer::AnimatedObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object,
                                         const boost::shared_ptr<Lark::Image>& picture, bool additive, float play_time)
    : BasicObjRenderer(desktop, std::move(object)),
      animation_(picture, object_position(), play_time, true, additive, true) {}

AnimatedObjRenderer::~AnimatedObjRenderer() = default;

void AnimatedObjRenderer::set_second_overlay(const boost::shared_ptr<Lark::Image>& image, bool additive,
                                             float play_time) {
  second_overlay_ = make_overlay(image, additive, play_time);
}

void AnimatedObjRenderer::update(float dt) {
  BasicObjRenderer::update(dt);
  const auto obj = object_.lock();
  if (!obj) return;
  animation_.update(dt);
  // Read after the animation's update, so that shadow and picture show the same frame.
  if (shadow_ && cel_count(*shadow_) > 1) shadow_cel_ = animation_.current_frame();
  animation_.set_centre(obj->position());
  if (second_overlay_) {
    second_overlay_->update(dt);
    second_overlay_->set_centre(obj->position());
  }
}

// Does not lock the object: it draws at the centre left by the last update.
void AnimatedObjRenderer::draw(Lark::Graphics& graphics) {
  animation_.draw(&graphics);
  if (second_overlay_) second_overlay_->draw(&graphics);
}

// The base constructor takes additive before rotation_speed, the reverse of the order here. Bool
// and float convert into each other silently, so swapped arguments would still compile.
GlowingObjRenderer::GlowingObjRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, float rotation_speed,
                                       const boost::shared_ptr<Lark::Image>& active_glow,
                                       const boost::shared_ptr<Lark::Image>& passive_glow, float glow_play_time,
                                       bool additive)
    : ObjRenderer(desktop, std::move(object), additive, rotation_speed),
      active_glow_(active_glow, object_position(), glow_play_time, true, true, true),
      passive_glow_(passive_glow, object_position(), glow_play_time, true, true, true) {}

GlowingObjRenderer::~GlowingObjRenderer() = default;

// Asks the object for its layer instead of using layer_, so a change counts before the next
// update. An object that is gone is not in the launcher.
bool GlowingObjRenderer::in_launcher() const {
  const auto obj = object_.lock();
  return obj && obj->layer() == logic::BallBonus::held_layer;
}

// Both glows advance, though only one is drawn, so the other does not start over when the ball
// enters or leaves the launcher.
void GlowingObjRenderer::update(float dt) {
  ObjRenderer::update(dt);
  const math::Point2<float> at = object_position();
  active_glow_.set_centre(at);
  active_glow_.update(dt);
  passive_glow_.set_centre(at);
  passive_glow_.update(dt);
}

void GlowingObjRenderer::draw_shadow(Lark::Graphics& graphics) {
  if (!in_launcher()) ObjRenderer::draw_shadow(graphics);
}

void GlowingObjRenderer::draw(Lark::Graphics& graphics) {
  ObjRenderer::draw(graphics);
  if (in_launcher()) {
    active_glow_.draw(&graphics);
  } else {
    passive_glow_.draw(&graphics);
  }
}

}  // namespace nurax::ob::gui
