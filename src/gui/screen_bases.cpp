/*
 * Builds text dialogs from two skin nodes and gives each screen its link to the game's own stack
 * type. The dialog's constructor works out the shared layout path before its base is built, then
 * reads it back through skin_path(): fonts, colours and the title's height come from there, the
 * words and the text's position from the key's own node.
 */
#include "gui/screen_bases.h"

#include "gui/screen_system.h"
#include "lark/gui/skin.h"

namespace nurax::ob::gui {

namespace {

constexpr const char* dialogs_node = "menu/dialogs/";

}  // namespace

BasicScreen::BasicScreen(ScreenSystem* /*system*/, const std::string& skin_key) : lark::BasicScreen(skin_key) {}

// A stack of another type gives null too, since the cast is checked.
ScreenSystem* BasicScreen::screen_system() const {
  return dynamic_cast<ScreenSystem*>(lark::BasicScreen::screen_system());
}

// A "type" of "small" gives "menu/dialogs/small"; without a skin only the prefix is left.
std::string ModalScreenWithText::dialog_layout(const std::string& skin_key) {
  lark::Skin* main = lark::skin();
  return dialogs_node + (main != nullptr ? main->value(skin_key, "type", "") : std::string());
}

ModalScreenWithText::ModalScreenWithText(ScreenSystem* system, const std::string& skin_key)
    : BasicModalScreen(system, dialog_layout(skin_key)) {
  lark::Skin* main = lark::skin();
  // Without a skin the dialog has no title and no text.
  if (main == nullptr) return;
  const std::string& layout = skin_path();
  title_.set_font(main->font_at(layout + "/title/font"));
  text_.set_font(main->font_at(layout + "/text/font"));
  title_.set_text(main->text(skin_key + "/@title"));
  text_.set_text(main->text(skin_key + "/@text"));
  title_.set_color(main->color(layout + "/title"));
  text_.set_color(main->color(layout + "/text"));
  const math::Dimensions2<int> title_size = title_.text_dimensions();
  // Centred by the measured width, so font and words must be set before: a title 200 wide in a
  // dialog 500 wide starts at x = 150.
  title_.set_position({(dimensions().width - title_size.width) / 2, main->position(layout + "/title").y});
  title_.set_dimensions(title_size);
  text_.set_position(main->position(skin_key + "/text"));
  text_.set_mode(1);
  text_.set_dimensions(dimensions());
}

void ModalScreenWithText::draw(Lark::Graphics* g) {
  BasicModalScreen::draw(g);
  title_.draw(g);
  text_.draw(g);
}

}  // namespace nurax::ob::gui
