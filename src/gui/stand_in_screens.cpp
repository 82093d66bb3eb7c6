/*
 * Provides a minimal screen system that owns the session, shows an empty loading screen on its
 * first calculated pass and makes the close confirmation. The screen tests go by dynamic type, so
 * a screen of any unrelated class answers false.
 */
#include "gui/stand_in_screens.h"

#include "core/session.h"
#include "gui/game_app.h"

namespace nurax::ob::gui {

void StandInCloseConfirmation::accept() {
  // Closing comes first, so the callback runs after the confirmation has been told to go.
  close();
  // Calling an empty std::function would throw, so a confirmation made without a callback just
  // closes.
  if (confirmed_) confirmed_();
}

StandInScreens::StandInScreens(Lark::WidgetManager* widgets, std::unique_ptr<core::SingleSession> session)
    : AppScreens(widgets), session_(std::move(session)) {}

StandInScreens::~StandInScreens() = default;

bool StandInScreens::is_loading_screen(const screens::Screen& screen) const {
  return dynamic_cast<const StandInLoadingScreen*>(&screen) != nullptr;
}

bool StandInScreens::is_close_confirmation(const screens::Screen& screen) const {
  return dynamic_cast<const StandInCloseConfirmation*>(&screen) != nullptr;
}

std::shared_ptr<screens::Screen> StandInScreens::make_close_confirmation(std::function<void()> confirmed) {
  return std::make_shared<StandInCloseConfirmation>(std::move(confirmed));
}

void StandInScreens::on_calculated() {
  AppScreens::on_calculated();
  if (started_) return;
  // Set before show, so a pass entered from within it cannot put up a second loading screen.
  started_ = true;
  show(std::make_shared<StandInLoadingScreen>());
}

std::unique_ptr<AppScreens> make_stand_in_screens(Lark::WidgetManager* widgets, core::Profiles& profiles,
                                                  GameApp& app) {
  return std::make_unique<StandInScreens>(widgets,
                                          std::make_unique<core::SingleSession>(profiles, app.session_folders()));
}

}  // namespace nurax::ob::gui
