/*
 * Draws one medal cell and supplies its tooltip. The medal's kind and grade select the skin node
 * that places the cell and the image that fills it. The count decides what is visible: nothing for
 * 0, the picture for 1, and the picture with a number from 2 up. The tooltip is available in all
 * these cases, as its text depends on the session and on whether the medal is earned.
 */
#include "gui/screens/trophy_room_medal_control.h"

#include <string>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "gui/screens/medal_description.h"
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

std::string grade_suffix(const logic::MedalId& medal) { return std::to_string(medal.grade); }

}  // namespace

// The base class is built before medal_, so the node comes from the static node_of() and the
// parameter, not from the member.
TrophyRoomMedalControl::TrophyRoomMedalControl(lark::Control* parent, core::Session* session,
                                               const logic::MedalId& medal, std::uint32_t count)
    : lark::Control(parent, node_of(medal), lark::lang_property_manager_id),
      medal_(medal),
      count_(count),
      session_(session) {
  if (count_ == 0) return;
  // The image name joins medal name and grade directly, unlike the node path, which has "/level"
  // between them.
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

std::wstring TrophyRoomMedalControl::tooltip_text() const { return medal_description(session_, medal_, count_ != 0); }

std::shared_ptr<lark::Tooltip> TrophyRoomMedalControl::tooltip() {
  // The text is put together at each call, not stored when the cell is built.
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
    // Right-aligned, so longer numbers grow to the left: a cell 64 wide, a text 10 wide and an
    // offset of 4 give x = 50.
    g->DrawString(text, size.width - font->StringWidth(text) - offset.x, size.height - offset.y);
  }
  if (settings::debug_draw_control_rect.value()) {
    g->SetColor(Lark::Color(255, 255, 255));
    g->DrawRect(0, 0, size.width, size.height);
  }
}

}  // namespace nurax::ob::gui
