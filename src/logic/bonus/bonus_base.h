// The base class of the lasting bonus effects and the manager slots they occupy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/stream/io_object.h"

namespace nurax::ob::logic {

class Game;

// A lasting bonus effect in one of the bonus manager's slots. It is not in
// the scene; the manager steps it and drops it when it has finished.
class BonusBase : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusBase";

  // The slots, which are also the effect kinds; a factory-made effect has
  // the kind `unset` until it is loaded.
  enum Kind : std::int32_t { slowing = 0, go_back = 1, stop = 2, pull_in = 3, intensifier = 4, unset = 6 };
  static constexpr std::size_t slot_count = 6;

  BonusBase(Game* game, std::int32_t kind) : game_(game), kind_(kind) {}

  // Version byte 0, then the kind. Loading leaves the effect unbound.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // One step; true when the effect has finished.
  virtual bool update(float dt) = 0;
  // A second bonus of the same kind was caught; true when it was absorbed.
  virtual bool extend() = 0;

  std::int32_t kind() const { return kind_; }
  Game* game() const { return game_; }
  void set_game(Game* game) { game_ = game; }

 private:
  Game* game_;
  std::int32_t kind_;
};

}  // namespace nurax::ob::logic
