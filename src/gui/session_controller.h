// The session controllers: owners of the game's session and makers of the
// screens, one kept screen per kind; the single-player controller runs the
// start-up chain (logo, loading, main menu).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace nurax::screens {
class Screen;
}

namespace nurax::ob::core {
class Profiles;
class Session;
}  // namespace nurax::ob::core

namespace nurax::ob::gui {

class ScreenSystem;
class GameScreen;
class LoadingScreen;
class MainMenuScreen;
class NewPlayerScreen;
class SelectPlayerScreen;
class OptionsScreen;
class ConfirmRemovePlayerScreen;
class GameBreakScreen;
class GamePauseScreen;
class StatsScreen;
class MissionFailedScreen;
class LoseLifeScreen;
class HelpScreen;
class BestResultsScreen;
class CampaignScreen;
class ContinueSavedGameScreen;
class ConfirmRemoveResultsScreen;
class ConfirmCloseGameScreen;
class CreditsScreen;
class SelectGameModeScreen;
class TrophyScreen;

class SessionControllerBase {
 public:
  SessionControllerBase(ScreenSystem* system, core::Profiles* profiles);
  // The kept screens go in reverse slot order.
  virtual ~SessionControllerBase();
  SessionControllerBase(const SessionControllerBase&) = delete;
  SessionControllerBase& operator=(const SessionControllerBase&) = delete;

  // Called once, on the screen system's first step.
  virtual void start() {}
  // Every pass of the screen system's step, with the frame time.
  virtual void on_step(std::int64_t /*frame_time_ms*/) {}

  core::Session* session() const;
  void set_session(core::Session* session);
  ScreenSystem* screen_system() const;
  core::Profiles* profiles() const;

  // Each getter makes a new screen, keeps it in its slot (letting the one
  // kept before go) and returns it.
  std::shared_ptr<GameScreen> game_screen();
  std::shared_ptr<LoadingScreen> loading_screen(const std::string& skin_key, int flag);
  std::shared_ptr<MainMenuScreen> main_menu_screen();
  std::shared_ptr<NewPlayerScreen> new_player_screen(bool cancellable);
  std::shared_ptr<SelectPlayerScreen> select_player_screen();
  std::shared_ptr<OptionsScreen> options_screen();
  std::shared_ptr<ConfirmRemovePlayerScreen> confirm_remove_player_screen(const std::string& player_name);
  std::shared_ptr<GameBreakScreen> game_break_screen();
  std::shared_ptr<GamePauseScreen> game_pause_screen();
  std::shared_ptr<StatsScreen> stats_screen();
  std::shared_ptr<MissionFailedScreen> mission_failed_screen();
  std::shared_ptr<LoseLifeScreen> lose_life_screen();
  std::shared_ptr<HelpScreen> help_screen();
  std::shared_ptr<BestResultsScreen> best_results_screen();
  std::shared_ptr<CampaignScreen> campaign_screen(bool launch_on_focus, bool continuing);
  std::shared_ptr<ContinueSavedGameScreen> continue_saved_game_screen();
  std::shared_ptr<ConfirmRemoveResultsScreen> confirm_remove_results_screen();
  std::shared_ptr<ConfirmCloseGameScreen> confirm_close_game_screen();
  std::shared_ptr<CreditsScreen> credits_screen();
  std::shared_ptr<SelectGameModeScreen> select_game_mode_screen();
  std::shared_ptr<TrophyScreen> trophy_screen();

  // The screen system lets the kept game screen go before anything else.
  void release_game_screen();

 private:
  static constexpr std::size_t slot_count = 21;
  template <std::size_t slot, typename T>
  std::shared_ptr<T> keep(std::shared_ptr<T> screen);

  ScreenSystem* system_;
  core::Profiles* profiles_;
  core::Session* session_ = nullptr;
  std::array<std::shared_ptr<screens::Screen>, slot_count> slots_;
};

// The controller of the one-player game.
class SingleSessionController : public SessionControllerBase {
 public:
  SingleSessionController(ScreenSystem* system, core::Profiles& profiles);
  // The session goes first, then the kept screens.
  ~SingleSessionController() override;

  // Puts the logo up over the loading screen.
  void start() override;
  // The start-up chain's two steps.
  void show_loading_screen();
  void show_main_menu();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The current controller of the running game's screen system; empty when
// there is no game application or no screen system yet.
std::shared_ptr<SessionControllerBase> session_controller();

}  // namespace nurax::ob::gui
