/*
 * Lets the player choose where a campaign game starts and launches it. The constructor makes one
 * button per level and sub-level; each focus then either launches the game at once or runs
 * refresh(), which picks one of three layouts by the player's mode and by whether a game is being
 * continued. Each layout sets selected_, and apply_selection() carries it over to the buttons.
 * start_game() writes selected_ into the player before the game screen is shown, directly or after
 * the help.
 */
#include "gui/screens/campaign_screen.h"

#include <stdexcept>
#include <utility>

#include "core/campaign_player.h"
#include "core/campaign_run.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/session.h"
#include "core/sub_level_descriptor.h"
#include "foundation/exception.h"
#include "foundation/text.h"
#include "gui/controls/level_buttons.h"
#include "gui/screen_system.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/stats_screen.h"
#include "gui/session_controller.h"
#include "gui/settings.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/text_tooltip.h"

namespace nurax::ob::gui {

namespace {

// Values of the player's mode(). Under 0 a start is chosen by level, up to the highest one
// reached; under 1 any sub-level can be chosen.
constexpr std::int32_t campaign_mode = 0;
constexpr std::int32_t campaign_single_mode = 1;
// Seconds booked on every sub-level when the debug switch opens them all.
constexpr float open_all_levels_time = 3600.0f;

std::string campaign_path(const std::string& part) { return std::string(CampaignScreen::skin_key) + part; }

core::Stage stage_of(std::uint32_t level, std::uint32_t sub_level) {
  return core::Stage(static_cast<std::int32_t>(level), static_cast<std::int32_t>(sub_level));
}

bool is_stage(const core::Stage& stage, std::uint32_t level, std::uint32_t sub_level) {
  return stage == stage_of(level, sub_level);
}

std::wstring skin_text(const std::string& path) {
  lark::Skin* skin = lark::skin();
  return skin == nullptr ? std::wstring() : skin->text(path);
}

// Scores are shown signed, as they are counted.
std::wstring score_text(const core::Records& records) {
  return std::to_wstring(static_cast<std::int32_t>(records.score().value));
}

}  // namespace

std::shared_ptr<CampaignScreen> CampaignScreen::create(ScreenSystem* system, bool launch_on_focus, bool continuing) {
  return std::make_shared<CampaignScreen>(system, launch_on_focus, continuing);
}

// build_buttons() already needs a session with a current player, so the constructor throws without
// them. The screen is on no stack yet at this point, which is why system_ is set from the argument
// before the body runs.
CampaignScreen::CampaignScreen(ScreenSystem* system, bool launch_on_focus, bool continuing)
    : BasicScreen(system, skin_key),
      launch_on_focus_(launch_on_focus),
      continuing_(continuing),
      system_(system),
      start_(std::make_unique<lark::ImageTextPushButton>(&control(), campaign_path("/start"))),
      back_(std::make_unique<lark::ImageTextPushButton>(&control(), campaign_path("/back"))),
      stats_(std::make_unique<lark::ImageTextPushButton>(&control(), campaign_path("/stats"))) {
  start_->set_on_click([this] { start_game(); });
  back_->set_on_click([this] { on_cancel(); });
  stats_->set_on_click([this] { show_stats(); });
  build_buttons();
}

CampaignScreen::~CampaignScreen() = default;

// The linked stack comes first; the system given to the constructor serves while the screen is on
// none.
ScreenSystem* CampaignScreen::system() const {
  ScreenSystem* linked = screen_system();
  return linked != nullptr ? linked : system_;
}

SessionControllerBase& CampaignScreen::controller() const {
  ScreenSystem* current = system();
  if (current == nullptr || !current->session_controller()) {
    NURAX_THROW(std::logic_error, "The campaign screen has no session controller");
  }
  return *current->session_controller();
}

core::Session& CampaignScreen::session() const {
  core::Session* current = controller().session();
  if (current == nullptr) NURAX_THROW(std::logic_error, "The campaign screen has no session");
  return *current;
}

// The returned reference owns nothing, and the local pointers are gone on return. It is good only
// while the player is held elsewhere, so the methods here ask for it afresh.
core::CampaignPlayer& CampaignScreen::player() const {
  const boost::shared_ptr<core::Profile> profile = session().current_profile();
  const boost::shared_ptr<core::CampaignPlayer> player =
      profile ? profile->property<core::CampaignPlayer>() : boost::shared_ptr<core::CampaignPlayer>();
  if (!player) NURAX_THROW(std::logic_error, "The campaign screen needs a current player");
  return *player;
}

std::int32_t CampaignScreen::mode() const { return player().mode(); }

// An index without a button throws std::out_of_range here and in the two accessors below.
std::uint32_t CampaignScreen::sub_level_count(std::uint32_t level) const {
  return static_cast<std::uint32_t>(sub_level_buttons_.at(level).size());
}

LevelButton& CampaignScreen::level_button(std::uint32_t level) const { return *level_buttons_.at(level); }

SubLevelButton& CampaignScreen::sub_level_button(std::uint32_t level, std::uint32_t sub_level) const {
  return *sub_level_buttons_.at(level).at(sub_level);
}

const std::string& CampaignScreen::sub_level_id(std::uint32_t level, std::uint32_t sub_level) const {
  return session().levels().get(level).get(sub_level).id();
}

// Skin nodes are numbered from zero: the third sub-level of the second level reads
// "/sublevel-button/stage1-2". The buttons receive the mode the player has now and are not rebuilt
// later by the layouts.
void CampaignScreen::build_buttons() {
  const core::Levels& levels = session().levels();
  const std::int32_t player_mode = mode();
  const std::uint32_t count = levels.count();
  level_buttons_.resize(count);
  sub_level_buttons_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    level_buttons_[i] = std::make_shared<LevelButton>(
        &control(), campaign_path("/level-button/stage" + std::to_string(i)), player_mode);
    // The index is captured by value, because the loop variable changes and is gone by the time of
    // the click.
    level_buttons_[i]->set_on_click([this, i] { select_start_level(i); });
    const std::uint32_t sub_levels = levels.get(i).sub_level_count();
    sub_level_buttons_[i].resize(sub_levels);
    for (std::uint32_t j = 0; j < sub_levels; ++j) {
      auto button = std::make_shared<SubLevelButton>(
          &control(), campaign_path("/sublevel-button/stage" + std::to_string(i) + "-" + std::to_string(j)),
          player_mode);
      button->set_on_click([this, i, j] { on_sub_level_click(i, j); });
      sub_level_buttons_[i][j] = std::move(button);
    }
  }
}

