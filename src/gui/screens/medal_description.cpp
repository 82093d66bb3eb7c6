/*
 * Turns a medal into display text by choosing figures from the session according to the medal's
 * kind, storing them as placeholder values and letting the skin substitute them into a text. The
 * text's path is put together from the medal's name, its grade and whether it was earned. When no
 * branch matches, the skin gets an empty variable set.
 */
#include "gui/screens/medal_description.h"

#include <cstdint>
#include <vector>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/results.h"
#include "core/session.h"
#include "foundation/stream/str_map.h"
#include "foundation/text.h"
#include "gui/screens/trophy_room_medal_control.h"
#include "lark/gui/skin.h"
#include "logic/game/medal_id.h"
#include "logic/game/medals.h"

namespace nurax::ob::gui {
namespace {

constexpr std::int32_t play_time_kind = 16;
constexpr std::int32_t quick_complete_kind = 19;
constexpr std::int32_t first_game_complete_kind = 20;
constexpr std::int32_t prize_place_kind = TrophyRoomMedalControl::prize_place_kind;

// The cast drops the fraction: 150 seconds give 2, and 59 give 0.
std::wstring whole_minutes(float seconds) { return std::to_wstring(static_cast<std::int64_t>(seconds / 60.0f)); }

}  // namespace

std::wstring medal_description(core::Session* session, const logic::MedalId& medal, bool earned) {
  WStrMap variables;
  const core::CampaignPlayer* player = core::campaign_player_of(session);
  const std::int32_t kind = medal.kind;
  if (kind == prize_place_kind) {
    std::wstring name;
    if (session != nullptr) {
      // The grade indexes the rows from zero: with two rows, grades 0 and 1 find a name and grade
      // 2 leaves it empty.
      const std::vector<core::ResultEntry> rows = session->best_results(3);
      if (medal.grade >= 0 && static_cast<std::size_t>(medal.grade) < rows.size()) {
        name = to_wide(rows[static_cast<std::size_t>(medal.grade)].name());
      }
    }
    variables.set(L"%name%", name);
  } else if (player != nullptr && kind == play_time_kind) {
    variables.set(L"%time%", whole_minutes(player->best_play_time()));
    variables.set(L"%curtime%", whole_minutes(session->play_time()));
  } else if (player != nullptr && kind == quick_complete_kind) {
    variables.set(L"%count%", std::to_wstring(player->total(medal.grade)));
  } else if (player != nullptr && kind < first_game_complete_kind) {
    // Kinds 16 and 19 are below 20 too, so this range has to come after their own branches, or
    // they would show medal_value instead.
    variables.set(L"%count%", std::to_wstring(player->medal_value(kind)));
  }
  const std::string text_path = "menu/trophy-room/medals/" + std::string(logic::medal_name(kind)) +
                                std::to_string(medal.grade) + (earned ? "/@exist" : "/@not_exist");
  return lark::skin()->substituted_text(text_path, variables);
}

}  // namespace nurax::ob::gui
