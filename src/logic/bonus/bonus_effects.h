// The lasting bonus effects (the timed speed effects, the pull-in and the intensifier) and the quadratic
// solver the pull-in steers with.
#pragma once

#include <cstdint>

#include "logic/bonus/bonus_base.h"

namespace nurax::ob::logic {

// Slowing, go back or stop: the speed rules ask whether its slot is
// occupied; the effect itself only keeps time.
class BonusSpeed : public BonusBase {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusSpeed";

  // The factory form.
  BonusSpeed();
  // Ends duration seconds after the Game's time.
  BonusSpeed(Game* game, std::int32_t kind, float duration);

  // Version byte 0, the BonusBase body, duration, then end_time.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // True from the step whose Game time reaches end_time.
  bool update(float dt) override;
  // One more duration.
  bool extend() override;

  float end_time() const { return end_time_; }
  float duration() const { return duration_; }

 private:
  float end_time_ = 0.0f;
  float duration_ = 0.0f;
};

// Bends the horizontal flight of every falling bonus above the launcher
// towards it until end_time.
class BonusPullInApplier : public BonusBase {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusPullInApplier";

  // The pull's acceleration is held to this magnitude.
  static constexpr float max_acceleration = 200.0f;

  BonusPullInApplier();
  BonusPullInApplier(Game* game, float end_time);

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  bool update(float dt) override;
  // One more "bonuses/@time_pull_in".
  bool extend() override;

  float end_time() const { return end_time_; }

 private:
  void steer(float dt) const;

  float end_time_ = 0.0f;
};

// Strengthens what runs or is held: every running effect gains one more
// extension and a special piece in the launcher becomes intensive. Caught
// while there is nothing to strengthen, it waits in its slot and tries
// again every step.
class BonusIntensifierApplier : public BonusBase {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusIntensifierApplier";

  BonusIntensifierApplier();
  BonusIntensifierApplier(Game* game, std::int32_t count);

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // Finished once an attempt to intensify succeeded.
  bool update(float dt) override;
  // A second intensifier caught while this one waits is lost.
  bool extend() override;
  // True when anything was strengthened.
  bool intensify();

  std::int32_t count() const { return count_; }

 private:
  // How many times each strengthening is repeated.
  std::int32_t count_ = 0;
};

// The two roots of a*t^2 + b*t + c = 0, low with the negative square root.
void solve_quadratic(float a, float b, float c, float& low, float& high);

}  // namespace nurax::ob::logic
