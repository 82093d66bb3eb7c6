/*
 * Hands each action to a handler built for that single call from the desktop and the application's
 * shared sound and effect outputs; a null action is dropped.
 */
#include "gui/view/game_action_seam.h"

#include "gui/view/action_effects_seam.h"
#include "gui/view/desktop_sounds.h"
#include "gui/view/game_action_handler.h"
#include "logic/game/game_action.h"

namespace nurax::ob::gui {

// The renderer factory lives in object_renderer_factory.cpp.
void handle_game_action(GameDesktop& desktop, const boost::shared_ptr<logic::GameAction>& action) {
  if (!action) return;
  GameActionHandler(desktop, application_sound_output(), application_action_effects()).handle(*action);
}

}  // namespace nurax::ob::gui
