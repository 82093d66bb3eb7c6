/*
 * Implements the effects that occupy the bonus manager's slots. The speed effects and the pull-in
 * hold an absolute end time, which update compares with the Game's clock and extend moves later.
 * The intensifier has no clock: it finishes when an attempt strengthens something, and it does so
 * by calling extend on the other effects through the manager. After loading, an effect needs its
 * Game set before update runs.
 */
#include "logic/bonus/bonus_effects.h"

#include <cmath>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball_bonus.h"
#include "logic/bonus/bonus_fall.h"
#include "logic/game/game.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(BonusSpeed);
NURAX_REGISTER_FACTORY(BonusPullInApplier);
NURAX_REGISTER_FACTORY(BonusIntensifierApplier);

namespace {

constexpr std::uint8_t bonus_effects_version = 0;

}  // namespace

// With a = 50, b = -100 and c = -150 the root is 200, so low is -1 and high is 3. high is the
// larger root while a is positive. A zero a or a negative discriminant yields a non-finite or NaN
// result, so the caller has to test what it gets.
void solve_quadratic(float a, float b, float c, float& low, float& high) {
  const float root = std::sqrt(b * b - 4.0f * a * c);
  low = (-b - root) / (2.0f * a);
  high = (root - b) / (2.0f * a);
}

BonusSpeed::BonusSpeed() : BonusBase(nullptr, unset) {}

BonusSpeed::BonusSpeed(Game* game, std::int32_t kind, float duration)
    : BonusBase(game, kind), end_time_(game->time() + duration), duration_(duration) {}

bool BonusSpeed::update(float) { return end_time_ <= game()->time(); }

bool BonusSpeed::extend() {
  // Added to the end time, not to the current time, so the time still left is kept: an effect
  // ending at 20 with a duration of 8 now ends at 28.
  end_time_ += duration_;
  return true;
}

void BonusSpeed::save(io::OStream& out) const {
  io::write_byte(out, bonus_effects_version);
  BonusBase::save(out);
  out.write_int32(duration_);
  out.write_int32(end_time_);
}

void BonusSpeed::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BonusBase::load(in);
  in.read_int32(duration_);
  in.read_int32(end_time_);
}

BonusPullInApplier::BonusPullInApplier() : BonusBase(nullptr, unset) {}

BonusPullInApplier::BonusPullInApplier(Game* game, float end_time) : BonusBase(game, pull_in), end_time_(end_time) {}

bool BonusPullInApplier::update(float dt) {
  // Tested before steering, so the step that reaches the end time applies no pull.
  if (game()->time() >= end_time_) return true;
  steer(dt);
  return false;
}

void BonusPullInApplier::steer(float dt) const {
  Game& owner = *game();
  // Catching a bonus ends its life; the copy keeps the walk steady.
  const std::vector<boost::shared_ptr<BonusFall>> falling(owner.bonus_manager().falling().begin(),
                                                          owner.bonus_manager().falling().end());
  const math::Point2<float> target = owner.platform()->position();
  const float g = settings::bonuses_gravitation.value();
  for (const boost::shared_ptr<BonusFall>& bonus : falling) {
    const math::Point2<float> at = bonus->position();
    // y grows downwards, so this skips bonuses level with or below the launcher. It also keeps dy
    // positive, which gives real roots of opposite sign for a positive g.
    if (at.y >= target.y) continue;
    math::Point2<float> velocity = bonus->velocity();
    const float dx = target.x - at.x;
    const float dy = target.y - at.y;
    // The time the bonus needs to fall to the launcher's height.
    float low = 0.0f;
    float t = 0.0f;
    // Solves g/2 * t^2 + vy * t = dy and takes the positive root: g = 100, vy = -100 and dy = 150
    // give t = 3.
    solve_quadratic(g / 2.0f, velocity.y, -dy, low, t);
    // Without a positive gravitation there is no fall time to steer by.
    if (!(t > 0.0f) || !std::isfinite(t)) continue;
    // The constant acceleration that covers dx in t, from dx = vx * t + a * t^2 / 2. With vx = 0
    // and t = 3, a dx of 90 gives 20, while 1800 gives 400 and is cut to 200 with its sign kept.
    float a = 2.0f * (dx - velocity.x * t) / (t * t);
    if (std::fabs(a) > max_acceleration) a = std::copysign(max_acceleration, a);
    velocity.x += a * dt;
    bonus->set_velocity(velocity);
  }
}

bool BonusPullInApplier::extend() {
  end_time_ += settings::bonuses_time_pull_in.value();
  return true;
}

void BonusPullInApplier::save(io::OStream& out) const {
  io::write_byte(out, bonus_effects_version);
  BonusBase::save(out);
  out.write_int32(end_time_);
}

void BonusPullInApplier::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BonusBase::load(in);
  in.read_int32(end_time_);
}

BonusIntensifierApplier::BonusIntensifierApplier() : BonusBase(nullptr, unset) {}

BonusIntensifierApplier::BonusIntensifierApplier(Game* game, std::int32_t count)
    : BonusBase(game, intensifier), count_(count) {}

bool BonusIntensifierApplier::update(float) { return intensify(); }

// The false result also matters to intensify: a waiting intensifier that meets itself in the slots
// does not count as something strengthened.
bool BonusIntensifierApplier::extend() { return false; }

bool BonusIntensifierApplier::intensify() {
  Game& owner = *game();
  bool result = false;
  // Extending may not change the slots, but the copy keeps every effect
  // alive while it is extended.
  const std::vector<boost::shared_ptr<BonusBase>> effects = owner.bonus_manager().effects();
  for (const boost::shared_ptr<BonusBase>& effect : effects) {
    if (!effect) continue;
    for (std::int32_t i = 0; i < count_; ++i) {
      if (effect->extend()) result = true;
    }
  }
  // The cast gives null for an empty launcher or a piece that is not a BallBonus, and then the
  // launcher adds nothing to the result.
  const boost::shared_ptr<BallBonus> held = boost::dynamic_pointer_cast<BallBonus>(owner.platform()->ball());
  if (held) {
    for (std::int32_t i = 0; i < count_; ++i) {
      if (make_intensive(*held)) result = true;
    }
  }
  return result;
}

void BonusIntensifierApplier::save(io::OStream& out) const {
  io::write_byte(out, bonus_effects_version);
  BonusBase::save(out);
  out.write_int32(count_);
}

void BonusIntensifierApplier::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BonusBase::load(in);
  in.read_int32(count_);
}

}  // namespace nurax::ob::logic
