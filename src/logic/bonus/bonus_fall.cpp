/*
 * Flies a falling bonus and reports its catch. The constructor picks a random upward velocity,
 * on_update turns it into a path under gravity, and bounces or the pull-in alter it on the way.
 * The manager pointer is not saved, so after load relink must restore it before owner or apply is
 * used.
 */
#include "logic/bonus/bonus_fall.h"

#include <cmath>

#include "foundation/stream/stream.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"
#include "logic/way/angle.h"
#include "platform/random.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t bonus_fall_version = 0;
constexpr std::int32_t base_layer = 2000;
constexpr float quarter_pi = 0.78539819f;
// The share of horizontal speed a bounce keeps.
constexpr float bounce_keeps = 0.8f;

}  // namespace

BonusFall::BonusFall() : Obj({0.0f, 0.0f}, -1) {}

BonusFall::BonusFall(BonusManager& manager, math::Point2<float> position, std::int32_t type, std::string name)
    : Obj(position, base_layer), manager_(&manager), type_(type), name_(std::move(name)) {
  // The random share runs from 0 to 1, so theta runs from -45 to -135 degrees; as y grows
  // downwards, -90 is straight up.
  const float theta =
      static_cast<float>(platform::rand()) * -half_pi / static_cast<float>(platform::rand_max) - quarter_pi;
  const float speed = settings::bonuses_bonusfall_speed0.value() +
                      settings::bonuses_bonusfall_speed_inc.value() * static_cast<float>(manager.next_spawn_index());
  velocity_ = {std::cos(theta) * speed, std::sin(theta) * speed};
}

Game& BonusFall::owner() const { return manager_->game(); }

void BonusFall::on_update(float dt) {
  // The move uses the velocity from before this step's gravity, so swapping these two lines would
  // change the flight path.
  set_position(position() + velocity_ * dt);
  velocity_.y += settings::bonuses_gravitation.value() * dt;
  float angle = rotation() + settings::bonuses_speed_rotation.value() * dt;
  if (angle >= two_pi) angle -= two_pi;
  set_rotation(angle);
}

void BonusFall::relink() { manager_ = game() != nullptr ? &game()->bonus_manager() : nullptr; }

void BonusFall::apply() {
  Game& game = owner();
  game.post_action(make_game_action<GameActionCatchBonus>(GameAction::CatchBonus, position(), name_));
  game.post_action(
      make_game_action<GameActionMedalsStats>(GameAction::MedalsStats, GameActionMedalsStats::BonusCaught));
}

void BonusFall::bounce(std::int32_t side) {
  // Turning only a bonus that heads outwards keeps one still beyond the edge on the next step from
  // being flipped back out. At the left edge a speed of -100 becomes 80.
  if ((side == 0 && velocity_.x < 0.0f) || (side == 1 && velocity_.x > 0.0f)) velocity_.x = -velocity_.x * bounce_keeps;
}

float BonusFall::fall_margin() const { return settings::bonuses_bonusfall_radius.value(); }

void BonusFall::save(io::OStream& out) const {
  io::write_byte(out, bonus_fall_version);
  Obj::save(out);
  io::write_point2f(out, velocity_);
  out.write_int32(type_);
  out.write_block(name_);
}

void BonusFall::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Obj::load(in);
  manager_ = nullptr;
  in.read_qword(velocity_);
  in.read_int32(type_);
  in.read_string(name_);
}

}  // namespace nurax::ob::logic
