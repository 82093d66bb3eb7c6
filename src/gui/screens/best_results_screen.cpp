/*
 * Shows the session's best results as rows of text, rebuilt from the session at each focus and
 * painted over the base drawing. Clearing goes through a dialog whose callback empties the
 * session's tables but leaves the rows alone. They change at the next focus, which finds the
 * tables empty and asks for the skin's default rows.
 */
#include "gui/screens/best_results_screen.h"

#include <string>
#include <utility>

#include "core/results.h"
#include "core/session.h"
#include "foundation/text.h"
#include "gui/screen_system.h"
#include "gui/screens/confirm_remove_results_screen.h"
#include "gui/session_controller.h"
#include "gui/skin_bridges.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"

namespace nurax::ob::gui {

namespace {

std::string results_path(const char* part) { return std::string(BestResultsScreen::skin_key) + part; }

// A missing result, or one of a kind without a score, gives an empty text, so the row still shows
// its name.
std::wstring score_text(const core::ResultEntry& row) {
  const auto* score = dynamic_cast<const core::ScoreLevelResult*>(row.result().get());
  return score == nullptr ? std::wstring() : std::to_wstring(score->score());
}

}  // namespace

std::shared_ptr<BestResultsScreen> BestResultsScreen::create(ScreenSystem* system) {
  return std::make_shared<BestResultsScreen>(system);
}

BestResultsScreen::BestResultsScreen(ScreenSystem* system)
    : BasicScreen(system, skin_key),
      cancel_(std::make_unique<lark::ImageTextPushButton>(&control(), results_path("/cancel"))),
      clear_(std::make_unique<lark::ImageTextPushButton>(&control(), results_path("/clear"))) {
  // The callbacks hold a plain pointer to this screen, which owns both buttons.
  cancel_->set_on_click([this] { on_cancel(); });
  clear_->set_on_click([this] { on_clear(); });
}

BestResultsScreen::~BestResultsScreen() = default;

// Null while the screen is on no stack, so callers have to test it.
core::Session* BestResultsScreen::session() const {
  const ScreenSystem* system = screen_system();
  if (system == nullptr || !system->session_controller()) return nullptr;
  return system->session_controller()->session();
}

void BestResultsScreen::on_focus() {
  BasicScreen::on_focus();
  // Emptied before the early returns below, so that no rows of an earlier focus stay on the
  // screen.
  spots_.clear();
  core::Session* current = session();
  lark::Skin* skin = lark::skin();
  if (current == nullptr || skin == nullptr) return;
  std::vector<core::ResultEntry> rows = current->best_results(shown_rows);
  if (rows.empty()) {
    current->add_default_results(LarkSkinLookup(*skin));
    // Read again because rows is a separate list that the added defaults do not reach.
    rows = current->best_results(shown_rows);
  }
  if (rows.empty()) {
    clear_->disable();
    return;
  }
  // Each column has a start and a step, both from the skin: a start of (100, 80) with a step of
  // (0, 30) puts the third row at (100, 140).
  math::Point2<int> name_at = skin->position(results_path("/name"));
  const math::Point2<int> name_step = skin->offset(results_path("/name"));
  // Advanced like the others, though no stage is shown.
  math::Point2<int> stage_at = skin->position(results_path("/game-stage"));
  const math::Point2<int> stage_step = skin->offset(results_path("/game-stage"));
  math::Point2<int> score_at = skin->position(results_path("/score"));
  const math::Point2<int> score_step = skin->offset(results_path("/score"));
  const auto add = [this](const std::string& node, const std::wstring& text, const math::Point2<int>& at) {
    auto spot = std::make_shared<lark::StringSpot>();
    spot->set_font(lark::skin()->font_at(node + "/font"));
    spot->set_color(lark::skin()->color(node));
    spot->set_text(text);
    spot->set_position(at);
    // Measured last, since the size depends on the font and the text set above.
    spot->set_dimensions(spot->text_dimensions());
    spots_.push_back(std::move(spot));
  };
  for (const core::ResultEntry& row : rows) {
    add(results_path("/name"), to_wide(row.name()), name_at);
    add(results_path("/score"), score_text(row), score_at);
    name_at = {name_at.x + name_step.x, name_at.y + name_step.y};
    stage_at = {stage_at.x + stage_step.x, stage_at.y + stage_step.y};
    score_at = {score_at.x + score_step.x, score_at.y + score_step.y};
  }
}

void BestResultsScreen::on_cancel() {
  // The qualified call reaches the stack link of the base class, which the typed screen_system()
  // of the game's screens hides.
  if (screens::ScreenSystem* stack = screens::Screen::screen_system()) stack->close_top();
}

void BestResultsScreen::draw(Lark::Graphics* g) {
  BasicScreen::draw(g);
  for (const auto& spot : spots_) spot->draw(g);
}

void BestResultsScreen::on_clear() {
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  ScreenSystem* system = screen_system();
  if (stack == nullptr || system == nullptr || !system->session_controller()) return;
  const std::shared_ptr<ConfirmRemoveResultsScreen> dialog =
      system->session_controller()->confirm_remove_results_screen();
  // Set before the dialog is shown, so that its answer finds this screen's callback.
  dialog->set_callback([this] { clear_results(); });
  stack->show_modal(dialog);
}

void BestResultsScreen::clear_results() {
  if (core::Session* current = session()) current->clear_results();
}

}  // namespace nurax::ob::gui
