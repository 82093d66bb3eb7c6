// The base class of falling bonuses: their flight, bounces and catch. The
// fifteen kinds derive from it in bonus_fall_kinds.h.
#pragma once

#include <cstdint>
#include <string>

#include "logic/obj.h"

namespace nurax::ob::logic {

class BonusManager;

// A falling bonus: thrown upwards where pieces were removed, it falls under
// gravity, bounces off the side edges of the field and is caught by the
// launcher (and applied) or lost below the field. Its kind is its class.
class BonusFall : public Obj {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusFall";

  // Version byte 0, the Obj body, the velocity, the type and the name.
  // Loading leaves the bonus without a manager until relink.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // Moves by the velocity, falls and spins.
  void on_update(float dt) override;
  // Binds the manager of the Game the bonus belongs to.
  void relink() override;
  // Caught: reports the catch (CatchBonus with the name, then MedalsStats
  // 2). Every kind does this first and then its own action.
  virtual void apply();

  // Reverses the horizontal flight with 80 percent of its speed when it
  // heads out over the left edge (side 0) or the right edge (side 1).
  void bounce(std::int32_t side);
  // How far below the field the bonus is still not lost.
  float fall_margin() const;

  BonusManager* manager() const { return manager_; }
  math::Point2<float> velocity() const { return velocity_; }
  void set_velocity(math::Point2<float> velocity) { velocity_ = velocity; }
  std::int32_t type() const { return type_; }
  const std::string& name() const { return name_; }

 protected:
  // The factory form: at (0, 0) on layer -1, type -1, no name.
  BonusFall();
  // Thrown upwards within 45 degrees of straight up; each bonus released
  // earlier in the same step makes this one faster.
  BonusFall(BonusManager& manager, math::Point2<float> position, std::int32_t type, std::string name);

  Game& owner() const;

 private:
  BonusManager* manager_ = nullptr;
  math::Point2<float> velocity_;
  std::int32_t type_ = -1;
  std::string name_;
};

}  // namespace nurax::ob::logic
