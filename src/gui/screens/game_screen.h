// nurax::ob::gui::GameScreen, the game screen: one sub-level in play. It
// runs the game desktop, pauses it while covered or while the window is
// inactive, and turns the desktop's reports into the in-game dialogs.
#pragma once

#include <memory>

#include "gui/screen_bases.h"

namespace nurax::ob::gui {

class GameDesktop;

class GameScreen : public BasicScreen {
 public:
  static constexpr const char* skin_key = "menu/game";

  static std::shared_ptr<GameScreen> create(ScreenSystem* system);
  // The system's session controller gives the session and the dialogs and
  // must outlive the screen.
  explicit GameScreen(ScreenSystem* system);
  // Autosaves a sub-level that is still running.
  ~GameScreen() override;

  // Starts the desktop on the first frame; later frames pause or resume it
  // and advance it.
  void calculate() override;

  GameDesktop& desktop() const;
  // False until the first frame, and again after a restart is asked for.
  bool started() const;

 private:
  class Impl_;
  // Shared so that the dialogs' callbacks can tell whether the screen is gone.
  std::shared_ptr<Impl_> impl_;
};

}  // namespace nurax::ob::gui
