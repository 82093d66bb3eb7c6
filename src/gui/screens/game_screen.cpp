/*
 * Runs a game on the desktop and links it to the dialogs around it. Each step goes from
 * GameScreen::calculate to the inner part, which starts the desktop first and afterwards pauses,
 * resumes and updates it. Desktop events open a dialog, and the dialog's result comes back to a
 * handler that closes it and decides what follows. Closes and shows are queued on the screen
 * system, so their order in a handler decides which screens go. The started_ flag and
 * finished_stage_ carry state from one handler or step to a later one.
 */
#include "gui/screens/game_screen.h"

#include <stdexcept>

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/session.h"
#include "core/stage.h"
#include "core/sub_level_descriptor.h"
#include "foundation/exception.h"
#include "framework/app/play_not_kept.h"
#include "gui/screen_system.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/game_break_screen.h"
#include "gui/screens/game_pause_screen.h"
#include "gui/screens/mission_failed_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/stats_screen.h"
#include "gui/session_controller.h"
#include "gui/settings.h"
#include "gui/view/game_desktop.h"

namespace nurax::ob::gui {

namespace {

// Called while the inner part's members are being initialised, so a missing system or controller
// makes the constructor throw before a desktop exists.
SessionControllerBase& controller_of(ScreenSystem* system) {
  if (system == nullptr || !system->session_controller()) {
    NURAX_THROW(std::logic_error, "The game screen has no session controller");
  }
  return *system->session_controller();
}

core::Session& session_of(SessionControllerBase& controller) {
  core::Session* session = controller.session();
  if (session == nullptr) NURAX_THROW(std::logic_error, "The game screen has no session");
  return *session;
}

// Looked up at each use instead of being kept, so the handlers work on whichever player is current
// at that moment.
core::CampaignPlayer& campaign_player(core::Session& session) {
  const auto profile = session.current_profile();
  if (!profile) NURAX_THROW(std::runtime_error, "No current player for the game screen");
  return *profile->property<core::CampaignPlayer>();
}

}  // namespace

// Has to be owned by a shared_ptr, because the callbacks take their weak reference from
// weak_from_this.
class GameScreen::Impl_ : public std::enable_shared_from_this<GameScreen::Impl_> {
 public:
  // Members are initialised in the order of their declaration, so controller_ must stay declared
  // ahead of session_ and desktop_, which are built from it.
  Impl_(GameScreen& screen, ScreenSystem* system)
      : screen_(screen),
        system_(system),
        controller_(controller_of(system)),
        session_(session_of(controller_)),
        desktop_(&screen.control(), system, &controller_) {
    desktop_.set_position({0, 0});
    desktop_.set_dimensions(screen.dimensions());
  }

  // The callbacks hold the part weakly: a dialog kept by the controller may
  // outlive the screen.
  template <class Action>
  auto guarded(Action action) {
    return [weak = weak_from_this(), action](auto... arguments) {
      // The lock also keeps the part alive until the action returns, even if the screen lets go of
      // it meanwhile.
      if (const auto self = weak.lock()) action(*self, arguments...);
    };
  }

  // Must run after make_shared has returned: inside the constructor weak_from_this is still empty,
  // and callbacks bound there would never do anything.
  void bind_callbacks() {
    desktop_.set_on_menu(guarded([](Impl_& self) { self.open_break_screen(); }));
    desktop_.set_on_pause(guarded([](Impl_& self) { self.open_pause_screen(); }));
    desktop_.set_on_level_complete(guarded([](Impl_& self) { self.open_stats_screen(); }));
    desktop_.set_on_mission_failed(guarded([](Impl_& self) { self.open_mission_failed_screen(); }));
  }

  void calculate() {
    // The starting step does nothing else; pausing and updating begin with the next one. A restart
    // comes through here again by clearing started_.
    if (!started_) {
      desktop_.start();
      started_ = true;
      Lark::TellWhenPlayIsNotKept();
      return;
    }
    const bool auto_testing = settings::debug_auto_testing.value();
    const bool active = system_->is_active();
    if (active != last_active_) {
      // Stored even when no pause is opened. If the window loses focus while a dialog is on top,
      // that change is used up and no pause dialog follows when the dialog closes.
      last_active_ = active;
      if (!active && screen_.is_top() && !auto_testing) open_pause_screen();
    }
    // The desktop follows the screen's place on the stack: held while something lies over it,
    // except in auto testing, and resumed once the screen is on top, whoever paused it.
    if (!screen_.is_top() && !desktop_.is_paused() && !auto_testing) desktop_.pause();
    if (screen_.is_top() && desktop_.is_paused()) desktop_.resume();
    desktop_.update();
  }

  void open_break_screen() {
    // Also a break menu still waiting in the queue: two Escapes within one
    // step open one menu.
    const auto after = system_->stack_after_commands();
    if (!after.empty() && dynamic_cast<GameBreakScreen*>(after.back().get()) != nullptr) return;
    desktop_.pause();
    const auto dialog = controller_.game_break_screen();
    dialog->set_callback(guarded([](Impl_& self, GameBreakScreen::ButtonId id) { self.on_break_result(id); }));
    system_->show_modal(dialog);
  }

  void on_break_result(GameBreakScreen::ButtonId id) {
    // The menu only reports its button, so it is closed here for every result. Being queued first,
    // this close removes the menu and not the options shown below.
    system_->close_top();
    switch (id) {
      case GameBreakScreen::ButtonId::exit_game:
        // Saving goes ahead of stop, while the game still counts as running.
        desktop_.save_if_running();
        desktop_.stop();
        // The game screen, then the campaign map beneath it.
        system_->close_top();
        system_->close_top();
        break;
      case GameBreakScreen::ButtonId::continue_game:
        desktop_.resume();
        break;
      // There is no resume in this case: the game stays paused beneath the options until
      // on_options_closed.
      case GameBreakScreen::ButtonId::options: {
        const auto options = controller_.options_screen();
        options->set_callback(guarded([](Impl_& self, OptionsScreen::ButtonId) { self.on_options_closed(); }));
        system_->show_modal(options);
        break;
      }
    }
  }

