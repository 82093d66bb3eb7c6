// The door at the top of the lift shaft, which opens for a load and closes
// again once the lift is clear of it.
#pragma once

#include <cstdint>

#include <boost/weak_ptr.hpp>

#include "logic/obj.h"

namespace nurax::ob::logic {

class Lift;

// The barrier at the top of the lift shaft; the view draws it from its
// closedness (1 closed, 0 open).
class Door : public Obj {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Door";

  enum State : std::int32_t { state_open = 0, state_closed = 1, state_opening = 2, state_closing = 3 };

  Door();

  // Version byte 0, the Obj body, closedness, state and the lift.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  void reset();
  void bind(const boost::weak_ptr<Lift>& lift);
  void open() { state_ = state_opening; }
  bool is_closed() const { return state_ == state_closed; }
  // Opens or closes at "lift_system/@door_speed"; an open door closes once
  // the lift is clear of it.
  void step(float dt);

  std::int32_t state() const { return state_; }
  float closedness() const { return closedness_; }
  boost::shared_ptr<Lift> lift() const { return lift_.lock(); }

 private:
  std::int32_t state_ = state_closed;
  float closedness_ = 0.0f;
  boost::weak_ptr<Lift> lift_;
};

}  // namespace nurax::ob::logic
