/*
 * Makes and keeps the game's screens and walks start-up from the logo through loading to the main
 * menu. Each getter builds a screen and hands it to keep, which stores one shared reference in a
 * numbered slot and returns another to the caller. The single-player controller adds ownership of
 * the session and lends the base a plain pointer to it. Its start-up steps are chained by
 * callbacks that capture a bare this, so the controller has to be alive whenever one of them runs.
 */
#include "gui/session_controller.h"

#include <utility>

#include "core/session.h"
#include "gui/game_app.h"
#include "gui/screen_system.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/confirm_remove_player_screen.h"
#include "gui/screens/confirm_remove_results_screen.h"
#include "gui/screens/continue_saved_game_screen.h"
#include "gui/screens/credits_screen.h"
#include "gui/screens/game_break_screen.h"
#include "gui/screens/game_pause_screen.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/loading_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mission_failed_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/screens/select_player_screen.h"
#include "gui/screens/stats_screen.h"
#include "gui/screens/trophy_screen.h"
#include "lark/gui/app_access.h"
#include "lark/gui/screens/screen.h"

namespace nurax::ob::gui {

SessionControllerBase::SessionControllerBase(ScreenSystem* system, core::Profiles* profiles)
    : system_(system), profiles_(profiles) {}

SessionControllerBase::~SessionControllerBase() {
  // Slot 20 goes first and slot 0, the game screen, last. A derived destructor has already
  // finished here, so session() returns whatever it left behind, which is null for the
  // single-player controller.
  for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) slot->reset();
}

core::Session* SessionControllerBase::session() const { return session_; }

// The base only borrows the pointer: whoever sets it has to clear or replace it before the session
// is destroyed.
void SessionControllerBase::set_session(core::Session* session) { session_ = session; }

ScreenSystem* SessionControllerBase::screen_system() const { return system_; }

core::Profiles* SessionControllerBase::profiles() const { return profiles_; }

// The slot is a template argument so that a number past the table stops the build instead of
// writing outside the array. Each number must belong to one getter alone, or two kinds of screen
// would push each other out.
template <std::size_t slot, typename T>
std::shared_ptr<T> SessionControllerBase::keep(std::shared_ptr<T> screen) {
  static_assert(slot < slot_count);
  // The new screen is already built when the old one loses this reference, so both exist for a
  // moment. The old one lives on if someone else still holds it.
  slots_[slot] = screen;
  return screen;
}

