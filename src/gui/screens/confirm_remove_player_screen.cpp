/*
 * Adds one line with the player's name to the shared confirmation dialog, styled and placed once
 * in the constructor and painted after the base so that it lies on top.
 */
#include "gui/screens/confirm_remove_player_screen.h"

#include "foundation/text.h"
#include "lark/gui/skin.h"

namespace nurax::ob::gui {

std::shared_ptr<ConfirmRemovePlayerScreen> ConfirmRemovePlayerScreen::create(ScreenSystem* system,
                                                                             const std::string& player_name) {
  return std::make_shared<ConfirmRemovePlayerScreen>(system, player_name);
}

ConfirmRemovePlayerScreen::ConfirmRemovePlayerScreen(ScreenSystem* system, const std::string& player_name)
    : ConfirmDialogScreen(system, skin_key) {
  lark::Skin* main = lark::skin();
  // Without a skin the name line is left unset, while the dialog and its buttons are already built
  // by the base.
  if (main == nullptr) return;
  const std::string node = std::string(skin_key) + "/name";
  // The font goes in before the line is placed, since centring measures the text.
  name_.set_font(main->font_at(node + "/font"));
  name_.set_color(main->color(node));
  place_centred_line(name_, to_wide(player_name), dimensions().width, main->position(node).y);
}

void ConfirmRemovePlayerScreen::draw(Lark::Graphics* g) {
  ConfirmDialogScreen::draw(g);
  name_.draw(g);
}

}  // namespace nurax::ob::gui
