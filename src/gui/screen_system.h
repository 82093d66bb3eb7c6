// nurax::ob::gui::ScreenSystem, the game's screen system: the adapter's
// screen stack plus the registry of session controllers, the current one
// started once on the first step, and the window's activity.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/point2.h"
#include "gui/app_screens.h"

namespace nurax::ob::gui {

class SessionControllerBase;

class ScreenSystem : public AppScreens {
 public:
  // Installs the single-player controller from the registry with its start
  // pending. The application may be null (then the frame time is 0).
  ScreenSystem(Lark::WidgetManager* widgets, int adapter_flag, core::Profiles& profiles, GameApp* app);
  // The controller's game screen first, then the controller, then the
  // adapter's part.
  ~ScreenSystem() override;

  const std::shared_ptr<SessionControllerBase>& session_controller() const;
  GameApp* application() const;
  // The application's last step length in milliseconds.
  std::int64_t frame_time() const;
  // The mouse in the application window's client coordinates.
  math::Point2<int> cursor_position() const;

  bool is_started() const override;
  void set_inactive(bool inactive) override;
  bool is_active() const override;
  core::Session* session() const override;
  bool is_loading_screen(const screens::Screen& screen) const override;
  bool is_close_confirmation(const screens::Screen& screen) const override;
  std::shared_ptr<screens::Screen> make_close_confirmation(std::function<void()> confirmed) override;

 protected:
  // The adapter's step, then the pending start, then the controller's step.
  void on_calculated() override;
  // The kept game screen goes too: a level it still runs is saved while
  // the application's profile store exists (it is reset before the store
  // goes).
  void on_reset() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The game's screen system over the application's widget manager.
std::unique_ptr<AppScreens> make_screen_system(Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& app);

}  // namespace nurax::ob::gui
