// The game's screen system as the game application sees it: the screen
// stack with the session, the controller's start, the window's activity and
// the screens the close request looks for. The game's screen system
// implements it; tests may give the application another.
#pragma once

#include <functional>
#include <memory>

#include "lark/app/screen_system.h"

namespace Lark {
class WidgetManager;
}

namespace nurax::ob {
class GameApp;
}

namespace nurax::ob::core {
class Profiles;
class Session;
class SingleSession;
}  // namespace nurax::ob::core

namespace nurax::ob::gui {

class AppScreens : public lark::ScreenSystem {
 public:
  using lark::ScreenSystem::ScreenSystem;

  // The session controller has been started (on the first step).
  virtual bool is_started() const = 0;
  // True between the application's LostFocus and the next GotFocus.
  virtual void set_inactive(bool inactive) = 0;
  virtual bool is_active() const = 0;
  // The session whose records "saves\stats.dat" holds; null when none.
  virtual core::Session* session() const = 0;
  // A close request closes the window at once over the loading screen, and
  // opens nothing over the close confirmation.
  virtual bool is_loading_screen(const screens::Screen& screen) const = 0;
  virtual bool is_close_confirmation(const screens::Screen& screen) const = 0;
  // A new close confirmation that calls `confirmed` once accepted; not shown.
  virtual std::shared_ptr<screens::Screen> make_close_confirmation(std::function<void()> confirmed) = 0;
};

// Makes the game's screen system over the widget manager with the profile
// store and the application.
using AppScreensFactory =
    std::function<std::unique_ptr<AppScreens>(Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& app)>;

}  // namespace nurax::ob::gui
