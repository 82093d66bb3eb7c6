/*
 * Runs the main menu: it sees to it that a player profile is set, greets the player and opens the
 * other screens. Each focus first goes through check_profile(), which sets the last profile or
 * puts up a dialog. Play leads from on_play(), by way of the mode dialog when the single mode is
 * open, to play_in_mode(), which either offers to continue or goes straight to show_campaign().
 * Session and player are not cached: session() and player() look them up at each call, and
 * handlers return quietly when one they need is missing.
 */
#include "gui/screens/main_menu_screen.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "config/xml_value_map.h"
#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/records.h"
#include "core/session.h"
#include "core/stage.h"
#include "core/sub_level_descriptor.h"
#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "foundation/stream/str_map.h"
#include "foundation/text.h"
#include "gui/screen_system.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/select_player_screen.h"
#include "gui/screens/trophy_screen.h"
#include "gui/session_controller.h"
#include "gui/settings.h"
#include "gui/skin_bridges.h"
#include "gui/view/autosave.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/static_string.h"
#include "platform/window/shell.h"

namespace nurax::ob::gui {
namespace {

std::string menu_path(const char* part) { return std::string(MainMenuScreen::skin_key) + part; }

std::unique_ptr<lark::ImagePushButton> make_button(lark::Control& root, const char* part) {
  return std::make_unique<lark::ImagePushButton>(&root, menu_path(part), lark::lang_property_manager_id);
}

// Every sub-level id of the campaign, level by level.
template <typename Visit>
void for_each_sub_level(const core::Session& session, Visit&& visit) {
  // The visitor gets both indices counted from 0 and the id. Two levels with 2 and 3 sub-levels
  // give (0,0), (0,1), (1,0), (1,1), (1,2).
  const core::Levels& levels = session.levels();
  for (unsigned i = 0; i < levels.count(); ++i) {
    const core::LevelDescriptor& level = levels.get(i);
    for (unsigned j = 0; j < level.sub_level_count(); ++j) visit(i, j, level.get(j).id());
  }
}

// The stage reached to show to the player: both numbers counted from 1.
core::Stage shown_stage(const core::Stage& stage) { return {stage.level() + 1, stage.sub_level() + 1}; }

}  // namespace

std::shared_ptr<MainMenuScreen> MainMenuScreen::create(ScreenSystem* system) {
  return std::make_shared<MainMenuScreen>(system);
}

MainMenuScreen::MainMenuScreen(ScreenSystem* system)
    : BasicScreen(system, skin_key),
      play_(make_button(control(), "/play")),
      options_(make_button(control(), "/options")),
      results_(make_button(control(), "/results")),
      exit_(make_button(control(), "/exit")),
      help_(make_button(control(), "/help")),
      logoff_(make_button(control(), "/logoff")),
      trophy_room_(make_button(control(), "/trophy_room")),
      publisher_(make_button(control(), "/publisher_button")),
      publisher_text_(std::make_unique<lark::StaticString>(&control(), menu_path("/publisher_text"))) {
  play_->set_on_click([this] { on_play(); });
  publisher_->set_on_click([this] { on_publisher_button(); });
  options_->set_on_click([this] { on_options(); });
  results_->set_on_click([this] { on_results(); });
  exit_->set_on_click([this] { on_exit(); });
  help_->set_on_click([this] { on_help(); });
  logoff_->set_on_click([this] { on_logoff(); });
  trophy_room_->set_on_click([this] { on_trophy_room(); });

  if (lark::Skin* skin = lark::skin()) {
    // Only the look of the greeting is set here; its text and position depend on the player's name
    // and follow in on_focus().
    welcome_.set_font(skin->font_at(menu_path("/welcome/font")));
    welcome_.set_color(skin->color(menu_path("/welcome")));
    welcome_.set_angle(0.0f);
    publisher_text_->set_font(skin->font_at(menu_path("/welcome/font")));
    publisher_text_->set_color(skin->color(menu_path("/publisher_text")));
    publisher_text_->set_text(skin->text(menu_path("/@publisher_text")));
    // The size is measured from the text, so it must come after the font and the text are set.
    publisher_text_->set_dimensions(publisher_text_->text_dimensions());
  }
  // The defaults go into the session's tables, not the player's, so no profile has to be set yet.
  if (system != nullptr && system->session_controller()) {
    if (core::Session* current = system->session_controller()->session()) merge_default_records(*current);
  }
}

MainMenuScreen::~MainMenuScreen() = default;

core::Session* MainMenuScreen::session() const {
  const ScreenSystem* system = screen_system();
  if (system == nullptr || !system->session_controller()) return nullptr;
  return system->session_controller()->session();
}

core::CampaignPlayer* MainMenuScreen::player() const { return core::campaign_player_of(session()); }

// Builds a fresh table for each sub-level from the defaults file and merges it twice: into the
// session's overall records and into the sub-level's own. A menu built again on the same session
// merges the same defaults again.
void MainMenuScreen::merge_default_records(core::Session& session) {
  lark::Skin* skin = lark::skin();
  // The holders' names are skin texts: nothing to merge without a skin.
  if (skin == nullptr) return;
  lark::XmlValueMap defaults;
  // A missing or unreadable file leaves the map empty; the tables then get
  // what load_defaults makes of absent values.
  static_cast<void>(defaults.load(default_records_file));
  const LarkSkinLookup lookup(*skin);
  for_each_sub_level(session, [&](unsigned level, unsigned sub_level, const std::string& id) {
    core::Records records;
    records.load_defaults(defaults, core::Stage(static_cast<std::int32_t>(level), static_cast<std::int32_t>(sub_level)),
                          lookup);
    session.records().merge(records);
    session.sub_level_records(id).merge(records);
  });
}

void MainMenuScreen::on_focus() {
  BasicScreen::on_focus();
  // This may set a profile at once, so it has to come before the test below. If it opened a dialog
  // instead, there is no name to greet yet, and the greeting waits for a later focus.
  check_profile();
  core::Session* current = session();
  if (current == nullptr || !current->has_profile()) return;
  if (lark::Skin* skin = lark::skin()) {
    WStrMap variables;
    variables.set(L"%name%", to_wide(current->current_profile()->name()));
    welcome_.set_text(skin->substituted_text(menu_path("/welcome"), variables));
    welcome_.set_dimensions(welcome_.text_dimensions());
    // Centres the greeting across the menu, using the width just measured: 200 wide on a menu of
    // 800 starts at x = 300. Only the height comes from the skin.
    welcome_.set_position(
        {(dimensions().width - welcome_.dimensions().width) / 2, skin->position(menu_path("/welcome")).y});
  }
  if (core::CampaignPlayer* cp = player()) apply_debug_start(*current, *cp);
}

// Runs on each focus that finds a profile and a campaign player. With the usual start switched
// off, the player's stage is therefore put back to the configured one every time the menu regains
// focus, whatever was reached in between. With both settings at their normal values nothing is
// changed.
void MainMenuScreen::apply_debug_start(core::Session& session, core::CampaignPlayer& player) {
  const bool open_single = settings::debug_open_single_mode.value();
  const bool usual_start = settings::debug_usual_start.value();
  if (open_single) player.set_single_mode_open(true);
  if (!usual_start) {
    player.set_stage(core::Stage(static_cast<std::int32_t>(settings::debug_start_level.value()),
                                 static_cast<std::int32_t>(settings::debug_start_sublevel.value())));
  }
  if (!open_single && usual_start) return;
  // Every sub-level's statistics then count as holding data.
  for_each_sub_level(session, [&](unsigned, unsigned, const std::string& id) {
    player.sub_level_records(id).update_time(3600.0f);
    session.sub_level_records(id).update_time(3600.0f);
  });
}

void MainMenuScreen::draw(Lark::Graphics* g) {
  BasicScreen::draw(g);
  // The greeting is painted by hand after the screen itself, so it lies on top.
  welcome_.draw(g);
}

// Leaves an already set profile alone, so repeated focus does no harm. Otherwise there are three
// cases: no profiles at all asks for a new name, a known last profile is set without asking, and
// anything else lets the player choose.
void MainMenuScreen::check_profile() {
  core::Session* current = session();
  // Two accessors are in use throughout: the qualified one gives the stack that shows and closes
  // screens, the plain one the game's own system with its session controller.
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (current == nullptr || stack == nullptr || current->has_profile()) return;
  // No null checks are needed: session() returned a session, which it does only when both the
  // system and its controller exist.
  SessionControllerBase& controller = *screen_system()->session_controller();
  core::Profiles& profiles = current->profiles();
  if (profiles.empty()) {
    const std::shared_ptr<NewPlayerScreen> name_screen = controller.new_player_screen(false);
    name_screen->set_callback([this](const std::string& name) { on_new_player_name(name); });
    stack->show_modal(name_screen);
    return;
  }
  const std::string last = current->last_profile_name();
  // A remembered name whose profile no longer exists falls through to the selection dialog.
  if (profiles.contains(last)) {
    current->set_profile(profiles.find(last));
    return;
  }
  stack->show_modal(controller.select_player_screen());
}

void MainMenuScreen::on_new_player_name(const std::string& name) {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  core::Session* current = session();
  if (stack == nullptr || current == nullptr) return;
  // The name dialog does not go away by itself after reporting the name; it is the top screen at
  // this point.
  stack->close_top();
  current->profiles().add(boost::make_shared<core::Profile>(name));
  // Looked up again after adding, so that the session gets the entry as the collection holds it.
  current->set_profile(current->profiles().find(name));
}

void MainMenuScreen::on_play() {
  core::CampaignPlayer* cp = player();
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (cp == nullptr || stack == nullptr) return;
  if (cp->single_mode_open()) {
    const std::shared_ptr<SelectGameModeScreen> dialog =
        screen_system()->session_controller()->select_game_mode_screen();
    // The true makes on_game_mode_result() close this dialog before acting on the choice.
    dialog->set_callback([this](SelectGameModeScreen::ButtonId id) { on_game_mode_result(true, id); });
    stack->show_modal(dialog);
    return;
  }
  // Set even though nothing was asked, because the player may still hold another mode from before.
  cp->set_mode(core::campaign_mode);
  play_in_mode();
}

// The close must come before play_in_mode(), which puts up the next screen; afterwards it could
// hit that one instead of the dialog. Choosing back leaves the player's mode as it was.
void MainMenuScreen::on_game_mode_result(bool close_first, SelectGameModeScreen::ButtonId id) {
  if (close_first) {
    if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->close_top();
  }
  core::CampaignPlayer* cp = player();
  if (cp == nullptr) return;
  switch (id) {
    case SelectGameModeScreen::ButtonId::campaign:
      cp->set_mode(core::campaign_mode);
      break;
    case SelectGameModeScreen::ButtonId::single_game:
      cp->set_mode(core::single_mode);
      break;
    case SelectGameModeScreen::ButtonId::back:
      return;
  }
  play_in_mode();
}

void MainMenuScreen::play_in_mode() {
  core::Session* current = session();
  core::CampaignPlayer* cp = player();
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (current == nullptr || cp == nullptr || stack == nullptr) return;
  const bool saved = can_continue_autosave(*current);
  // Nothing to continue: without an autosave, only a campaign that has moved past its first
  // sub-level is worth asking about. Campaign mode at stage (2,1) gets the dialog, while (0,0) or
  // the single mode starts straight away.
  if (!saved && (cp->mode() != core::campaign_mode || cp->stage() == core::Stage(0, 0))) {
    show_campaign(false, false);
    return;
  }
  const std::shared_ptr<ContinueSavedGameScreen> dialog =
      screen_system()->session_controller()->continue_saved_game_screen();
  dialog->set_callback([this](ContinueSavedGameScreen::ButtonId id) { on_continue_result(id); });
  if (saved) {
    // The autosave keeps the stage already counted from 1.
    dialog->set_score(cp->saved_score(cp->mode()));
    dialog->set_stage(cp->saved_stage(cp->mode()));
  } else {
    dialog->set_score(cp->carried_stats().score);
    // The player's stage counts from 0, unlike the autosave's: (2,1) is shown as level 3,
    // sub-level 2.
    dialog->set_stage(shown_stage(cp->stage()));
  }
  stack->show_modal(dialog);
}

void MainMenuScreen::on_continue_result(ContinueSavedGameScreen::ButtonId id) {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (stack == nullptr) return;
  stack->close_top();
  core::Session* current = session();
  core::CampaignPlayer* cp = player();
  if (current == nullptr || cp == nullptr) return;
  switch (id) {
    case ContinueSavedGameScreen::ButtonId::load_saved_game: {
      // Asked again here, as the callback receives only the button and not which of the two cases
      // the dialog was showing.
      const bool saved = can_continue_autosave(*current);
      if (saved) {
        const core::Stage stage = cp->saved_stage(cp->mode());
        // Turns the autosave's stage, counted from 1, back into one counted from 0: (3,2) becomes
        // (2,1). The lower bound keeps a saved (0,0) at (0,0) instead of (-1,-1).
        cp->set_stage(core::Stage(std::max(stage.level(), 1) - 1, std::max(stage.sub_level(), 1) - 1));
      }
      // Both cases count as continuing, but only an autosave asks the campaign screen to launch on
      // focus.
      show_campaign(saved, true);
      break;
    }
    case ContinueSavedGameScreen::ButtonId::start_new_game:
      // The player's stage is not reset here; the false for continuing is what tells the campaign
      // screen that this is a new game.
      show_campaign(false, false);
      break;
    case ContinueSavedGameScreen::ButtonId::cancel:
      break;
  }
}

void MainMenuScreen::show_campaign(bool launch_on_focus, bool continuing) {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (stack == nullptr) return;
  stack->show(screen_system()->session_controller()->campaign_screen(launch_on_focus, continuing));
}

// A missing shortcut file makes the click do nothing, without a log entry.
void MainMenuScreen::on_publisher_button() {
  if (!file_exists(publisher_shortcut)) return;
  // Only a web address is opened: the file could otherwise name any
  // program or document on the machine.
  if (const std::optional<std::string> address = platform::openable_url(publisher_shortcut)) {
    launcher_->open(*address);
  } else {
    default_log.message() << "'" << publisher_shortcut << "' names no web address; it is not opened";
  }
}

void MainMenuScreen::on_options() {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (stack == nullptr) return;
  const std::shared_ptr<OptionsScreen> options = screen_system()->session_controller()->options_screen();
  options->set_callback([this](OptionsScreen::ButtonId id) { close_top_screen(id); });
  stack->show_modal(options);
}

void MainMenuScreen::on_results() {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) {
    stack->show(screen_system()->session_controller()->best_results_screen());
  }
}