// release_game_screen names slot 0 as well; the two numbers have to change together.
std::shared_ptr<GameScreen> SessionControllerBase::game_screen() { return keep<0>(GameScreen::create(system_)); }
std::shared_ptr<LoadingScreen> SessionControllerBase::loading_screen(const std::string& skin_key, int flag) {
  return keep<1>(LoadingScreen::create(system_, skin_key, flag));
}
std::shared_ptr<MainMenuScreen> SessionControllerBase::main_menu_screen() {
  return keep<2>(MainMenuScreen::create(system_));
}
std::shared_ptr<NewPlayerScreen> SessionControllerBase::new_player_screen(bool cancellable) {
  return keep<3>(NewPlayerScreen::create(system_, cancellable));
}
std::shared_ptr<SelectPlayerScreen> SessionControllerBase::select_player_screen() {
  return keep<4>(SelectPlayerScreen::create(system_));
}
std::shared_ptr<OptionsScreen> SessionControllerBase::options_screen() {
  return keep<5>(OptionsScreen::create(system_));
}
std::shared_ptr<ConfirmRemovePlayerScreen> SessionControllerBase::confirm_remove_player_screen(
    const std::string& player_name) {
  return keep<6>(ConfirmRemovePlayerScreen::create(system_, player_name));
}
std::shared_ptr<GameBreakScreen> SessionControllerBase::game_break_screen() {
  return keep<7>(GameBreakScreen::create(system_));
}
std::shared_ptr<GamePauseScreen> SessionControllerBase::game_pause_screen() {
  return keep<8>(GamePauseScreen::create(system_));
}
std::shared_ptr<StatsScreen> SessionControllerBase::stats_screen() { return keep<9>(StatsScreen::create(system_)); }
std::shared_ptr<MissionFailedScreen> SessionControllerBase::mission_failed_screen() {
  return keep<10>(MissionFailedScreen::create(system_));
}
std::shared_ptr<LoseLifeScreen> SessionControllerBase::lose_life_screen() {
  return keep<11>(LoseLifeScreen::create(system_));
}
std::shared_ptr<HelpScreen> SessionControllerBase::help_screen() { return keep<12>(HelpScreen::create(system_)); }
std::shared_ptr<BestResultsScreen> SessionControllerBase::best_results_screen() {
  return keep<13>(BestResultsScreen::create(system_));
}
std::shared_ptr<CampaignScreen> SessionControllerBase::campaign_screen(bool launch_on_focus, bool continuing) {
  // Two bools in a row: swapped arguments would still compile, so the order has to be kept by
  // hand.
  return keep<14>(CampaignScreen::create(system_, launch_on_focus, continuing));
}
std::shared_ptr<ContinueSavedGameScreen> SessionControllerBase::continue_saved_game_screen() {
  return keep<15>(ContinueSavedGameScreen::create(system_));
}
std::shared_ptr<ConfirmRemoveResultsScreen> SessionControllerBase::confirm_remove_results_screen() {
  return keep<16>(ConfirmRemoveResultsScreen::create(system_));
}
std::shared_ptr<ConfirmCloseGameScreen> SessionControllerBase::confirm_close_game_screen() {
  return keep<17>(ConfirmCloseGameScreen::create(system_));
}
std::shared_ptr<CreditsScreen> SessionControllerBase::credits_screen() {
  return keep<18>(CreditsScreen::create(system_));
}
std::shared_ptr<SelectGameModeScreen> SessionControllerBase::select_game_mode_screen() {
  return keep<19>(SelectGameModeScreen::create(system_));
}
// Slot 20 is the last of the 21, so another kind of screen needs slot_count raised in the header
// first.
std::shared_ptr<TrophyScreen> SessionControllerBase::trophy_screen() { return keep<20>(TrophyScreen::create(system_)); }

void SessionControllerBase::release_game_screen() { slots_[0].reset(); }

struct SingleSessionController::Impl {
  explicit Impl(core::Profiles& profiles) : session(profiles, GameApp::session_folders()) {}
  core::SingleSession session;
};

SingleSessionController::SingleSessionController(ScreenSystem* system, core::Profiles& profiles)
    : SessionControllerBase(system, &profiles), impl_(std::make_unique<Impl>(profiles)) {
  // The base is constructed before impl_, so session() returns null until this line.
  set_session(&impl_->session);
}

SingleSessionController::~SingleSessionController() {
  // A run that ends before the main menu leaves the logo kept: it must not
  // outlive the application it was shown in.
  release_logo_screen();
  // Cleared before the session dies, because the base destructor still has to run and let the kept
  // screens go.
  set_session(nullptr);
  impl_.reset();
}

void SingleSessionController::start() {
  show_logo_screen(screen_system(), [this] { show_loading_screen(); });
}

void SingleSessionController::show_loading_screen() {
  const std::shared_ptr<LoadingScreen> loading = loading_screen("menu/loading", 1);
  // Set before the screen is shown, so the step to the main menu is in place from the start.
  // Capturing the controller by shared pointer would form a cycle, since the controller's slot 1
  // keeps this screen.
  loading->set_callback([this] { show_main_menu(); });
  screen_system()->show(loading);
}

void SingleSessionController::show_main_menu() {
  release_logo_screen();
  screen_system()->show(main_menu_screen());
}

std::shared_ptr<SessionControllerBase> session_controller() {
  // A dynamic_cast of a null pointer gives null, so a missing application and one of another type
  // take the same path. The same holds for the screen system on the next line.
  auto* app = dynamic_cast<GameApp*>(lark::app_base());
  auto* system = app != nullptr ? dynamic_cast<ScreenSystem*>(app->screens()) : nullptr;
  return system != nullptr ? system->session_controller() : nullptr;
}

}  // namespace nurax::ob::gui