void CampaignScreen::on_focus() {
  BasicScreen::on_focus();
  if (launch_on_focus_) {
    // Cleared before the launch, so that coming back to this screen lays out the buttons instead
    // of launching again.
    launch_on_focus_ = false;
    show_game();
    return;
  }
  refresh();
}

void CampaignScreen::refresh() {
  core::CampaignPlayer& current = player();
  // Not applied to a continued game, whose stage would be overwritten. With five levels the player
  // is put on the first sub-level of the level with index 4.
  if (settings::debug_open_all_levels.value() && !continuing_ && level_count() > 0) {
    current.set_stage(stage_of(level_count() - 1, 0));
    // Every sub-level's statistics then hold data.
    for (std::uint32_t i = 0; i < level_count(); ++i) {
      for (std::uint32_t j = 0; j < sub_level_count(i); ++j) {
        const std::string& id = sub_level_id(i, j);
        current.sub_level_records(id).update_time(open_all_levels_time);
        session().sub_level_records(id).update_time(open_all_levels_time);
      }
    }
  }
  const core::Stage stage = current.stage();
  // Any mode other than 0 takes this layout, with every sub-level open and the player's stage
  // selected.
  if (current.mode() != campaign_mode) {
    select_any(static_cast<std::uint32_t>(stage.level()), static_cast<std::uint32_t>(stage.sub_level()));
    return;
  }
  if (!continuing_) {
    lay_out_from_level(current.highest_level());
    return;
  }
  // Widened to signed 64 bits, so that the unsigned indexes compare by value even if the stage
  // were negative.
  const auto last_level = static_cast<std::int64_t>(stage.level());
  const auto last_sub_level = static_cast<std::int64_t>(stage.sub_level());
  for (std::uint32_t i = 0; i < level_count(); ++i) {
    // The level buttons are locked because a continued game cannot change its start level;
    // select_start_level() refuses it as well.
    level_buttons_[i]->set_locked(true);
    level_buttons_[i]->set_available(i <= last_level);
    for (std::uint32_t j = 0; j < sub_level_count(i); ++j) {
      SubLevelButton& button = *sub_level_buttons_[i][j];
      // At stage 2-1, levels 0 and 1 are open throughout, and in level 2 only sub-levels 0 and 1.
      // Tooltips stop one earlier, at 2-0, as the current sub-level gets none.
      button.set_open(i < last_level || (i == last_level && j <= last_sub_level));
      button.set_record(holds_record(i, j));
      update_tooltip(i, j, i < last_level || (i == last_level && j < last_sub_level));
    }
  }
  selected_ = stage;
  apply_selection();
}

