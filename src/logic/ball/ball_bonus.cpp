/*
 * Implements the special pieces on a shared base that stores the intensive flag. make_intensive
 * drives the strengthening: it asks the piece's intensify, then sets the flag and informs the
 * Game, so callers should use it and not intensify itself. A landed shot hands its piece to
 * explode_if_bomb, which lets a bomb remove the pieces around it. The lightning and aiming pieces
 * supply just their reach here.
 */
#include "logic/ball/ball_bonus.h"

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"
#include "logic/ball/find_rokul.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

// The base is abstract, so the factory registers the concrete pieces.
NURAX_REGISTER_FACTORY(BallBomb);
NURAX_REGISTER_FACTORY(BallLightning);
NURAX_REGISTER_FACTORY(BallAimingHit);

namespace {

constexpr std::uint8_t ball_bonus_version = 0;

}  // namespace

BallBonus::BallBonus() = default;

// With no colour the piece matches nothing, yet its non-zero kind keeps is_empty_piece false.
BallBonus::BallBonus(std::int32_t layer, std::int32_t kind) : Ball({0.0f, 0.0f}, layer, nullptr, kind, color_none) {}

void BallBonus::save(io::OStream& out) const {
  io::write_byte(out, ball_bonus_version);
  Ball::save(out);
  // Kept after the Ball body; load must read it at the same point.
  io::write_byte(out, intensive_);
}

void BallBonus::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Ball::load(in);
  io::read_byte(in, intensive_);
}

BallBomb::BallBomb() = default;

BallBomb::BallBomb(std::int32_t layer)
    : BallBonus(layer, ball_kind_bomb), radius_(settings::special_rokul_radius_explosion.value()) {}

bool BallBomb::intensify() {
  // The flag is tested here but set in make_intensive; called alone, this would raise the radius
  // and still answer true the next time.
  if (intensive()) return false;
  radius_ = settings::special_rokul_radius_explosion_intensive.value();
  return true;
}

void BallBomb::explode() {
  // Only a bomb in a Game's scene has anything to blow up.
  if (game() == nullptr) return;
  Game& owner = *game();
  // Posted before the query removes anything, while the bomb's position and flag are at hand.
  owner.post_action(make_game_action<GameActionExplosion>(GameAction::Explosion, position(), intensive()));
  FindRokulInCircle_WithOutEntryWay query(owner, position(), radius_);
  query.run();
  query.remove_found();
}

void BallBomb::save(io::OStream& out) const {
  io::write_byte(out, ball_bonus_version);
  BallBonus::save(out);
  // The radius itself is stored, so a loaded bomb keeps the reach it was saved with even if the
  // setting differs.
  out.write_int32(radius_);
}

void BallBomb::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BallBonus::load(in);
  in.read_int32(radius_);
}

BallLightning::BallLightning() = default;

BallLightning::BallLightning(std::int32_t layer)
    : BallBonus(layer, ball_kind_lightning), width_(settings::special_rokul_width_lightning.value()) {}

bool BallLightning::intensify() {
  if (intensive()) return false;
  width_ = settings::special_rokul_width_lightning_intensive.value();
  return true;
}

void BallLightning::save(io::OStream& out) const {
  io::write_byte(out, ball_bonus_version);
  BallBonus::save(out);
  // Stored for the same reason as the bomb's radius.
  out.write_int32(width_);
}

void BallLightning::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BallBonus::load(in);
  in.read_int32(width_);
}

BallAimingHit::BallAimingHit() = default;

BallAimingHit::BallAimingHit(std::int32_t layer) : BallBonus(layer, ball_kind_aiming_hit) {}

// Nothing to change here: the radius is worked out from the flag, which is also why this class
// needs no save or load of its own.
bool BallAimingHit::intensify() { return !intensive(); }

float BallAimingHit::radius() const {
  return intensive() ? settings::special_rokul_radius_aiming_hit_intensive.value()
                     : settings::special_rokul_radius_aiming_hit.value();
}

boost::shared_ptr<BallBonus> make_special_ball(std::int32_t kind) {
  switch (kind) {
    case ball_kind_bomb:
      return boost::make_shared<BallBomb>(BallBonus::held_layer);
    case ball_kind_lightning:
      return boost::make_shared<BallLightning>(BallBonus::held_layer);
    case ball_kind_aiming_hit:
      return boost::make_shared<BallAimingHit>(BallBonus::held_layer);
    default:
      return {};
  }
}

bool make_intensive(BallBonus& piece) {
  // Must come before the flag is set, since each intensify refuses a piece that is already
  // intensive.
  if (!piece.intensify()) return false;
  piece.intensive_ = true;
  // A piece outside a Game is strengthened silently.
  if (Game* owner = piece.game()) {
    owner->object_changed(piece);
    owner->post_action(make_game_action<GameActionIntensify>(GameAction::Intensify, piece.position()));
  }
  return true;
}

bool explode_if_bomb(boost::shared_ptr<Ball> piece) {
  // piece keeps the bomb alive while its own query removes the shot that
  // carries it.
  auto* bomb = dynamic_cast<BallBomb*>(piece.get());
  // A null piece also ends here, as the cast of a null pointer gives null.
  if (bomb == nullptr) return false;
  bomb->explode();
  // True for a bomb without a Game as well, although explode then does nothing.
  return true;
}

}  // namespace nurax::ob::logic
