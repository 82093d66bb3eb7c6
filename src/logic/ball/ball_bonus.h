// The special pieces the launcher can hold (bomb, lightning, aiming hit), with
// the helpers that make them, intensify them and explode a landed bomb.
#pragma once

#include <boost/shared_ptr.hpp>

#include "logic/ball/ball.h"

namespace nurax::ob::logic {

// A special piece the launcher holds in place of a coloured one: colour 0,
// a special kind, and once intensive a larger reach for good.
class BallBonus : public Ball {
 public:
  // The draw layer of pieces held by the launcher.
  static constexpr std::int32_t held_layer = 3000;

  // Version byte 0, the Ball body, then the intensive flag.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // Strengthens the piece's reach; false when it is intensive already.
  virtual bool intensify() = 0;

  bool intensive() const { return intensive_; }

 protected:
  // The factory form: kind and colour -1, layer -1.
  BallBonus();
  BallBonus(std::int32_t layer, std::int32_t kind);

 private:
  friend bool make_intensive(BallBonus& piece);

  bool intensive_ = false;
};

// Blows up every piece within its radius where it lands.
class BallBomb : public BallBonus {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BallBomb";

  BallBomb();
  explicit BallBomb(std::int32_t layer);

  // Version byte 0, the BallBonus body, then the radius.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  bool intensify() override;

  // Posts Explosion and removes every piece in the circle, the shot that
  // carries the bomb included.
  void explode();

  float radius() const { return radius_; }

 private:
  float radius_ = 0.0f;
};

// Strikes a strip of the field above the launcher; the launcher fires it.
class BallLightning : public BallBonus {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BallLightning";

  BallLightning();
  explicit BallLightning(std::int32_t layer);

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  bool intensify() override;

  float width() const { return width_; }

 private:
  float width_ = 0.0f;
};

// Clears a circle where the player points; the launcher fires it.
class BallAimingHit : public BallBonus {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BallAimingHit";

  BallAimingHit();
  explicit BallAimingHit(std::int32_t layer);

  bool intensify() override;
  // Follows the intensive flag.
  float radius() const;
};

// A new special piece of a kind (bomb, lightning or aiming hit) at the
// launcher's layer; null for any other kind.
boost::shared_ptr<BallBonus> make_special_ball(std::int32_t kind);

// Intensifies the piece; on success marks it intensive, tells the view of
// its new look and posts Intensify at its place. What intensify answered.
bool make_intensive(BallBonus& piece);

// A shot's carried piece at its landing: a bomb explodes (and the caller
// does nothing more with it). False for every other piece.
bool explode_if_bomb(boost::shared_ptr<Ball> piece);

}  // namespace nurax::ob::logic
