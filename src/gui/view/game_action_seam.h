// The game-action handlers (game_action_handler.h) and the object renderer
// factory, as the game desktop calls them from inside the Game's step.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace nurax::ob::logic {
class GameAction;
class Obj;
}  // namespace nurax::ob::logic

namespace nurax::ob::gui {

class GameDesktop;

void handle_game_action(GameDesktop& desktop, const boost::shared_ptr<logic::GameAction>& action);
// A renderer for an object that entered the scene.
void make_object_renderer(GameDesktop& desktop, const boost::weak_ptr<logic::Obj>& object);
// Replaces the renderers of an object that changed its kind or look.
void renew_object_renderers(GameDesktop& desktop, logic::Obj* object);

}  // namespace nurax::ob::gui
