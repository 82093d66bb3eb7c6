/*
 * Lays out a table of results in two value columns, the player's own and the best, under a stage
 * line. set_game_stage() and set_results() turn skin texts, positions and record values into
 * positioned text spots, which draw() then only paints. Tooltips work apart from the spots:
 * transparent to the table's layout, they belong to extra child controls placed over the value
 * cells. Both setters do nothing without a loaded skin, so the skin must be there before they are
 * called.
 */
#include "gui/screens/stats_screen.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/records.h"
#include "core/stage.h"
#include "foundation/stream/str_map.h"
#include "foundation/text.h"
#include "framework/color.h"
#include "lark/gui/control.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/text_tooltip.h"

namespace nurax::ob::gui {

namespace {

std::string stats_path(const char* part) { return std::string(StatsScreen::skin_key) + part; }
std::string text_path(const char* part) { return std::string(StatsScreen::texts_key) + part; }

// Pairs a row title with the entry it shows. The title is only the last part of a skin path,
// completed by text_path(), and the order of the array is the order on screen.
struct Row {
  const char* title;
  core::Records::Index entry;
};

// The last row, the time spent, follows these.
constexpr Row count_rows[] = {
    {"/score", core::Records::score_index},
    {"/chains_number", core::Records::chain_num_index},
    {"/combos_number", core::Records::combo_num_index},
    {"/indirect_number", core::Records::indirect_num_index},
    {"/sniper_number", core::Records::sniper_num_index},
    {"/coins_number", core::Records::coins_num_index},
    {"/words_number", core::Records::words_num_index},
    {"/chain_max", core::Records::chain_max_index},
    {"/combo_max", core::Records::combo_max_index},
    {"/indirect_max", core::Records::indirect_max_index},
    {"/lifes_expend", core::Records::lifes_expend_index},
};
constexpr const char* time_row_title = "/time_expend";

std::string two_digits(std::uint32_t n) {
  std::string digits = std::to_string(n);
  if (n < 10) digits.insert(digits.begin(), '0');
  return digits;
}

// The skin text "/game-stage" of the stage.
std::string stage_text(lark::Skin& skin, const core::Stage& stage) {
  WStrMap variables;
  variables.set(L"%stage%", to_wide(core::to_string(stage)));
  return to_narrow(skin.substituted_text(stats_path("/game-stage"), variables));
}

// Hover texts for the two value cells of one row; for an empty string no tooltip area is made.
struct Tooltips {
  std::string your;
  std::string best;
};

// A template so that both the count entries and the time entry fit; it needs only their stage and
// player_name. In the campaign form the player's cell names the stage and the best cell the stage
// and the holder. For a single stage only the holder is named, as the stage is already in the line
// above the table.
template <class Entry>
Tooltips row_tooltips(lark::Skin& skin, bool statistics, const Entry& your, const Entry& best, bool your_has_data,
                      bool best_has_data) {
  Tooltips texts;
  if (statistics) {
    if (your_has_data) texts.your = stage_text(skin, your.stage);
    if (best_has_data) texts.best = stage_text(skin, best.stage) + "\n" + best.player_name;
  } else if (best_has_data) {
    texts.best = best.player_name;
  }
  return texts;
}

}  // namespace

struct StatsScreen::TextStyle {
  boost::shared_ptr<Lark::Font> font;
  Lark::Color color;
};

std::shared_ptr<StatsScreen> StatsScreen::create(ScreenSystem* system) { return std::make_shared<StatsScreen>(system); }

StatsScreen::StatsScreen(ScreenSystem* system)
    : BasicModalScreen(system, skin_key),
      ok_(std::make_unique<lark::ImageTextPushButton>(&control(), stats_path("/ok"))) {
  ok_->set_on_click([this] { raise_result(ButtonId::ok); });
}

StatsScreen::~StatsScreen() {
  // The areas leave the root control before it goes.
  tooltip_areas_.clear();
}

void StatsScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

void StatsScreen::raise_result(ButtonId id) {
  if (callback_) callback_(id);
}

std::string StatsScreen::format_time(float seconds) {
  // Negative times come from a clock set back; they and NaN read as 0, and
  // the cast is kept inside the 32-bit range.
  std::uint32_t t = 0;
  // As a float the constant becomes 4294967296, and the next lower float, 4294967040, fits in 32
  // bits, so the cast below stays in range. NaN fails both tests and keeps 0.
  if (seconds >= 4294967295.0f) {
    t = 4294967295u;
  } else if (seconds > 0) {
    t = static_cast<std::uint32_t>(std::trunc(seconds));
  }
  // Minutes are not carried into hours: 3725.9 is cut to 3725 and gives "62:05".
  return two_digits(t / 60) + ":" + two_digits(t % 60);
}

std::string StatsScreen::format_count(std::uint32_t stored) {
  // The stored bits are read as a signed number: 4294967291 gives "-5".
  return std::to_string(static_cast<std::int32_t>(stored));
}

void StatsScreen::set_game_stage(bool statistics, const core::Stage& stage) {
  lark::Skin* skin = lark::skin();
  if (skin == nullptr) return;
  stage_line_.set_font(skin->font_at(stats_path("/game-stage/font")));
  stage_line_.set_color(skin->color(stats_path("/game-stage")));
  if (statistics) {
    stage_line_.set_text(skin->text(text_path("/statistics")));
  } else {
    WStrMap variables;
    variables.set(L"%stage%", to_wide(core::to_string(stage)));
    stage_line_.set_text(skin->substituted_text(stats_path("/game-stage-complete"), variables));
  }
  // Measured after font and text are set, since the size depends on both. Only y comes from the
  // skin; x centres the line: a control 800 wide and a text 300 wide give 250.
  const math::Dimensions2<int> size = stage_line_.text_dimensions();
  stage_line_.set_dimensions(size);
  stage_line_.set_position(
      {(control().dimensions().width - size.width) / 2, skin->position(stats_path("/game-stage")).y});
}

void StatsScreen::add_spot(Spots& list, const std::string& text, int x, int y, bool centred, const TextStyle& style) {
  auto spot = std::make_shared<lark::StringSpot>();
  spot->set_font(style.font);
  spot->set_color(style.color);
  spot->set_text(to_wide(text));
  const math::Dimensions2<int> size = spot->text_dimensions();
  spot->set_dimensions(size);
  // For a centred cell x is the middle of the text: 300 with a text 51 wide gives 300 - 25 = 275.
  if (centred) x -= size.width / 2;
  spot->set_position({x, y});
  list.push_back(std::move(spot));
}

void StatsScreen::add_text_row(Spots& list, const std::string& title, const std::string& your_text,
                               const std::string& best_text, bool your_has_data, bool best_has_data, int y_base,
                               const TextStyle& style) {
  lark::Skin& skin = *lark::skin();
  const std::string table = stats_path("/table");
  // Each row adds three spots, so size() / 3 is the number of rows already in the list: with 6
  // spots, a height of 20 and y_base 100, y is 140. Nothing but whole rows may go into the list,
  // or later rows land at the wrong height.
  const int y = y_base + static_cast<int>(list.size() / 3) * skin.int_value(table, "string_height");
  add_spot(list, title, skin.position(table).x, y, false, style);
  add_spot(list, your_has_data ? your_text : "-", skin.int_value(table, "column1"), y, true, style);
  add_spot(list, best_has_data ? best_text : "-", skin.int_value(table, "column2"), y, true, style);
}

void StatsScreen::add_tooltip_area(const std::string& text, int x, int y, int width, int height) {
  if (text.empty()) return;
  auto area = std::make_shared<lark::Control>(&control(), std::string());
  area->set_position({x, y});
  area->set_dimensions({width, height});
  area->set_tooltip(lark::make_text_tooltip(stats_path("/tooltip"), to_wide(text)));
  tooltip_areas_.push_back(std::move(area));
}

void StatsScreen::set_results(bool statistics, const core::Records& your, const core::Records& best) {
  lark::Skin* skin = lark::skin();
  // add_text_row() dereferences lark::skin() without a test and relies on this one.
  if (skin == nullptr) return;
  const TextStyle titles{skin->font_at(stats_path("/titles/font")), skin->color(stats_path("/titles"))};
  // Both flags are true so that the headings are not replaced by dashes.
  add_text_row(headings_, to_narrow(skin->text(text_path("/type"))), to_narrow(skin->text(text_path("/your"))),
               to_narrow(skin->text(text_path("/best"))), true, true, skin->position(stats_path("/titles")).y, titles);

  const std::string table = stats_path("/table");
  const TextStyle cells{skin->font_at(stats_path("/table/font")), skin->color(table)};
  const int y_base = skin->position(table).y;
  const bool your_data = your.has_data();
  const bool best_data = best.has_data();
  std::vector<Tooltips> tooltips;
  for (const Row& row : count_rows) {
    const core::Records::Entry& mine = your.entry(row.entry);
    const core::Records::Entry& top = best.entry(row.entry);
    tooltips.push_back(row_tooltips(*skin, statistics, mine, top, your_data, best_data));
    add_text_row(table_, to_narrow(skin->text(text_path(row.title))), format_count(mine.value), format_count(top.value),
                 your_data, best_data, y_base, cells);
  }
  // The time has its own accessor and is shown as minutes and seconds, so it is handled outside
  // the loop. Its tooltip goes in last, like its row, to keep both in step.
  tooltips.push_back(row_tooltips(*skin, statistics, your.time_expend(), best.time_expend(), your_data, best_data));
  add_text_row(table_, to_narrow(skin->text(text_path(time_row_title))), format_time(your.time_expend().value),
               format_time(best.time_expend().value), your_data, best_data, y_base, cells);

  const int width = skin->int_value(table, "tooltip_width");
  const int height = skin->int_value(table, "string_height");
  // Half the width is taken off so that the area is centred on its column like the cell text:
  // column 300 and width 80 give 260.
  const int x1 = skin->int_value(table, "column1") - width / 2;
  const int x2 = skin->int_value(table, "column2") - width / 2;
  for (std::size_t i = 0; i < tooltips.size(); ++i) {
    // Must agree with the row height in add_text_row(), so that area i covers row i; this also
    // needs table_ to be empty when the rows are added.
    const int y = y_base + static_cast<int>(i) * height;
    add_tooltip_area(tooltips[i].your, x1, y, width, height);
    add_tooltip_area(tooltips[i].best, x2, y, width, height);
  }
}

void StatsScreen::draw(Lark::Graphics* g) {
  BasicModalScreen::draw(g);
  stage_line_.draw(g);
  for (const auto& spot : headings_) spot->draw(g);
  for (const auto& spot : table_) spot->draw(g);
}

}  // namespace nurax::ob::gui
