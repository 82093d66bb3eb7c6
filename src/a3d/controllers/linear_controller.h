// Controllers that animate one value from a blended key track, and the
// method controllers that hand it to a setter of their target; the six
// bindings of materials, fog, morphs and cameras are at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "a3d/controllers/controller.h"
#include "a3d/keys/linear_interpolator.h"
#include "a3d/rgba_f.h"
#include "foundation/stream/ref_ptr.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

template <class T>
class LinearController : public Controller {
 public:
  using Track = LinearInterpolator<LinearKey<T>>;

  // The Controller body, u8 0, the track as a shared reference, the value.
  void save(io::OStream& out) const override {
    Controller::save(out);
    io::write_byte(out, std::uint8_t{0});
    io::write_ref(out, track_);
    out.write_value(value_);
  }
  // The range then follows the track.
  void load(io::IStream& in) override {
    Controller::load(in);
    std::uint8_t unused = 0;
    io::read_byte(in, unused);
    io::read_ref(in, track_);
    in.read_value(value_);
    update_range();
  }

  // The track's value at the local time, or the fixed value, to set_value.
  void apply(float time) override {
    if (!active()) return;
    const float local = local_time(time);
    set_value(track_ ? track_->value_at(local) : value_);
  }

  virtual void set_value(T value) = 0;

  // The track's stored first and last times where they widen the largest
  // float and 0.
  void update_range() {
    range_begin_ = std::numeric_limits<float>::max();
    range_end_ = 0;
    if (track_) {
      range_begin_ = std::min(range_begin_, track_->first_time());
      range_end_ = std::max(range_end_, track_->last_time());
    }
    set_begin(range_begin_);
    set_end(range_end_);
  }

  // Copies share the track.
  void set_track(RefPtr<Track> track) { track_ = std::move(track); }
  const RefPtr<Track>& track() const { return track_; }
  void set_fixed_value(T value) { value_ = value; }
  const T& value() const { return value_; }
  float range_begin() const { return range_begin_; }
  float range_end() const { return range_end_; }

 private:
  RefPtr<Track> track_;
  T value_{};
  float range_begin_ = 0;
  float range_end_ = 1;
};

// Calls the setter only on a target of its class: a controller stored in
// the list of another kind of part computes its value and sets nothing.
template <class Target, class T, void (Target::*Setter)(T)>
class MethodLinearController : public LinearController<T> {
 public:
  void set_value(T value) override {
    if (auto* target = dynamic_cast<Target*>(this->target())) (target->*Setter)(value);
  }
};

}  // namespace nurax::g
