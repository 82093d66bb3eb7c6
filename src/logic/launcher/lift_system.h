// The Game's lift system: it owns the lift and its door and gives the supply
// step what it needs of them.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

class Ball;
class Door;
class Game;
class Lift;

// The Game's lift and the door at the top of its shaft: what the supply
// step needs of them.
class LiftSystem {
 public:
  explicit LiftSystem(Game* game);
  // The door, then the lift, leave the Game's scene.
  ~LiftSystem();
  LiftSystem(const LiftSystem&) = delete;
  LiftSystem& operator=(const LiftSystem&) = delete;

  // Binds door and lift and brings both into the scene.
  void start();
  // Door closed, lift idle and empty.
  void reset();
  void update(float dt);
  // The top of the lift way: the door stands just below it.
  void set_top(math::Point2<float> top);
  // Starts a load of these colours (the first one leading) and opens the door.
  void lift_pieces(const std::vector<std::int32_t>& colours);
  // False only while the door is closed and the lift idle.
  bool busy() const;
  // The pieces of the load on its way up; 0 without one.
  std::int32_t lifted_count() const;
  // The leading piece of the load (the one nearest the top), or null.
  Ball* lifted_front_piece() const;

  // Version byte 0, then the lift and the door as shared references.
  void save(io::OStream& out) const;
  // Replaces the lift and the door in the Game's scene by the ones read.
  void load(io::IStream& in, Game* game);

  const boost::shared_ptr<Lift>& lift() const { return lift_; }
  const boost::shared_ptr<Door>& door() const { return door_; }

 private:
  Game* game_;
  boost::shared_ptr<Lift> lift_;
  boost::shared_ptr<Door> door_;
};

}  // namespace nurax::ob::logic
