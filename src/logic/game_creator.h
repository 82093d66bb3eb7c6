#pragma once

namespace nurax::ob::logic {

class GameSetup;

// The view's builder of a Game: fills it through the setup handle only
// (callbacks, rules, colours, way settings, mission, ways, contour) and
// starts it, or restores it from a saved game.
class GameCreator {
 public:
  virtual ~GameCreator() = default;
  virtual void create(GameSetup& setup) = 0;
};

}  // namespace nurax::ob::logic
