/*
 * Turns the actions posted by the game into sounds, effects, HUD changes and campaign bookkeeping.
 * handle switches on the action type, casts the payload to the class that type expects, and does
 * nothing for a payload that does not fit. Effects come from effects_ and join the desktop's
 * renderers through add. Cases that need more than a few calls go to the on_ methods, several of
 * which update the campaign player's records and run. A lost life is completed later, when the
 * modal screen's callback calls continue_after_life_lost.
 */
#include "gui/view/game_action_handler.h"

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/session.h"
#include "gui/screen_system.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/session_controller.h"
#include "gui/view/action_effects_seam.h"
#include "gui/view/basic_renderer.h"
#include "gui/view/desktop_sounds.h"
#include "gui/view/game_desktop.h"
#include "gui/view/hud.h"
#include "gui/view/medal_row_seam.h"
#include "lark/gui/skin.h"
#include "logic/ball/ball.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/medals.h"
#include "logic/way/way.h"

namespace nurax::ob::gui {

namespace {

using logic::GameAction;

// The result can be null, and each caller tests it before touching records or the run.
core::CampaignPlayer* campaign_of(GameDesktop& desktop) { return core::campaign_player_of(desktop.session()); }

// The payload when it is of the type's class; null otherwise (a type
// without data, or a poster's mistake the view must survive).
template <class Data>
const Data* payload(const GameAction& action) {
  return dynamic_cast<const Data*>(action.data().get());
}

}  // namespace

int GameActionHandler::play(const std::string& name) {
  // Plays once, without looping. The handle is returned for the level-complete start, which must
  // control its sound later; other callers ignore it.
  return sounds_.play(lark::skin()->file_path("menu/game/sounds/" + name), false, true);
}

void GameActionHandler::add(std::shared_ptr<BasicRenderer> renderer) {
  // A null renderer is dropped here, so the calls that build effects need no check of their own.
  if (renderer) desktop_.add_renderer(std::move(renderer));
}

void GameActionHandler::handle(const GameAction& action) {
  GameDesktop* desktop = &desktop_;
  switch (action.type()) {
    case GameAction::Points:
      if (const auto* data = payload<logic::GameActionPoints>(action)) effects_.show_points(desktop_, *data);
      break;
    case GameAction::ConsumingRokul:
      if (const auto* data = payload<logic::GameActionConsumingRokul>(action)) {
        // One sound covers the whole group, while each non-null ball gets its own effect in its
        // own colour.
        play("ball_consuming");
        for (const auto& ball : data->balls) {
          if (ball) add(effects_.consuming(desktop, ball->position(), ball->colour()));
        }
      }
      break;
    case GameAction::CatchBonus:
      if (const auto* data = payload<logic::GameActionCatchBonus>(action)) {
        play("catch_bonus");
        add(effects_.catch_bonus(desktop, data->position));
        // The name is only queued here; the desktop decides when its text appears.
        desktop_.queue_bonus_name(data->name);
      }
      break;
    case GameAction::StageRestarted:
      on_stage_restarted();
      break;
    case GameAction::LifeLost:
      on_life_lost();
      break;
    case GameAction::SequenceRollInComplete:
      if (const auto* data = payload<logic::GameActionSequenceRollInComplete>(action)) {
        play("sequence_roll_in_complete");
        // The sound has already played by now; only the effect depends on the way being set.
        if (data->way != nullptr) add(effects_.roll_in(desktop, data->way->data().effect_point.position()));
      }
      break;
    case GameAction::Lightning:
      if (const auto* data = payload<logic::GameActionLightning>(action)) {
        play(data->intensive ? "lightning_intensive" : "lightning");
        add(effects_.lightning(desktop, data->position, data->intensive));
      }
      break;
    case GameAction::Intensify:
      if (const auto* data = payload<logic::GameActionIntensify>(action)) {
        play("intensify");
        add(effects_.intensify(desktop, data->position));
      }
      break;
    case GameAction::BallFreeHit:
      play("ballfree_hit");
      break;
    case GameAction::Explosion:
      if (const auto* data = payload<logic::GameActionExplosion>(action)) {
        play(data->intensive ? "bomb_intensive" : "bomb");
        add(effects_.explosion(desktop, data->position, data->intensive));
      }
      break;
    case GameAction::SequencesConnection:
      play("sequences_connection");
      break;
    case GameAction::SequenceRoll:
      if (const auto* data = payload<logic::GameActionSequenceRoll>(action)) desktop_.on_sequence_roll(data->speed);
      break;
    case GameAction::Shoot:
      play("shoot");
      break;
    case GameAction::BonusWordComplete:
      // The word is counted only for a campaign player, but the letters are reset in any case.
      if (core::CampaignPlayer* player = campaign_of(desktop_)) player->stage_records().inc_words_num();
      desktop_.hud().reset_letters();
      break;
    case GameAction::LetterActivate:
      // A negative index has to be rejected before the cast, since -1 as std::size_t would become
      // a huge index.
      if (const auto* data = payload<logic::GameActionLetterActivate>(action); data != nullptr && data->index >= 0) {
        desktop_.hud().activate_letter(static_cast<std::size_t>(data->index));
      }
      break;
    case GameAction::LevelCompleteEffect:
      if (const auto* data = payload<logic::GameActionLevelCompleteEffect>(action)) {
        // An effect is added for each such action, but the sound and the points text come only
        // with the final one.
        if (data->final) play("complete_effect");
        add(effects_.level_complete(desktop, data->layer, data->position, data->final));
        if (data->final) add(effects_.level_complete_points_text(desktop, data->position, data->points));
      }
      break;
    case GameAction::LevelCompleteEffectStart:
      if (const auto* data = payload<logic::GameActionLevelCompleteEffectStart>(action)) {
        on_level_complete_effect_start(data->duration);
      }
      break;
    case GameAction::HeadAndTailDestroing:
      if (const auto* data = payload<logic::GameActionHeadAndTailDestroing>(action)) {
        add(effects_.head_and_tail(desktop, data->head));
        add(effects_.head_and_tail(desktop, data->tail));
      }
      break;
    case GameAction::AimingHit:
      if (const auto* data = payload<logic::GameActionAimingHit>(action)) {
        play(data->intensive ? "aiming_hit_intensive" : "aiming_hit");
        // The explosion is placed at the cursor at the moment of handling; the payload supplies
        // only the intensity.
        const math::Point2<std::int32_t> mouse = desktop_.cursor_point();
        add(effects_.explosion(desktop, {static_cast<float>(mouse.x), static_cast<float>(mouse.y)}, data->intensive));
      }
      break;
    case GameAction::Teleportation:
      if (const auto* data = payload<logic::GameActionTeleportation>(action)) desktop_.on_teleportation(data->link);
      break;
    case GameAction::Medal:
      if (const auto* data = payload<logic::GameActionMedal>(action)) {
        // The medal row gets the medal with or without a campaign player; only the stored value
        // needs one.
        desktop_.medal_row().add_medal(data->medal);
        if (core::CampaignPlayer* player = campaign_of(desktop_)) {
          // Negative values become 0 before the unsigned cast, which would otherwise turn -1 into
          // 4294967295.
          player->raise_medal_value(data->medal.kind, static_cast<std::uint32_t>(std::max(data->value, 0)));
        }
      }
      break;
    case GameAction::MedalsStats:
      if (const auto* data = payload<logic::GameActionMedalsStats>(action)) on_medals_stats(data->code);
      break;
    case GameAction::GameOver:
      on_game_over();
      break;
    case GameAction::OstrelBackHome:
      if (const auto* data = payload<logic::GameActionOstrelBackHome>(action); data != nullptr && data->way) {
        add(effects_.back_home_text(desktop, *data->way));
      }
      break;
    default:
      break;
  }
}

void GameActionHandler::on_stage_restarted() {
  const float now = desktop_.game_time();
  if (core::CampaignPlayer* player = campaign_of(desktop_)) {
    core::Records& records = player->stage_records();
    // The game time played before the restart goes into the time spent.
    records.update_time(desktop_.draw_clock());
    // Moved only after the time has been booked above, so that the restarted stage is timed from
    // now.
    records.set_time_base(now);
  }
  // Runs without a campaign player too, as the desktop's draw clock does not belong to the
  // records.
  desktop_.set_draw_clock(now);
}

void GameActionHandler::on_life_lost() {
  ScreenSystem* screens = desktop_.screen_system();
  // Counting the life and restarting the stage both happen in the screen's callback, so without a
  // screen this method changes nothing.
  if (screens == nullptr || !screens->session_controller()) return;
  const auto screen = screens->session_controller()->lose_life_screen();
  if (!screen) return;
  GameDesktop* desktop = &desktop_;
  // Captures the desktop rather than this handler, so the desktop must still exist when the player
  // answers the screen. The callback is set before the screen is shown.
  screen->set_callback([desktop] { continue_after_life_lost(*desktop); });
  screens->show_modal(screen);
}

void continue_after_life_lost(GameDesktop& desktop) {
  if (core::CampaignPlayer* player = campaign_of(desktop)) {
    // Books the life in the stage records and resets the run, then closes the modal screen, and
    // restarts the stage last.
    player->stage_records().inc_lifes_expend();
    player->run().reset();
  }
  if (ScreenSystem* screens = desktop.screen_system()) screens->close_top();
  desktop.game().restart_stage();
}

void GameActionHandler::on_level_complete_effect_start(float duration) {
  const float now = desktop_.game_time();
  if (core::CampaignPlayer* player = campaign_of(desktop_)) {
    core::Records& records = player->stage_records();
    // Must come before time_expend is read, so that the grade below is based on time up to this
    // moment.
    records.update_time(now);
    const float spent = records.time_expend().value;
    core::CampaignRun& run = player->run();
    const std::int32_t quick = logic::medal_grade_for_time(logic::quick_complete_sublevels, spent);
    // Counts the finish for the reached grade and for each higher-numbered one: with quick 1 and
    // three grades, grades 1 and 2 are both counted. A negative grade skips the loop.
    for (std::int32_t grade = quick; grade >= 0 && grade < core::medal_grade_count; ++grade) {
      const std::uint32_t c = run.inc_quick_completes(static_cast<std::uint32_t>(grade));
      // The medal is shown only when the new count maps to the very grade being counted; the total
      // is raised regardless.
      if (logic::medal_grade_for_count(logic::quick_complete_sublevels, c, false) == grade) {
        desktop_.medal_row().add_medal({logic::quick_complete_sublevels, grade});
      }
      player->raise_total(grade, c);
    }
    const std::uint32_t completed = run.inc_sub_levels_completed();
    const std::int32_t grade = logic::medal_grade_for_count(logic::completing_sublevels, completed, false);
    // A negative grade means this count earns no medal, yet the value below is still raised.
    if (grade >= 0) desktop_.medal_row().add_medal({logic::completing_sublevels, grade});
    player->raise_medal_value(logic::completing_sublevels, completed);

    core::Session* session = desktop_.session();
    const core::Stage& stage = player->stage();
    const core::Levels& levels = session->levels();
    // Levels are numbered from 0, so with 12 levels the last is 11. The count test keeps an empty
    // set from yielding -1 as the last index.
    const bool last_level = levels.count() > 0 && stage.level() == static_cast<std::int32_t>(levels.count()) - 1;
    if (player->mode() == core::campaign_mode && last_level) {
      const core::LevelDescriptor& level = levels.get(static_cast<unsigned>(stage.level()));
      // Sub-levels are numbered from 0 as well: of 5, number 4 is the last. Only there, in
      // campaign mode, is the game complete.
      if (stage.sub_level() == static_cast<std::int32_t>(level.sub_level_count()) - 1) {
        desktop_.medal_row().add_medal({logic::game_complete, 0});
        // This test and the next are independent, so one finish can bring one, two or three
        // medals.
        if (run.without_continues()) desktop_.medal_row().add_medal({logic::game_complete_without_continues, 0});
        if (run.no_life_lost()) desktop_.medal_row().add_medal({logic::game_complete_without_lost_life, 0});
      }
    }
  }
  // Taking over the new sound stops the one still held.
  const int handle = play("complete_effect_start");
  // The fade runs in game time from this moment: at 30 with a duration of 4 it ends at 34.
  desktop_.start_level_complete_sound(handle, now, now + duration);
}

void GameActionHandler::count_medal(std::int32_t kind, std::uint32_t c) {
  // The count must already include the new event. A negative grade shows no medal, but the count
  // is still passed on to raise the player's value.
  const std::int32_t grade = logic::medal_grade_for_count(kind, c, false);
  if (grade >= 0) desktop_.medal_row().add_medal({kind, grade});
  if (core::CampaignPlayer* player = campaign_of(desktop_)) player->raise_medal_value(kind, c);
}

void GameActionHandler::on_medals_stats(std::int32_t code) {
  core::CampaignPlayer* player = campaign_of(desktop_);
  if (player == nullptr) return;
  core::CampaignRun& run = player->run();
  switch (code) {
    case logic::GameActionMedalsStats::CreatureDestroyed:
      // The increment returns the new count, which goes straight to the medal check.
      // CreatureSeriesBroken clears that count, so these medals reward an unbroken series.
      count_medal(logic::ostrels_destroying_global, run.inc_ostrels_destroyed());
      break;
    case logic::GameActionMedalsStats::CreatureSeriesBroken:
      run.clear_ostrels_destroyed();
      break;
    case logic::GameActionMedalsStats::BonusCaught:
      // Works as a series too: a lost bonus sets the count back, and the next catch starts again.
      count_medal(logic::catching_bonuses, run.inc_bonuses_caught());
      break;
    case logic::GameActionMedalsStats::BonusLost:
      run.clear_bonuses_caught();
      break;
    default:
      break;
  }
}

void GameActionHandler::on_game_over() {
  // A score of zero or less is not entered among the best results and earns no prize medal.
  if (desktop_.game().score() <= 0) return;
  const std::int32_t place = desktop_.enter_best_result();
  // Places count from 0, so 0 to 2 are the first three and the place doubles as the medal's grade.
  // Any other value, negative ones included, brings no medal.
  if (place >= 0 && place <= 2) desktop_.medal_row().add_medal({logic::prize_place, place});
}

}  // namespace nurax::ob::gui
