#include "a3d/controllers/controller.h"

#include <cmath>

#include "a3d/stream_words.h"
#include "foundation/math/saturate.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

namespace {

// The oldest body holds only the active flag; 0xFF01 added the range and
// 0xFF02 the finished flag.
constexpr std::uint16_t version_oldest = 0xFF00;
constexpr std::uint16_t version_with_finished = 0xFF02;
constexpr std::uint16_t version_current = version_with_finished;

// The target is never stored: a record the reader drops.
void drop_object_record(io::IStream& in) {
  bool created = false;
  std::uint64_t key = 0;
  // The stream holds what the record made until its opening ends, since
  // later records may refer back to it.
  in.read_tracked_object(&created, &key);
}

}  // namespace

Controller::Controller(const Controller& other)
    : io::Object(other),
      active_(other.active_),
      finished_(other.finished_),
      wrap_mode_(other.wrap_mode_),
      begin_(other.begin_),
      end_(other.end_),
      offset_(other.offset_),
      speed_(other.speed_),
      start_clock_(other.start_clock_),
      current_time_(other.current_time_),
      fixed_(other.fixed_),
      fixed_time_(other.fixed_time_) {}

void Controller::save(io::OStream& out) const {
  out.write_value(version_current);
  io::write_byte(out, static_cast<std::uint8_t>(active_ ? 1 : 0));
  io::write_byte(out, static_cast<std::uint8_t>(finished_ ? 1 : 0));
  // The null object record of the target, in its four-byte form.
  out.write_int32(std::uint32_t{0});
  out.write_int32(wrap_mode_);
  out.write_value(begin_).write_value(end_).write_value(offset_).write_value(speed_);
}

void Controller::load(io::IStream& in) {
  target_ = nullptr;
  std::uint16_t version = 0;
  in.read_value(version);
  if (in.good() && version < version_oldest) {
    step_back(in, sizeof version);
    version = version_oldest;
  }
  if (version == version_oldest) {
    std::uint32_t active = 0;
    if (in.read_int32(active).good()) active_ = active != 0;
    drop_object_record(in);
    return;
  }
  std::uint8_t flag = 0;
  if (io::read_byte(in, flag).good()) active_ = flag != 0;
  finished_ = false;
  if (version >= version_with_finished && io::read_byte(in, flag).good()) finished_ = flag != 0;
  drop_object_record(in);
  in.read_int32(wrap_mode_);
  in.read_value(begin_).read_value(end_).read_value(offset_).read_value(speed_);
}

float Controller::local_time(float time) {
  if (!active_) return current_time_;
  current_time_ = fixed_ ? fixed_time_ : (time - start_clock_) * speed_ + offset_;
  if (wrap_mode_ != wrap_clamp && end_ != std::numeric_limits<float>::infinity()) {
    const float length = end_ - begin_;
    if (length <= 0) {
      current_time_ = begin_;
    } else {
      const float cycles = (current_time_ - begin_) / length;
      const float cycle = std::floor(cycles);
      const float within = cycles - cycle;
      if (wrap_mode_ == wrap_repeat || math::saturated_int32(cycle) % 2 == 0) {
        current_time_ = begin_ + within * length;
      } else {
        current_time_ = end_ - within * length;
      }
    }
  } else {
    if (current_time_ < begin_) current_time_ = begin_;
    if (current_time_ > end_) current_time_ = end_;
  }
  return current_time_;
}

}  // namespace nurax::g
