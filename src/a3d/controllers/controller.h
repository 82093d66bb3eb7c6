// The base of everything that moves an animation part: it maps the
// animation clock to its own local time and applies the state of that time.
#pragma once

#include <cstdint>
#include <limits>

#include "foundation/stream/io_object.h"

namespace nurax::g {

class ControlledObj;

class Controller : public io::Object {
 public:
  // How local times outside [begin, end] are brought into it.
  static constexpr std::int32_t wrap_clamp = 0;
  static constexpr std::int32_t wrap_repeat = 1;
  // Stored data uses 2; any value but the two above means ping-pong.
  static constexpr std::int32_t wrap_ping_pong = 2;

  Controller() = default;
  // Copies every field but the target.
  Controller(const Controller& other);
  Controller& operator=(const Controller&) = delete;

  // u16 0xFF02, active, finished, u32 0 (a null record for the target), wrap mode,
  // begin, end, offset, speed.
  void save(io::OStream& out) const override;
  // Also reads the older bodies (0xFF00, 0xFF01 and none).
  void load(io::IStream& in) override;

  // Brings the target to the state of the clock.
  virtual void apply(float time) = 0;

  // The local time of the clock, kept as current_time. An inactive
  // controller answers the last local time.
  float local_time(float time);

  ControlledObj* target() const { return target_; }
  void set_target(ControlledObj* target) { target_ = target; }
  bool active() const { return active_; }
  void set_active(bool active) { active_ = active; }
  // Set only by loading; the owner drops a finished controller.
  bool finished() const { return finished_; }
  std::int32_t wrap_mode() const { return wrap_mode_; }
  void set_wrap_mode(std::int32_t mode) { wrap_mode_ = mode; }
  float begin() const { return begin_; }
  void set_begin(float begin) { begin_ = begin; }
  // +infinity leaves the range open.
  float end() const { return end_; }
  void set_end(float end) { end_ = end; }
  float offset() const { return offset_; }
  float speed() const { return speed_; }
  float start_clock() const { return start_clock_; }
  float current_time() const { return current_time_; }
  bool fixed() const { return fixed_; }
  float fixed_time() const { return fixed_time_; }

 private:
  ControlledObj* target_ = nullptr;
  bool active_ = true;
  bool finished_ = false;
  std::int32_t wrap_mode_ = wrap_repeat;
  float begin_ = 0;
  float end_ = std::numeric_limits<float>::infinity();
  float offset_ = 0;
  float speed_ = 1;
  // The clock value that maps to `offset`.
  float start_clock_ = 0;
  float current_time_ = 0;
  bool fixed_ = false;
  float fixed_time_ = 0;
};

}  // namespace nurax::g
