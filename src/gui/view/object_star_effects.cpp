/*
 * Runs two star effects that follow a logic object through a weak pointer. On update each drops
 * its finished stars, advances the rest and, when its timer has run down, adds at most one new
 * star at a random point near the object. The trail leaves its stars where they were born and
 * outlives the object until they end, while the shining carries its stars along and stops with the
 * object.
 */
#include "gui/view/object_star_effects.h"

#include "gui/view/spot_renderer.h"
#include "gui/view/view_random.h"
#include "lark/gui/skin.h"
#include "logic/obj.h"

namespace nurax::ob::gui {

namespace {

constexpr math::Point2<float> tail_star_velocity{0.0f, -10.0f};
constexpr float tail_star_play_time = 0.5f;
constexpr float tail_spacing = 0.03f;
constexpr float shining_star_play_time = 0.2f;
constexpr float shining_spacing = 0.1f;
constexpr std::uint8_t star_flag = 1;

// A star of the effects' defaults: unturned, additive, on the effect layer.
std::shared_ptr<SpotRenderer> make_star(GameDesktop* desktop, const char* image, math::Point2<float> at,
                                        math::Point2<float> velocity, float play_time) {
  return std::make_shared<SpotRenderer>(desktop, lark::skin()->image(image), at, 0.0f, velocity, math::Point2<float>{},
                                        0.0f, play_time, true, render_layer::effect, false, star_flag);
}

// A point within the spreads of at; y is drawn first.
math::Point2<float> scatter(math::Point2<float> at, float spread_x, float spread_y) {
  // Two separate statements fix the order of the random draws; drawing inside the braces would
  // take x first and change the positions a given random sequence yields.
  const float oy = uniform(-spread_y, spread_y);
  const float ox = uniform(-spread_x, spread_x);
  return {at.x + ox, at.y + oy};
}

}  // namespace

EffectRendererTail::EffectRendererTail(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, float spread_x,
                                       float spread_y)
    : EffectRenderer(desktop, render_layer::effect),
      object_(std::move(object)),
      spread_x_(spread_x),
      spread_y_(spread_y) {}

EffectRendererTail::~EffectRendererTail() = default;

// Stars are advanced before the object is checked, so the trail still plays out after the object
// has gone. Without that order is_finished would wait forever for the list to empty.
void EffectRendererTail::update(float dt) {
  for (auto it = stars_.begin(); it != stars_.end();) {
    if ((*it)->is_finished()) {
      it = stars_.erase(it);
    } else {
      (*it)->update(dt);
      ++it;
    }
  }
  const auto obj = object_.lock();
  if (!obj) return;
  timer_ -= dt;
  if (timer_ > 0.0f) return;
  stars_.push_back(make_star(desktop_, "star_tail", scatter(obj->position(), spread_x_, spread_y_), tail_star_velocity,
                             tail_star_play_time));
  // The timer restarts from the full spacing and drops any overshoot. With steps of 0.02 s a star
  // appears every second update, 0.04 s apart rather than 0.03.
  timer_ = tail_spacing;
}

void EffectRendererTail::draw(Lark::Graphics& graphics) {
  for (const auto& star : stars_) star->draw(graphics);
}

EffectRendererShining::EffectRendererShining(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, float radius,
                                             std::uint32_t max_stars)
    : EffectRenderer(desktop, render_layer::effect),
      object_(std::move(object)),
      radius_(radius),
      max_stars_(max_stars) {
  if (const auto obj = object_.lock()) last_position_ = obj->position();
}

EffectRendererShining::~EffectRendererShining() = default;

void EffectRendererShining::update(float dt) {
  const auto obj = object_.lock();
  if (!obj) return;
  const math::Point2<float> at = obj->position();
  // The object's movement since the last update is applied to the living stars: from (100, 50) to
  // (103, 50) shifts each by (3, 0). A new star is added after the loop, already at the current
  // position, so it is not shifted twice.
  const math::Point2<float> moved{at.x - last_position_.x, at.y - last_position_.y};
  last_position_ = at;
  for (auto it = stars_.begin(); it != stars_.end();) {
    if ((*it)->is_finished()) {
      it = stars_.erase(it);
    } else {
      (*it)->move_centre(moved);
      (*it)->update(dt);
      ++it;
    }
  }
  timer_ -= dt;
  if (stars_.size() >= max_stars_ || timer_ > 0.0f) return;
  // Adding the spacing keeps the overshoot, unlike in the trail: a timer at -0.02 becomes 0.08, so
  // the average pace stays at one star per 0.1 s.
  timer_ += shining_spacing;
  stars_.push_back(make_star(desktop_, "star_shining", scatter(at, radius_, radius_), math::Point2<float>{},
                             shining_star_play_time));
}

void EffectRendererShining::draw(Lark::Graphics& graphics) {
  for (const auto& star : stars_) star->draw(graphics);
}

}  // namespace nurax::ob::gui
