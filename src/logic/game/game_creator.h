// The interface through which the view builds a Game or restores a saved one.
#pragma once

namespace nurax::ob::logic {

class GameSetup;

// The view's builder of a Game. It resets the Game, then fills it through
// the setup handle in this order: the callbacks (object added, changed,
// removed, game action, cursor position); rules, colours, way settings (the
// last way first), contour speed. A saved sub-level is loaded at this point
// (Game::load); when that fails the Game is reset and built afresh. Then:
// mission, launcher track, bonus probabilities, the ways in file order, the
// contour, the carried GameStats, and Game::start. Callers rely on the Game
// being started or restored when create returns.
class GameCreator {
 public:
  virtual ~GameCreator() = default;
  virtual void create(GameSetup& setup) = 0;
};

}  // namespace nurax::ob::logic
