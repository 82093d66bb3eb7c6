/*
 * Builds the trophy room's cells once, in the constructor, so later changes to the player's medals
 * do not reach an open screen. Medal counts come from the campaign data of the session's current
 * profile, and the last cells from comparing that profile's name with the best results. A missing
 * system, controller, session or profile is allowed and leaves the cells unearned, unless the
 * debug setting shows them all.
 */
#include "gui/screens/trophy_screen.h"

#include <string>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/results.h"
#include "core/session.h"
#include "gui/screen_system.h"
#include "gui/screens/trophy_room_medal_control.h"
#include "gui/session_controller.h"
#include "gui/settings.h"
#include "lark/gui/image_text_push_button.h"

namespace nurax::ob::gui {
namespace {

// The "game_complete" kinds are earned once: only their first grade shows
// when every medal is shown.
constexpr std::int32_t first_game_complete_kind = 20;

std::uint32_t shown_count(const core::CampaignPlayer* player, const logic::MedalId& medal) {
  // The setting overrides the player's real counts. The value 2 makes the cell draw its number as
  // well as the picture: kind 19 grade 2 and kind 21 grade 0 give 2, while kind 21 grade 1 gives
  // 0.
  if (settings::debug_show_all_medals.value()) return medal.kind >= first_game_complete_kind && medal.grade > 0 ? 0 : 2;
  return player == nullptr ? 0 : player->medal_count(medal);
}

}  // namespace

std::shared_ptr<TrophyScreen> TrophyScreen::create(ScreenSystem* system) {
  return std::make_shared<TrophyScreen>(system);
}

TrophyScreen::TrophyScreen(ScreenSystem* system)
    : BasicScreen(system, skin_key),
      ok_(std::make_unique<lark::ImageTextPushButton>(&control(), std::string(skin_key) + "/ok")) {
  ok_->set_on_click([this] { on_cancel(); });
  core::Session* session =
      system != nullptr && system->session_controller() ? system->session_controller()->session() : nullptr;
  const boost::shared_ptr<core::Profile> profile =
      session != nullptr ? session->current_profile() : boost::shared_ptr<core::Profile>();
  const core::CampaignPlayer* player = profile ? profile->property<core::CampaignPlayer>().get() : nullptr;

  // Grades run inside kinds, so with three grades the cell of kind 5 grade 1 has index 16 in
  // medals_; the places follow from index 69.
  for (std::int32_t kind = 0; kind < TrophyRoomMedalControl::prize_place_kind; ++kind) {
    for (std::int32_t grade = 0; grade < core::medal_grade_count; ++grade) {
      const logic::MedalId medal{kind, grade};
      medals_.push_back(
          std::make_shared<TrophyRoomMedalControl>(&control(), session, medal, shown_count(player, medal)));
    }
  }
  // Can hold fewer entries than there are grades, hence the size test before indexing below.
  const std::vector<core::ResultEntry> places =
      session != nullptr ? session->best_results(core::medal_grade_count) : std::vector<core::ResultEntry>();
  for (std::int32_t grade = 0; grade < core::medal_grade_count; ++grade) {
    const auto place = static_cast<std::size_t>(grade);
    // The whole name, letter case included: another player's place is not
    // this player's.
    const bool held = profile && place < places.size() && places[place].name() == profile->name();
    // A place is held at most once, so the count stays at 1 and no number is drawn, even with the
    // debug setting.
    const std::uint32_t count = settings::debug_show_all_medals.value() || held ? 1 : 0;
    medals_.push_back(std::make_shared<TrophyRoomMedalControl>(
        &control(), session, logic::MedalId{TrophyRoomMedalControl::prize_place_kind, grade}, count));
  }
}

TrophyScreen::~TrophyScreen() = default;

void TrophyScreen::on_cancel() {
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->close_top();
}

}  // namespace nurax::ob::gui
