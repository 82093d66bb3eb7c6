// The lift that carries new pieces up its shaft and hands them to the
// launcher's supply.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "logic/obj.h"

namespace nurax::ob::logic {

class Door;
class Sequence;

// The lift that carries new supply pieces up its shaft to the contour's
// midpoint (its top), where each piece is handed to the supply; the door
// sits at the top of the shaft. Its position is the floor under the load.
class Lift : public Obj {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Lift";

  enum State : std::int32_t { idle = 0, lifting = 1, returning = 2 };

  Lift();

  // Version byte 0, the Obj body, state, top, bottom, the lifted chain and
  // the door.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  void set_home(math::Point2<float> top);
  void set_door(const boost::weak_ptr<Door>& door);
  void reset();
  // Idle, or returning and back at or below the door level.
  bool clear_of_door() const;
  // Starts lifting a new chain of these colours, the first one leading,
  // from just below the playing area. Needs the Game's scene.
  void start(const std::vector<std::int32_t>& colours);
  // Lifting: the load rises at "lift_system/@lift_speed", held below a door
  // that is not open, and every piece that reaches the top goes to the
  // supply. Returning: sinks until it is below the playing area.
  void step(float dt);

  std::int32_t state() const { return state_; }
  math::Point2<float> top() const { return top_; }
  math::Point2<float> bottom() const { return bottom_; }
  // The chain being lifted, or null.
  boost::shared_ptr<Sequence> chain() const { return chain_.lock(); }
  boost::shared_ptr<Door> door() const { return door_.lock(); }

 private:
  void lift(float dt);
  // The last piece went to the supply: the empty lift goes back down.
  void turn_back();

  std::int32_t state_ = idle;
  math::Point2<float> top_;
  math::Point2<float> bottom_;
  boost::weak_ptr<Sequence> chain_;
  boost::weak_ptr<Door> door_;
};

}  // namespace nurax::ob::logic
