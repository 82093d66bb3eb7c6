// The effects and floating texts the game-action handlers add to the render
// list (the star-effect spawners and the points texts), behind an interface
// tests replace. The application's set is the game view's own.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point2.h"

namespace nurax::ob::logic {
class GameActionPoints;
class Way;
}  // namespace nurax::ob::logic

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;

class ActionEffects {
 public:
  using Renderer = std::shared_ptr<BasicRenderer>;

  virtual ~ActionEffects() = default;

  // Each spawner returns null when it makes nothing.
  virtual Renderer consuming(GameDesktop* desktop, math::Point2<float> position, std::int32_t colour) = 0;
  virtual Renderer catch_bonus(GameDesktop* desktop, math::Point2<float> position) = 0;
  virtual Renderer roll_in(GameDesktop* desktop, math::Point2<float> position) = 0;
  virtual Renderer lightning(GameDesktop* desktop, math::Point2<float> position, bool intensive) = 0;
  virtual Renderer intensify(GameDesktop* desktop, math::Point2<float> position) = 0;
  virtual Renderer explosion(GameDesktop* desktop, math::Point2<float> position, bool intensive) = 0;
  virtual Renderer level_complete(GameDesktop* desktop, std::int32_t layer, math::Point2<float> position,
                                  bool final) = 0;
  virtual Renderer level_complete_points_text(GameDesktop* desktop, math::Point2<float> position,
                                              std::int32_t points) = 0;
  virtual Renderer head_and_tail(GameDesktop* desktop, math::Point2<float> position) = 0;
  virtual Renderer back_home_text(GameDesktop* desktop, const logic::Way& way) = 0;
  // The points texts of a Points action with their records and medals.
  virtual void show_points(GameDesktop& desktop, const logic::GameActionPoints& points) = 0;
};

// The application's effects.
ActionEffects& application_action_effects();

}  // namespace nurax::ob::gui
