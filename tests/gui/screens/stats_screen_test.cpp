/*
 * Shows the statistics screen with hand-made Records and checks the text, position and tooltips of
 * what it draws. The table tests open the screen modally, give it a stage and two sets of records,
 * the player's own and the best, and then read its spots. Those lie in one flat list, three to a
 * row (title, own value, best value), so the helpers take columns out of it by stride. Tooltip
 * areas form a second list that has entries just for columns with data.
 */
#include "gui/screens/stats_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/stage.h"
#include "gui/screens/menu_screens_fixture.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/text_tooltip.h"

namespace nurax::ob::gui {
namespace {

using Texts = std::vector<std::wstring>;

// Skin: headings at y 40, rows from y 60 every 15 pixels, columns centred
// at x 200 and 300, tooltip areas 80 wide.
class StatsScreenTest : public test::MenuScreensTest {
 protected:
  // Runs one step after showing the screen modally, so a test gets it back already on the system's
  // stack and stepped.
  std::shared_ptr<StatsScreen> Open() {
    auto screen = controller().stats_screen();
    system->show_modal(screen);
    Step();
    return screen;
  }
  static Texts Column(const StatsScreen::Spots& spots, std::size_t column) {
    Texts texts;
    // The list runs row by row, so a column is every third spot: for twelve rows, column 1 reads
    // indices 1, 4, 7 and so on to 34.
    for (std::size_t i = column; i < spots.size(); i += 3) texts.push_back(spots[i]->text());
    return texts;
  }
  // Every count 1..11 in table order, 75.9 s, stages and holders given.
  static core::Records Filled(const core::Stage& stage, const std::string& holder) {
    core::Records records;
    records.update_time(1.0f);
    for (int i = 0; i < core::Records::count_entries; ++i) {
      // Distinct values make swapped rows show up. The table does not follow this order: it starts
      // with index 9, the score of 10, and goes on with indices 0 to 8, which is why the expected
      // columns begin 10, 1, 2.
      records.entry(static_cast<core::Records::Index>(i)).value = static_cast<std::uint32_t>(i + 1);
    }
    records.time_expend().value = 75.9f;
    records.set_stage(stage);
    records.set_player_name(holder);
    return records;
  }
  // Tooltip texts by area, with the area's x.
  static std::vector<std::pair<int, std::wstring>> Tooltips(const StatsScreen& screen) {
    std::vector<std::pair<int, std::wstring>> found;
    for (const auto& area : screen.tooltip_areas()) {
      // An area whose tooltip is missing or of another type yields "(none)", so the comparison
      // fails with a readable text instead of a null access.
      const auto tooltip = std::dynamic_pointer_cast<lark::TextTooltip>(area->tooltip());
      found.emplace_back(area->position().x, tooltip ? tooltip->text() : L"(none)");
    }
    return found;
  }
};

// Fractions are cut, not rounded: 75.9 s is one minute and 15 s, and 59.99 s stays below a minute.
// Minutes never turn into hours, and two digits are a minimum width, so 6000 s reads 100:00.
// Negative times and NaN read as zero.
TEST_F(StatsScreenTest, TimesAreWholeMinutesAndSecondsAndNeverNegative) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {75.9f, "01:15"},
      {59.99f, "00:59"},
      {3600.0f, "60:00"},
      {6000.0f, "100:00"},
      {0.0f, "00:00"},
      {-5.0f, "00:00"},
      {std::numeric_limits<float>::quiet_NaN(), "00:00"},
      // No wrap past the 32-bit range.
      {1e12f, "71582788:15"},
  };
  // The last case is held at 4294967295 seconds, the largest unsigned 32-bit number: 71582788
  // minutes and 15 seconds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(StatsScreen::format_time(c.seconds), c.text);
  }
}

TEST_F(StatsScreenTest, TablesWithoutDataShowDashesUnderCompleteHeadingsAndNoTooltips) {
  const auto screen = Open();
  screen->set_game_stage(false, core::Stage(1, 2));
  // This asks for the campaign form, which gives both columns tooltips when they have data, so the
  // empty list below comes from the missing data alone.
  screen->set_results(true, core::Records(), core::Records());
  EXPECT_EQ(Column(screen->heading_spots(), 0), (Texts{L"Type"}));
  EXPECT_EQ(Column(screen->heading_spots(), 1), (Texts{L"You"}));
  EXPECT_EQ(Column(screen->heading_spots(), 2), (Texts{L"Best"}));
  EXPECT_EQ(screen->heading_spots()[0]->rect().top, 40);
  EXPECT_EQ(Column(screen->table_spots(), 0),
            (Texts{L"Score", L"Chains", L"Combos", L"Indirect", L"Sniper", L"Coins", L"Words", L"Chain max",
                   L"Combo max", L"Indirect max", L"Lives", L"Time"}));
  EXPECT_EQ(Column(screen->table_spots(), 1), Texts(12, L"-"));
  EXPECT_EQ(Column(screen->table_spots(), 2), Texts(12, L"-"));
  EXPECT_TRUE(screen->tooltip_areas().empty());
}