void MainMenuScreen::on_exit() {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (stack == nullptr) return;
  // Its callback captures the stack rather than the menu, so it uses nothing of the screen it is
  // closing.
  const std::shared_ptr<ConfirmCloseGameScreen> dialog =
      screen_system()->session_controller()->confirm_close_game_screen();
  // The dialog has closed itself: this closes the menu, and the empty stack
  // ends the program.
  dialog->set_callback([stack] { stack->close_top(); });
  stack->show_modal(dialog);
}

void MainMenuScreen::on_help() {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (stack == nullptr) return;
  const std::shared_ptr<HelpScreen> help = screen_system()->session_controller()->help_screen();
  // HelpScreen calls this for OK and cancel alike and never closes itself, so the closing has to
  // happen here.
  help->set_callback([stack] { stack->close_top(); });
  stack->show_modal(help);
}

// The current profile is not cleared: it stays set while the selection dialog is up, so
// check_profile() will not open a second one.
void MainMenuScreen::on_logoff() {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) {
    stack->show_modal(screen_system()->session_controller()->select_player_screen());
  }
}

void MainMenuScreen::on_trophy_room() {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) {
    stack->show(screen_system()->session_controller()->trophy_screen());
  }
}

// Takes the id only to fit the options screen's callback; whichever button was pressed, the screen
// is closed.
void MainMenuScreen::close_top_screen(OptionsScreen::ButtonId /*ignored*/) {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->close_top();
}

}  // namespace nurax::ob::gui
