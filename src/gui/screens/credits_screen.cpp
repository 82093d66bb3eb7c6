/*
 * Shows the publisher's line on the skinned credits page and closes on its button or Escape, both
 * through on_cancel. The line takes its font, colour and text from the main menu's skin nodes, so
 * a change to those shows here too.
 */
#include "gui/screens/credits_screen.h"

#include "lark/gui/skin.h"

namespace nurax::ob::gui {

namespace {

// The main menu's publisher line, in the welcome line's font.
constexpr const char* publisher_node = "menu/main/publisher_text";

}  // namespace

std::shared_ptr<CreditsScreen> CreditsScreen::create(ScreenSystem* system) {
  return std::make_shared<CreditsScreen>(system);
}

CreditsScreen::CreditsScreen(ScreenSystem* system)
    : BasicScreen(system, skin_key), publisher_text_(&control(), publisher_node) {
  if (lark::Skin* main = lark::skin()) {
    publisher_text_.set_font(main->font_at("menu/main/welcome/font"));
    publisher_text_.set_color(main->color(publisher_node));
    publisher_text_.set_text(main->text("menu/main/@publisher_text"));
    // Comes last, since the measured size depends on the font and text set above.
    publisher_text_.set_dimensions(publisher_text_.text_dimensions());
  }
  buttons_.add(control(), skin_key, "/ok", [this] { on_cancel(); });
}

void CreditsScreen::on_cancel() { close_top(*this); }

}  // namespace nurax::ob::gui
