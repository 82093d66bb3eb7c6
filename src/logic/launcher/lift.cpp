/*
 * Carries a stack of coloured pieces up a shaft, gives them to the Game one by one at the top and
 * then sinks back empty. start() builds the stack as a Sequence on the Game's lift way; step()
 * then moves the floor and the chain by equal distances until the last piece is delivered or the
 * chain is gone. set_home() has to come before start(), which takes its x positions from top_ and
 * bottom_. y grows downwards, so rising means subtracting.
 */
#include "logic/launcher/lift.h"

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/launcher/door.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Lift);

namespace {

constexpr std::uint8_t lift_version = 0;

}  // namespace

Lift::Lift() : Obj({0.0f, 0.0f}, 0) {}

void Lift::set_home(math::Point2<float> top) {
  top_ = top;
  // The door level lies one radius and one door height below the top: with the defaults 12.5 and
  // 7, a top at y 400 gives 419.5.
  bottom_ = {top.x, top.y + settings::ball_radius.value() + settings::lift_system_door_height.value()};
}

void Lift::set_door(const boost::weak_ptr<Door>& door) {
  door_ = door;
  state_ = idle;
}

void Lift::reset() {
  state_ = idle;
  chain_.reset();
}

bool Lift::clear_of_door() const { return state_ == idle || (state_ == returning && position().y >= bottom_.y); }

void Lift::start(const std::vector<std::int32_t>& colours) {
  Game* owner = game();
  if (owner == nullptr || !owner->lift_way() || colours.empty()) return;
  const float radius = settings::ball_radius.value();
  const float floor = owner->rules().desktop_ly;
  state_ = lifting;
  // The lift stands under a stack whose leading piece is one radius below
  // the playing area.
  set_position({bottom_.x, floor + 2.0f * radius * static_cast<float>(colours.size())});
  const auto chain = boost::make_shared<Sequence>(owner, owner->lift_way(), SpeedTriple{});
  std::size_t next = 0;
  chain->spawn(
      static_cast<std::uint32_t>(colours.size()), 1, WayPosition{0, top_.x, floor + radius}, -1,
      [&colours, &next] { return colours[next++ % colours.size()]; }, false);
  owner->insert_chain(chain);
  // The lift keeps only a weak reference, so the load lives just as long as others hold the chain.
  chain_ = chain;
}

void Lift::step(float dt) {
  if (game() == nullptr) return;
  if (state_ == lifting) {
    lift(dt);
  } else if (state_ == returning) {
    set_position({position().x, position().y + dt * settings::lift_system_lift_speed.value()});
    if (position().y >= game()->rules().desktop_ly) state_ = idle;
  }
}

void Lift::lift(float dt) {
  const boost::shared_ptr<Sequence> chain = chain_.lock();
  // A load lost with its chain has nothing left to deliver.
  if (!chain || chain->empty()) {
    turn_back();
    return;
  }
  const float rise = dt * settings::lift_system_lift_speed.value();
  set_position({position().x, position().y - rise});
  chain->move(rise);
  // A door that is not open holds the load's top edge at the door level.
  const boost::shared_ptr<Door> door = door_.lock();
  const float stack = 2.0f * settings::ball_radius.value() * static_cast<float>(chain->size());
  if (door && door->state() != Door::state_open && bottom_.y > position().y - stack) {
    // A floor at 500 under a stack 100 high has its top edge at 400, past a door level of 419.5.
    // The floor goes back to 519.5 and the chain moves by -19.5, which keeps the two aligned.
    const float before = position().y;
    set_position({bottom_.x, bottom_.y + stack});
    chain->move(before - position().y);
  }
  while (chain->front_piece()->position().y <= top_.y) {
    // This copy keeps the piece alive between leaving the chain and being delivered.
    const boost::shared_ptr<Ball> piece = chain->front_piece();
    chain->remove_piece(*piece);
    game()->lift_delivered(piece);
    if (chain->empty()) {
      turn_back();
      return;
    }
  }
}

void Lift::turn_back() {
  chain_.reset();
  state_ = returning;
  // The empty lift starts one radius below the top, so it reaches the door level after sinking by
  // one door height.
  set_position({top_.x, top_.y + settings::ball_radius.value()});
}

void Lift::save(io::OStream& out) const {
  io::write_byte(out, lift_version);
  Obj::save(out);
  out.write_int32(state_);
  io::write_point2f(out, top_);
  io::write_point2f(out, bottom_);
  io::write_weak(out, chain_);
  io::write_weak(out, door_);
}

void Lift::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Obj::load(in);
  in.read_int32(state_);
  in.read_qword(top_);
  in.read_qword(bottom_);
  io::read_weak(in, chain_);
  io::read_weak(in, door_);
}

}  // namespace nurax::ob::logic
