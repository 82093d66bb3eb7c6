// The fifteen kinds of falling bonus and what each does when caught.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "logic/bonus/bonus_fall.h"

namespace nurax::ob::logic {

// Loads a wild piece into the launcher.
class BonusWildBall : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusWildBall";
  BonusWildBall() = default;
  BonusWildBall(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Starts (or extends) the slowing effect.
class BonusSlowing : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusSlowing";
  BonusSlowing() = default;
  BonusSlowing(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Starts (or extends) the go-back effect.
class BonusGoBack : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusGoBack";
  BonusGoBack() = default;
  BonusGoBack(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Starts (or extends) the stop effect.
class BonusStop : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusStop";
  BonusStop() = default;
  BonusStop(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Loads a bomb into the launcher (or intensifies the one it holds).
class BonusBomb : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusBomb";
  BonusBomb() = default;
  BonusBomb(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Loads a lightning into the launcher (or intensifies the one it holds).
class BonusLightning : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusLightning";
  BonusLightning() = default;
  BonusLightning(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Removes every piece of its colour on the field.
class BonusColorBomb : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusColorBomb";
  BonusColorBomb() = default;
  BonusColorBomb(BonusManager& manager, math::Point2<float> position, std::int32_t colour);
  // Version byte 0, the BonusFall body, then the colour.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  void apply() override;
  std::int32_t colour() const { return colour_; }

 private:
  std::int32_t colour_ = 0;
};

// Starts (or extends) the pull towards the launcher.
class BonusPullIn : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusPullIn";
  BonusPullIn() = default;
  BonusPullIn(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Strengthens what runs or is held, or waits for something to strengthen.
class BonusIntensifier : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusIntensifier";
  BonusIntensifier() = default;
  BonusIntensifier(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Advances the mission.
class BonusProgress : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusProgress";
  BonusProgress() = default;
  BonusProgress(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Points by its jewel number; its name shows them.
class BonusJewel : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusJewel";
  BonusJewel() = default;
  BonusJewel(BonusManager& manager, math::Point2<float> position, std::int32_t jewel);
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  void apply() override;
  std::int32_t jewel() const { return jewel_; }
  // number * "bonuses/@increment_points_for_jewel" + "bonuses/@points_for_jewel".
  static std::int32_t points_for(std::int32_t jewel);

 private:
  std::int32_t jewel_ = 0;
};

// Points and a coin towards a life.
class BonusCoin : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusCoin";
  BonusCoin() = default;
  BonusCoin(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// Lights its letter in the bonus words, and points.
class BonusLetter : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusLetter";
  BonusLetter() = default;
  BonusLetter(BonusManager& manager, math::Point2<float> position, wchar_t letter);
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  void apply() override;
  wchar_t letter() const { return letter_; }

 private:
  wchar_t letter_ = 0;
};

// Loads an aiming hit into the launcher (or intensifies the one it holds).
class BonusAimingHit : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusAimingHit";
  BonusAimingHit() = default;
  BonusAimingHit(BonusManager& manager, math::Point2<float> position);
  void apply() override;
};

// The harmful kind: pushes every chain forward.
class BonusSequenceAcceleration : public BonusFall {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusSequenceAcceleration";
  BonusSequenceAcceleration() = default;
  BonusSequenceAcceleration(BonusManager& manager, math::Point2<float> position);
  void apply() override;

 private:
  // Set while apply pushed a chain.
  bool applied_ = false;
};

// A new falling bonus of the type at the position, drawing what its kind
// carries (a colour on the field, a jewel number, a dark letter). Null for
// a type outside 1 to 15, and for a letter when no letter is dark.
boost::shared_ptr<BonusFall> make_falling_bonus(BonusManager& manager, std::int32_t type, math::Point2<float> position);

// A jewel number: rand() % "bonuses/@jewels_quantity".
std::int32_t draw_jewel();

}  // namespace nurax::ob::logic
