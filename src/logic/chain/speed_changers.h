// The speed rules that set each chain's max_speed and acceleration every step,
// the first accepting rule deciding.
#pragma once

#include <memory>
#include <vector>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

class Game;
class Sequence;

// One rule for a chain's max_speed and acceleration (never its speed).
class SpeedChanger {
 public:
  explicit SpeedChanger(Game& game) : game_(&game) {}
  virtual ~SpeedChanger() = default;
  virtual bool accepts(const Sequence& chain) const = 0;
  virtual void apply(Sequence& chain) = 0;

 protected:
  Game& game() const { return *game_; }

 private:
  Game* game_;
};

// The rules in priority order; the first that accepts a chain decides.
class SpeedChangers {
 public:
  explicit SpeedChangers(Game& game);

  // Sets the chain's limits for this step; chains off the Game's ways keep
  // theirs.
  void apply(Sequence& chain) const;

  // The rules hold no state: only a version byte is stored.
  void save(io::OStream& out) const;
  void load(io::IStream& in, Game& game);

 private:
  void build(Game& game);

  Game* game_;
  std::vector<std::shared_ptr<SpeedChanger>> changers_;
};

// No tail region, a chain behind on the same way, and matching colours
// facing each other across the gap: the chain is pulled back to it.
bool same_color_connection_holds(const Game& game, const Sequence& chain);

}  // namespace nurax::ob::logic
