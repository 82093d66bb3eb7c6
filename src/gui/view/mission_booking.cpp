#include "gui/view/mission_booking.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "core/sub_level_descriptor.h"
#include "foundation/exception.h"

namespace nurax::ob::gui {

namespace {

core::CampaignPlayer& current_campaign(core::Session& session) {
  const auto profile = session.current_profile();
  const auto player = profile ? profile->property<core::CampaignPlayer>() : nullptr;
  if (!player) NURAX_THROW(std::runtime_error, "No current player to book the sub-level for");
  return *player;
}

void book_completion(const core::Levels& levels, const core::LevelDescriptor& level,
                     const core::SubLevelDescriptor& sub_level, core::CampaignPlayer& player,
                     const MissionOutcome& outcome, const boost::shared_ptr<core::ScoreLevelResult>& result) {
  const core::Stage stage = player.stage();
  player.submit_result(sub_level.id(), result);
  core::Records& records = player.stage_records();
  records.set_coins(outcome.coins);
  records.set_score(outcome.score);
  if (player.mode() != core::campaign_mode) return;

  const auto carry_into = [&](const core::Stage& next) {
    player.set_carry_stats(true);
    player.store_stats(outcome.stats);
    return next;
  };
  core::Stage next = stage;
  if (level.sub_level_index(sub_level) + 1 < level.sub_level_count()) {
    next = carry_into(core::Stage(stage.level(), stage.sub_level() + 1));
  } else {
    player.submit_result(level.id(), boost::make_shared<core::ScoreLevelResult>());
    if (levels.level_index(level) + 1 < levels.count()) {
      next = carry_into(core::Stage(stage.level() + 1, 0));
    } else {
      player.set_single_mode_open(true);
    }
  }
  player.set_stage(next);
}

}  // namespace

void book_mission_result(core::Session& session, const MissionOutcome& outcome) {
  core::CampaignPlayer& player = current_campaign(session);
  // A stage outside the levels raises here, whatever the outcome.
  const core::Levels& levels = session.levels();
  const core::LevelDescriptor& level = levels.get(static_cast<unsigned>(player.stage().level()));
  const core::SubLevelDescriptor& sub_level = level.get(static_cast<unsigned>(player.stage().sub_level()));
  const auto result = boost::make_shared<core::ScoreLevelResult>(outcome.score, outcome.display_stage);
  if (outcome.end == MissionEnd::complete) {
    book_completion(levels, level, sub_level, player, outcome, result);
  } else {
    player.set_carry_stats(false);
    player.run().reset();
  }
  // A store that cannot be saved now (its folder refuses, its disk is
  // full) is told and logged by the save; play goes on, the outcome in
  // memory goes with the next save.
  if (!session.save_profiles()) return;
  // The autosave held the sub-level that has just ended. Only once the
  // outcome is stored: a crash before that keeps the sub-level to continue.
  session.delete_saved_game();
}

}  // namespace nurax::ob::gui