// The given level becomes the start, with its first sub-level selected. For level 2 with 3 as the
// highest, level buttons 0 to 3 are available, all sub-levels of levels 0 and 1 are open with
// tooltips, and of level 2 only 2-0 is open, without one.
void CampaignScreen::lay_out_from_level(std::uint32_t level) {
  selected_ = stage_of(level, 0);
  const std::uint32_t highest = player().highest_level();
  for (std::uint32_t i = 0; i < level_count(); ++i) {
    level_buttons_[i]->set_locked(false);
    level_buttons_[i]->set_available(i <= highest);
    for (std::uint32_t j = 0; j < sub_level_count(i); ++j) {
      SubLevelButton& button = *sub_level_buttons_[i][j];
      button.set_open(i < level || (i == level && j == 0));
      button.set_record(holds_record(i, j));
      update_tooltip(i, j, i < level);
    }
  }
  apply_selection();
}

// Nothing depends on progress here: all buttons are available and all tooltips shown, so only the
// selection differs between calls.
void CampaignScreen::select_any(std::uint32_t level, std::uint32_t sub_level) {
  selected_ = stage_of(level, sub_level);
  for (std::uint32_t i = 0; i < level_count(); ++i) {
    level_buttons_[i]->set_locked(true);
    level_buttons_[i]->set_available(true);
    for (std::uint32_t j = 0; j < sub_level_count(i); ++j) {
      SubLevelButton& button = *sub_level_buttons_[i][j];
      button.set_open(true);
      button.set_record(holds_record(i, j));
      update_tooltip(i, j, true);
    }
  }
  apply_selection();
}

// The tests repeat what the layouts show on the buttons, since a click can arrive from a sub-level
// button too.
void CampaignScreen::select_start_level(std::uint32_t level) {
  if (continuing_ || mode() != campaign_mode || player().highest_level() < level) return;
  lay_out_from_level(level);
}

// A click on the selected sub-level starts the game; elsewhere it only moves the selection. In
// mode 0 it moves only to an earlier level, and to that level's first sub-level: with 2-0
// selected, a click on 1-3 selects 1-0.
void CampaignScreen::on_sub_level_click(std::uint32_t level, std::uint32_t sub_level) {
  if (is_stage(selected_, level, sub_level)) start_game();
  switch (mode()) {
    case campaign_single_mode:
      select_any(level, sub_level);
      break;
    case campaign_mode:
      if (static_cast<std::int64_t>(level) < selected_.level()) select_start_level(level);
      break;
    default:
      break;
  }
}

// Called at the end of every layout, after selected_ is set. It visits all buttons, so the former
// selection loses its highlight without being remembered.
void CampaignScreen::apply_selection() {
  for (std::uint32_t i = 0; i < level_count(); ++i) {
    if (static_cast<std::int64_t>(i) == selected_.level()) {
      level_buttons_[i]->light();
    } else {
      level_buttons_[i]->unlight();
    }
    for (std::uint32_t j = 0; j < sub_level_count(i); ++j) {
      if (is_stage(selected_, i, j)) {
        sub_level_buttons_[i][j]->select();
      } else {
        sub_level_buttons_[i][j]->deselect();
      }
    }
  }
}

// The holder is recognised by name alone. has_data() is asked first, so an empty record is not
// credited to anyone, and without a profile the answer is false.
bool CampaignScreen::holds_record(std::uint32_t level, std::uint32_t sub_level) const {
  const core::Records& best = session().sub_level_records(sub_level_id(level, sub_level));
  const boost::shared_ptr<core::Profile> profile = session().current_profile();
  return best.has_data() && profile && best.score().player_name == profile->name();
}

