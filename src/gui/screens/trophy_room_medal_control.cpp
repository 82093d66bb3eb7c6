#include "gui/screens/trophy_room_medal_control.h"

#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/results.h"
#include "core/session.h"
#include "foundation/stream/str_map.h"
#include "foundation/text.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "gui/settings.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/text_tooltip.h"
#include "logic/game/medals.h"

namespace nurax::ob::gui {
namespace {

constexpr const char* medals_node = "menu/trophy-room/medals/";
constexpr const char* count_node = "menu/trophy-room/medals/num";
constexpr const char* count_font = "menu/game/medals/font";
constexpr const char* tooltip_node = "menu/trophy-room/tooltip";
constexpr std::int32_t play_time_kind = 16;
constexpr std::int32_t quick_complete_kind = 19;
constexpr std::int32_t first_game_complete_kind = 20;

std::string grade_suffix(const logic::MedalId& medal) { return std::to_string(medal.grade); }

const core::CampaignPlayer* player_of(const core::Session* session) {
  if (session == nullptr || !session->has_profile()) return nullptr;
  return session->current_profile()->property<core::CampaignPlayer>().get();
}

std::wstring whole_minutes(float seconds) { return std::to_wstring(static_cast<std::int64_t>(seconds / 60.0f)); }

}  // namespace

TrophyRoomMedalControl::TrophyRoomMedalControl(lark::Control* parent, core::Session* session,
                                               const logic::MedalId& medal, std::uint32_t count)
    : lark::Control(parent, node_of(medal), lark::lang_property_manager_id),
      medal_(medal),
      count_(count),
      session_(session) {
  if (count_ == 0) return;
  picture_.set_image(
      lark::skin()->image("menu/game/medals/" + std::string(logic::medal_name(medal_.kind)) + grade_suffix(medal_)));
  // The cell has no per-frame update: the picture shows its first frame.
  picture_.play();
  picture_.set_position({0, 0});
}

TrophyRoomMedalControl::~TrophyRoomMedalControl() = default;

std::string TrophyRoomMedalControl::node_of(const logic::MedalId& medal) {
  return medals_node + std::string(logic::medal_name(medal.kind)) + "/level" + grade_suffix(medal);
}

std::wstring TrophyRoomMedalControl::tooltip_text() const {
  WStrMap variables;
  const core::CampaignPlayer* player = player_of(session_);
  const std::int32_t kind = medal_.kind;
  if (kind == prize_place_kind) {
    std::wstring name;
    if (session_ != nullptr) {
      const std::vector<core::ResultEntry> rows = session_->best_results(3);
      if (medal_.grade >= 0 && static_cast<std::size_t>(medal_.grade) < rows.size()) {
        name = to_wide(rows[static_cast<std::size_t>(medal_.grade)].name());
      }
    }
    variables.set(L"%name%", name);
  } else if (player != nullptr && kind == play_time_kind) {
    variables.set(L"%time%", whole_minutes(player->best_play_time()));
    variables.set(L"%curtime%", whole_minutes(session_->play_time()));
  } else if (player != nullptr && kind == quick_complete_kind) {
    variables.set(L"%count%", std::to_wstring(player->total(medal_.grade)));
  } else if (player != nullptr && kind < first_game_complete_kind) {
    variables.set(L"%count%", std::to_wstring(player->medal_value(kind)));
  }
  const std::string text_path = medals_node + std::string(logic::medal_name(kind)) + grade_suffix(medal_) +
                                (count_ != 0 ? "/@exist" : "/@not_exist");
  return lark::skin()->substituted_text(text_path, variables);
}

std::shared_ptr<lark::Tooltip> TrophyRoomMedalControl::tooltip() {
  return std::make_shared<lark::TextTooltip>(tooltip_node, tooltip_text());
}

void TrophyRoomMedalControl::on_draw(Lark::Graphics* g) {
  picture_.draw(g);
  const math::Dimensions2<int> size = dimensions();
  if (count_ > 1) {
    lark::Skin& skin = *lark::skin();
    const boost::shared_ptr<Lark::Font> font = skin.font(count_font);
    g->SetFont(font);
    g->SetColor(skin.color(count_node));
    const std::wstring text = std::to_wstring(count_);
    const math::Point2<int> offset = skin.offset(count_node);
    g->DrawString(text, size.width - font->StringWidth(text) - offset.x, size.height - offset.y);
  }
  if (settings::debug_draw_control_rect.value()) {
    g->SetColor(Lark::Color(255, 255, 255));
    g->DrawRect(0, 0, size.width, size.height);
  }
}

}  // namespace nurax::ob::gui
