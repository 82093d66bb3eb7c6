/*
 * Shows a saved game's stage and score and reports which of three choices the player made. The
 * constructor styles the two lines and binds the buttons; set_stage and set_score fill the lines
 * later, through one helper that centres them. The choices and Escape reach the receiver through
 * callback_, and nothing here closes the dialog.
 */
#include "gui/screens/continue_saved_game_screen.h"

#include <string>
#include <utility>

#include "core/stage.h"
#include "foundation/text.h"
#include "lark/gui/skin.h"

namespace nurax::ob::gui {

namespace {

const std::string key = ContinueSavedGameScreen::skin_key;

// The caption of the skin text path, a blank and the value.
void set_line(lark::StringSpot& spot, const std::string& caption, const std::string& value, const std::string& node,
              int width) {
  lark::Skin* main = lark::skin();
  if (main == nullptr) return;
  // Caption and node are separate because they can differ: the stage's caption is read at "/stage"
  // but its height at "/game-stage". The score uses "/score" for both.
  place_centred_line(spot, main->text(key + caption) + L" " + to_wide(value), width, main->position(key + node).y);
}

}  // namespace

std::shared_ptr<ContinueSavedGameScreen> ContinueSavedGameScreen::create(ScreenSystem* system) {
  return std::make_shared<ContinueSavedGameScreen>(system);
}

ContinueSavedGameScreen::ContinueSavedGameScreen(ScreenSystem* system) : ModalScreenWithText(system, skin_key) {
  if (lark::Skin* main = lark::skin()) {
    // Fonts are set here, before a value arrives, because the setters measure the text to centre
    // it.
    score_.set_font(main->font_at(key + "/score/font"));
    score_.set_color(main->color(key + "/score"));
    stage_.set_font(main->font_at(key + "/game-stage/font"));
    stage_.set_color(main->color(key + "/game-stage"));
  }
  // The actions refer to callback_ itself, so one set after construction is the one called. It is
  // declared before buttons_ and therefore destroyed after them.
  buttons_.add(control(), key, "/load-saved-game", result_action(callback_, ButtonId::load_saved_game));
  buttons_.add(control(), key, "/start-new-game", result_action(callback_, ButtonId::start_new_game));
  buttons_.add(control(), key, "/cancel", result_action(callback_, ButtonId::cancel));
}

void ContinueSavedGameScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

void ContinueSavedGameScreen::set_stage(const core::Stage& stage) {
  set_line(stage_, "/stage", core::to_string(stage), "/game-stage", dimensions().width);
}

void ContinueSavedGameScreen::set_score(std::int32_t score) {
  set_line(score_, "/score", std::to_string(score), "/score", dimensions().width);
}

void ContinueSavedGameScreen::on_cancel() { raise_button_result(callback_, ButtonId::cancel); }

void ContinueSavedGameScreen::draw(Lark::Graphics* g) {
  ModalScreenWithText::draw(g);
  score_.draw(g);
  stage_.draw(g);
}

}  // namespace nurax::ob::gui