void CampaignScreen::update_tooltip(std::uint32_t level, std::uint32_t sub_level, bool shown) {
  SubLevelButton& button = *sub_level_buttons_[level][sub_level];
  if (!shown) {
    // Takes away the tooltip an earlier layout may have left.
    button.set_tooltip(nullptr);
    return;
  }
  const std::string& id = sub_level_id(level, sub_level);
  const core::Records& yours = player().sub_level_records(id);
  const core::Records& best = session().sub_level_records(id);
  auto tooltip = lark::make_text_tooltip(campaign_path("/sublevel-button/tooltip"), std::wstring());
  // Two lines: the player's own score, then the best one with its holder's name in brackets, as in
  // "Yours 1200" above "Best 3400 (Player1)" if the skin's words are "Yours" and "Best". The
  // scores are fixed when the text is made, so a later layout has to renew them.
  tooltip->set_text(skin_text(campaign_path("/your")) + L" " + score_text(yours) + L"\n" +
                    skin_text(campaign_path("/best")) + L" " + score_text(best) + L" (" +
                    to_wide(best.score().player_name) + L")");
  button.set_tooltip(std::move(tooltip));
}

void CampaignScreen::start_game() {
  core::Session& current_session = session();
  core::CampaignPlayer& current = player();
  // The saved game is given up at once, even when the help is still to be shown before the new
  // game.
  current_session.delete_saved_game();
  current.set_stage(selected_);
  // Only a fresh start begins a new run; a continued game keeps the run and its medal marks as
  // they are.
  if (!continuing_) {
    current.set_carry_stats(false);
    core::CampaignRun& run = current.run();
    run.begin();
    if (!(selected_ == core::Stage())) {
      // Medals for a whole run need a run from the very first stage.
      run.clear_no_life_lost();
      run.clear_no_continue();
    }
  }
  // From here on this screen counts as continuing: after a return, refresh() in mode 0 shows the
  // stage the player has reached, and another start does not begin a new run.
  continuing_ = true;
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  // Without a stack nothing can be shown, but the stage and the run are already prepared.
  if (stack == nullptr) return;
  if (current.show_help()) {
    const std::shared_ptr<HelpScreen> help = controller().help_screen();
    help->set_callback([this] { show_game_after_help(); });
    stack->show_modal(help);
    return;
  }
  show_game();
}

void CampaignScreen::show_game_after_help() {
  // The help is closed before the game is shown, because close_top() acts on whatever screen is on
  // top at that moment.
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->close_top();
  show_game();
}

void CampaignScreen::show_game() {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->show(controller().game_screen());
}

void CampaignScreen::show_stats() {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  if (stack == nullptr) return;
  const std::shared_ptr<StatsScreen> stats = controller().stats_screen();
  // The button's id is ignored, so every button that reports here closes the statistics. The stack
  // is looked up again at the click rather than kept from now.
  stats->set_callback([this](StatsScreen::ButtonId) {
    if (screens::ScreenSystem* own = screens::Screen::screen_system()) own->close_top();
  });
  stats->set_game_stage(true, core::Stage());
  stats->set_results(true, player().best_records(), session().records());
  stack->show_modal(stats);
}

void CampaignScreen::on_cancel() {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->close_top();
}

void CampaignScreen::calculate() {
  BasicScreen::calculate();
  ScreenSystem* current = system();
  // Milliseconds to seconds: a step of 16 becomes 0.016. Without a system the buttons are updated
  // with no time passing.
  const float seconds = current == nullptr ? 0.0f : static_cast<float>(current->frame_time()) / 1000.0f;
  for (const auto& button : level_buttons_) button->update(seconds);
  for (const auto& level : sub_level_buttons_) {
    for (const auto& button : level) button->update(seconds);
  }
}

void CampaignScreen::draw(Lark::Graphics* g) {
  BasicScreen::draw(g);
  // The layers go over the base drawing, and those of the sub-levels over those of the levels
  // where they overlap.
  for (const auto& button : level_buttons_) button->draw_layers(g);
  for (const auto& level : sub_level_buttons_) {
    for (const auto& button : level) button->draw_layers(g);
  }
}

}  // namespace nurax::ob::gui