TEST_F(StatsScreenTest, TheSubLevelFormComparesTheGameWithTheBestAndNamesOnlyTheBestHolder) {
  const auto screen = Open();
  screen->set_game_stage(false, core::Stage(1, 2));
  EXPECT_EQ(screen->stage_line().text(), L"Stage 1-2 complete");
  const int width = screen->stage_line().dimensions().width;
  // The line is centred in a width of 400 by whole-number division: a text 101 wide would start at
  // 149.
  EXPECT_EQ(screen->stage_line().rect().left, (400 - width) / 2);
  EXPECT_EQ(screen->stage_line().rect().top, 10);

  core::Records your = Filled(core::Stage(1, 2), "Me");
  // A stage that lost coins: the difference is negative.
  your.coins_num().value = static_cast<std::uint32_t>(-3);
  your.time_expend().value = 59.99f;
  const core::Records best = Filled(core::Stage(1, 2), "Ann");
  screen->set_results(false, your, best);
  // Stored as an unsigned 32-bit number, -3 is 4294967293; the table has to show it as signed
  // again.
  EXPECT_EQ(Column(screen->table_spots(), 1),
            (Texts{L"10", L"1", L"2", L"3", L"4", L"-3", L"6", L"7", L"8", L"9", L"11", L"00:59"}));
  EXPECT_EQ(Column(screen->table_spots(), 2),
            (Texts{L"10", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"11", L"01:15"}));
  // Row i lies 15 pixels below row i - 1; the values are centred on their
  // columns.
  for (std::size_t row = 0; row < 12; ++row) {
    SCOPED_TRACE(row);
    const auto& title = *screen->table_spots()[3 * row];
    const auto& mine = *screen->table_spots()[3 * row + 1];
    EXPECT_EQ(title.rect().left, 10);
    EXPECT_EQ(title.rect().top, 60 + 15 * static_cast<int>(row));
    // A value 20 wide would start at 190, whereas titles are aligned at their left edge.
    EXPECT_EQ(mine.rect().left, 200 - mine.dimensions().width / 2);
  }
  const auto tooltips = Tooltips(*screen);
  ASSERT_EQ(tooltips.size(), 12u);
  for (const auto& [x, text] : tooltips) {
    // An area 80 wide centred on x 300 starts at 260. The player's own column, at 160, has no
    // areas in this form.
    EXPECT_EQ(x, 300 - 40);
    EXPECT_EQ(text, L"Ann");
  }
  EXPECT_EQ(screen->tooltip_areas()[11]->position().y, 60 + 15 * 11);
}

TEST_F(StatsScreenTest, TheCampaignFormTellsTheStageOfEveryValueAndTheBestHolder) {
  const auto screen = Open();
  screen->set_game_stage(true, core::Stage());
  EXPECT_EQ(screen->stage_line().text(), L"Statistics");
  screen->set_results(true, Filled(core::Stage(1, 2), "Me"), Filled(core::Stage(3, 4), "Ann"));
  const auto tooltips = Tooltips(*screen);
  // Twelve rows with an area in both value columns. Within a row the own value comes before the
  // best one, so areas 0 and 1 belong to the first row. The own tooltip leaves out the holder
  // "Me".
  ASSERT_EQ(tooltips.size(), 24u);
  EXPECT_EQ(tooltips[0], (std::pair<int, std::wstring>{160, L"Stage 1-2"}));
  EXPECT_EQ(tooltips[1], (std::pair<int, std::wstring>{260, L"Stage 3-4\nAnn"}));
  // Resting the mouse on the first best value shows its tooltip.
  const math::Point2<int> at = screen->tooltip_areas()[1]->absolute_position();
  // The widget manager is given absolute coordinates; 40 is half the area's width and 7 about half
  // the row spacing.
  widgets.MouseMove(at.x + 40, at.y + 7);
  widgets.MouseHover(at.x + 40, at.y + 7);
  const auto shown = std::dynamic_pointer_cast<lark::TextTooltip>(system->shown_tooltip());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), L"Stage 3-4\nAnn");
  // A best table without data gives that column no tooltips.
  const auto other = Open();
  other->set_results(true, Filled(core::Stage(1, 2), "Me"), core::Records());
  EXPECT_EQ(other->tooltip_areas().size(), 12u);
}

TEST_F(StatsScreenTest, OnlyOkReportsAndTheReceiverCloses) {
  const auto screen = Open();
  std::vector<StatsScreen::ButtonId> results;
  screen->set_callback([&results](StatsScreen::ButtonId id) { results.push_back(id); });
  Key(test::menu_key_escape);
  Key(test::menu_key_enter);
  EXPECT_TRUE(results.empty());
  Click(screen->ok_button());
  EXPECT_EQ(results, (std::vector<StatsScreen::ButtonId>{StatsScreen::ButtonId::ok}));
  // The callback just records the button, so the screen is still on top: OK reports, and closing
  // is left to whoever receives the report.
  EXPECT_EQ(system->top(), screen);
}

}  // namespace
}  // namespace nurax::ob::gui
