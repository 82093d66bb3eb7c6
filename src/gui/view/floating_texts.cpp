/*
 * Builds one-line TextRenderers for the game view. The three builders differ in text, position and
 * style names, and all go through make_text, which resolves the font and colour in the
 * application's skin.
 */
#include "gui/view/floating_texts.h"

#include <vector>

#include "foundation/text.h"
#include "gui/view/text_renderer.h"
#include "lark/gui/skin.h"
#include "logic/way/way.h"

namespace nurax::ob::gui {

namespace {

// A floating text of the skin's font and the named text colour.
std::shared_ptr<TextRenderer> make_text(GameDesktop* desktop, std::string line, math::Point2<float> at,
                                        const char* font, const char* colour) {
  // The skin is dereferenced unchecked, so it must exist before a text is built.
  lark::Skin& skin = *lark::skin();
  // The colour argument is the last part of a skin path: "bonus_catch" is looked up as
  // "menu/game/text_colors/bonus_catch".
  const Lark::Color c = skin.color(std::string("menu/game/text_colors/") + colour);
  return std::make_shared<TextRenderer>(desktop, std::vector<std::string>{std::move(line)}, at, skin.font(font), c.mRed,
                                        c.mGreen, c.mBlue, c.mAlpha);
}

}  // namespace

std::shared_ptr<BasicRenderer> create_bonus_name_text(GameDesktop* desktop, math::Point2<float> point,
                                                      const std::string& text) {
  return make_text(desktop, text, point, "BonusName", "bonus_catch");
}

std::shared_ptr<TextRenderer> create_level_complete_points_text(GameDesktop* desktop, const math::Point2<float>& point,
                                                                std::int32_t points) {
  // The same name is used twice, once as the font and once as the colour entry.
  return make_text(desktop, std::to_string(points), point, "level_complete_effect_points",
                   "level_complete_effect_points");
}

std::shared_ptr<TextRenderer> create_back_home_text(GameDesktop* desktop, const logic::Way& way) {
  // The skin's text is converted to a narrow string because the renderer's lines are std::string;
  // the style is that of a caught bonus's name.
  return make_text(desktop, to_narrow(lark::skin()->text("menu/ostrel-back-home-word")), way.first_visible().position(),
                   "BonusName", "bonus_catch");
}

}  // namespace nurax::ob::gui
