/*
 * Pairs one lift with one door and drives them as a unit for the Game. start() links the two and
 * puts them into the scene, set_top() places both from a single point, and lift_pieces() sets a
 * load going while the door opens. From then on update() advances them, and busy() reports when
 * both have come to rest. The load itself belongs to the lift, so the queries about it go through
 * the lift's chain.
 */
#include "logic/launcher/lift_system.h"

#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/launcher/door.h"
#include "logic/launcher/lift.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t lift_system_version = 0;

}  // namespace

LiftSystem::LiftSystem(Game* game)
    : game_(game), lift_(boost::make_shared<Lift>()), door_(boost::make_shared<Door>()) {}

LiftSystem::~LiftSystem() {
  // A pair that was never started has no Game and so nothing to remove from a scene.
  if (door_ && door_->game() != nullptr) game_->remove_object(door_);
  if (lift_ && lift_->game() != nullptr) game_->remove_object(lift_);
}

void LiftSystem::start() {
  door_->bind(lift_);
  lift_->set_door(door_);
  game_->add_object(door_);
  game_->add_object(lift_);
}

void LiftSystem::reset() {
  door_->reset();
  lift_->reset();
}

void LiftSystem::update(float dt) {
  // The door moves first, so the lift tests the door state of this same tick.
  door_->step(dt);
  lift_->step(dt);
}

void LiftSystem::set_top(math::Point2<float> top) {
  // Half the height gives the door's centre: by default 12.5 + 3.5 = 16 below the top, while the
  // lift's bottom level is at 19.5.
  door_->set_position(
      {top.x, top.y + settings::ball_radius.value() + settings::lift_system_door_height.value() * 0.5f});
  lift_->set_home(top);
}

void LiftSystem::lift_pieces(const std::vector<std::int32_t>& colours) {
  lift_->start(colours);
  door_->open();
}

bool LiftSystem::busy() const { return !door_->is_closed() || lift_->state() != Lift::idle; }

std::int32_t LiftSystem::lifted_count() const {
  const boost::shared_ptr<Sequence> chain = lift_->chain();
  return chain ? static_cast<std::int32_t>(chain->size()) : 0;
}

Ball* LiftSystem::lifted_front_piece() const {
  const boost::shared_ptr<Sequence> chain = lift_->chain();
  // The raw pointer does not keep the piece alive, so it must not be kept beyond the life of the
  // load.
  return chain && !chain->empty() ? chain->front_piece().get() : nullptr;
}

void LiftSystem::save(io::OStream& out) const {
  io::write_byte(out, lift_system_version);
  io::write_shared(out, lift_);
  io::write_shared(out, door_);
}

void LiftSystem::load(io::IStream& in, Game* game) {
  game_ = game;
  std::uint8_t version = 0;
  io::read_byte(in, version);
  boost::shared_ptr<Lift> lift;
  boost::shared_ptr<Door> door;
  io::read_shared(in, lift);
  io::read_shared(in, door);
  // A damaged stream leaves the pair in place; the owner resets the Game.
  if (!in.good() || !lift || !door) return;
  if (lift_->game() != nullptr) game_->remove_object(lift_);
  if (door_->game() != nullptr) game_->remove_object(door_);
  lift_ = std::move(lift);
  door_ = std::move(door);
  // set_game() stores the Game and lets the object relink; joining the scene still takes
  // add_object().
  lift_->set_game(game_);
  door_->set_game(game_);
  game_->add_object(lift_);
  game_->add_object(door_);
}

}  // namespace nurax::ob::logic