  void on_options_closed() {
    system_->close_top();
    desktop_.resume();
  }

  void open_pause_screen() {
    // An already paused game has its dialog or is about to get one, so no second pause is opened
    // over it.
    if (desktop_.is_paused()) return;
    desktop_.pause();
    const auto dialog = controller_.game_pause_screen();
    // The pause screen closes itself.
    dialog->set_callback(guarded([](Impl_& self) { self.desktop_.resume(); }));
    system_->show_modal(dialog);
  }

  void open_stats_screen() {
    desktop_.pause();
    core::Session& session = session_;
    const auto profile = session.current_profile();
    core::CampaignPlayer& player = campaign_player(session);
    // Kept in a member because on_stats_closed needs it after the desktop has been stopped.
    finished_stage_ = desktop_.stage();
    core::Records& records = player.stage_records();
    // Name and stage are filled in before the merges, so that the four tables receive them with
    // the results.
    records.set_player_name(profile->name());
    records.set_stage(finished_stage_);
    // Display numbers count from 1 and these lookups from 0, so stage 3-5 reads level 2 and
    // sub-level 4.
    const std::string& id = session.level(static_cast<unsigned>(finished_stage_.level() - 1))
                                .get(static_cast<unsigned>(finished_stage_.sub_level() - 1))
                                .id();
    // The same results go to four tables: the session's and the player's, each overall and for
    // this sub-level. The dialog is filled after the merges, so the sub-level table it gets has
    // already taken in this game.
    session.records().merge(records);
    player.best_records().merge(records);
    session.sub_level_records(id).merge(records);
    player.sub_level_records(id).merge(records);

    const auto stats = controller_.stats_screen();
    stats->set_callback(guarded([](Impl_& self, StatsScreen::ButtonId) { self.on_stats_closed(); }));
    stats->set_game_stage(false, finished_stage_);
    stats->set_results(false, records, session.sub_level_records(id));
    system_->show_modal(stats);
  }

  void on_stats_closed() {
    desktop_.stop();
    // The statistics, then the game screen: back on the campaign map.
    system_->close_top();
    system_->close_top();
    // Outside campaign mode, or before the last stage, the player stays on the map. After the last
    // stage a third close removes the map too, and the best results are shown in its place.
    if (campaign_player(session_).mode() != core::campaign_mode || !is_last_stage(finished_stage_)) return;
    system_->close_top();
    system_->show(controller_.best_results_screen());
  }

  void open_mission_failed_screen() {
    desktop_.pause();
    const auto dialog = controller_.mission_failed_screen();
    dialog->set_callback(
        guarded([](Impl_& self, MissionFailedScreen::ButtonId id) { self.on_mission_failed_result(id); }));
    system_->show_modal(dialog);
  }

  void on_mission_failed_result(MissionFailedScreen::ButtonId id) {
    system_->close_top();
    // Stopped for both results: a restart builds the stage anew and quitting leaves it.
    desktop_.stop();
    switch (id) {
      case MissionFailedScreen::ButtonId::restart:
        // The game screen stays on the stack for a restart; only the dialog has been closed.
        campaign_player(session_).run().clear_no_continue();
        // The next frame builds the same stage again.
        started_ = false;
        desktop_.resume();
        break;
      case MissionFailedScreen::ButtonId::quit:
        // The game screen and then the screen beneath it, as when leaving from the break menu.
        system_->close_top();
        system_->close_top();
        break;
    }
  }

  // The last sub-level of the campaign's last level (display numbers).
  bool is_last_stage(const core::Stage& stage) const {
    const core::Levels& levels = session_.levels();
    const auto level = static_cast<unsigned>(stage.level());
    // The level is compared first, so sub-levels are counted only for the last one. With 5 levels,
    // the last having 8 sub-levels, 5-8 passes while 5-7 and 4-8 do not.
    return level == levels.count() &&
           static_cast<unsigned>(stage.sub_level()) == levels.get(level - 1).sub_level_count();
  }

  GameScreen& screen_;
  ScreenSystem* system_;
  SessionControllerBase& controller_;
  core::Session& session_;
  GameDesktop desktop_;
  bool started_ = false;
  // Starts as true, so a window that is already inactive at the first step after the start counts
  // as having just lost focus, and the pause dialog opens.
  bool last_active_ = true;
  // The display stage the statistics were opened for.
  core::Stage finished_stage_;
};

std::shared_ptr<GameScreen> GameScreen::create(ScreenSystem* system) { return std::make_shared<GameScreen>(system); }

GameScreen::GameScreen(ScreenSystem* system)
    : BasicScreen(system, skin_key), impl_(std::make_shared<Impl_>(*this, system)) {
  impl_->bind_callbacks();
}

GameScreen::~GameScreen() {
  // The save needs the desktop, so it precedes the reset. The reset then drops the part while the
  // base and its root control still exist, and callbacks left in dialogs find nothing to lock.
  impl_->desktop_.save_if_running();
  impl_.reset();
}

void GameScreen::calculate() {
  BasicScreen::calculate();
  impl_->calculate();
  // Requested on every step, paused or not, after the game has moved on.
  impl_->desktop_.invalidate();
}

GameDesktop& GameScreen::desktop() const { return impl_->desktop_; }

bool GameScreen::started() const { return impl_->started_; }

}  // namespace nurax::ob::gui
