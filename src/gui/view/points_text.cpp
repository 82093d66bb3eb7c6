/*
 * Turns one scoring action into a floating text and books its feats. The first line is the points;
 * each feat present adds a line and, except for high speed, updates the stage records when a
 * campaign player exists. Chains and combos also go through book_medal, which may add a medal to
 * the desktop's row and raises the player's best value. The collected lines end up in a single
 * text renderer at the action's position, in the colour's skin tint.
 */
#include "gui/view/points_text.h"

#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/session.h"
#include "foundation/text.h"
#include "gui/settings.h"
#include "gui/view/game_desktop.h"
#include "gui/view/medal_row_seam.h"
#include "gui/view/text_renderer.h"
#include "lark/gui/skin.h"
#include "logic/game/game_action.h"
#include "logic/game/medal_id.h"
#include "logic/game/medals.h"

namespace nurax::ob::gui {

namespace {

constexpr const char* points_node = "menu/points";

std::string feat_text(const char* feat) { return to_narrow(lark::skin()->text(std::string(points_node) + "/" + feat)); }

// A chain or combo: its medal when the count equals one of the kind's norms,
// and the player's best value of the kind.
void book_medal(GameDesktop& desktop, core::CampaignPlayer* player, std::int32_t kind, std::uint32_t count) {
  // A negative grade means the count earns no medal. The medal row is filled even without a
  // campaign player, and the player's value is raised even when no medal was earned.
  const std::int32_t grade = logic::medal_grade_for_count(kind, count, false);
  if (grade >= 0) desktop.medal_row().add_medal({kind, grade});
  if (player != nullptr) player->raise_medal_value(kind, count);
}

}  // namespace

void show_points(GameDesktop& desktop, const logic::GameActionPoints& points) {
  core::CampaignPlayer* player = core::campaign_player_of(desktop.session());
  // Null without a campaign player, which is why each feat below tests it; the text is shown
  // either way. The records belong to the player and are only borrowed here.
  core::Records* records = player != nullptr ? &player->stage_records() : nullptr;
  std::vector<std::string> lines{std::to_string(points.points)};
  // Negative counts are no feat: they would wrap the records' unsigned maxima.
  if (points.chain() > 0) {
    // The cast is sound because the count is above zero here; -1 would become 4294967295 and stick
    // as the maximum. A chain of 3 adds the skin's chain text followed by " x3".
    const auto count = static_cast<std::uint32_t>(points.chain());
    lines.push_back(feat_text("chain") + " x" + std::to_string(count));
    if (records != nullptr) {
      records->inc_chain_num();
      records->raise_chain_max(count);
    }
    book_medal(desktop, player, logic::chain, count);
  }
  if (points.combo() > 0) {
    const auto count = static_cast<std::uint32_t>(points.combo());
    lines.push_back(feat_text("combo") + " x" + std::to_string(count));
    if (records != nullptr) {
      records->inc_combo_num();
      records->raise_combo_max(count);
    }
    book_medal(desktop, player, logic::combo, count);
  }
  // Indirect hits count in the records but do not go through book_medal, so they bring no medal.
  if (points.indirect() > 0) {
    const auto count = static_cast<std::uint32_t>(points.indirect());
    lines.push_back(feat_text("indirect") + " x" + std::to_string(count));
    if (records != nullptr) {
      records->inc_indirect_num();
      records->raise_indirect_max(count);
    }
  }
  if (points.sniper_shot()) {
    lines.push_back(feat_text("sniper_shot"));
    if (records != nullptr) records->inc_sniper_num();
  }
  // High speed leaves the records alone. The number shown is the current setting, not a value
  // carried by the action.
  if (points.high_speed()) {
    lines.push_back(feat_text("high-speed") + " +" +
                    std::to_string(settings::bonuses_high_speed_bonus_increment.value()));
  }
  lark::Skin& skin = *lark::skin();
  const Lark::Color c = skin.color(std::string("menu/game/text_colors/") + color_name(points.colour));
  // The lines are moved into the renderer, so the vector must not be used after this call.
  desktop.add_renderer(std::make_shared<TextRenderer>(&desktop, std::move(lines), points.position, skin.font("Points"),
                                                      c.mRed, c.mGreen, c.mBlue, c.mAlpha));
}

}  // namespace nurax::ob::gui
