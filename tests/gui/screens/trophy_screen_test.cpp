// The trophy room: a cell per medal kind and grade, the counts of the
// current player (or of the developer's show-all switch), the three prize
// places held under the exact name, and the cells' counts and tooltips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "core/campaign_player.h"
#include "core/results.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/game_menus_fixture.h"
#include "gui/screens/trophy_room_medal_control.h"
#include "gui/screens/trophy_screen.h"
#include "lark/gui/image_text_push_button.h"

namespace nurax::ob::gui {
namespace {

using Counts = std::vector<std::uint32_t>;

class TrophyScreenTest : public test::GameMenusTest {
 protected:
  // The switch lives in the application-wide configuration and would outlast the test, so it is
  // turned off here even when an assertion ended the test early.
  ~TrophyScreenTest() override { ShowAll(false); }

  static void ShowAll(bool on) {
    lark::Config::application().set<bool>("debug/@show_all_medals", on);
    static_cast<void>(lark::Config::application().load_values());
  }
  // The counts of one kind's three grades.
  static Counts CountsOf(const TrophyScreen& room, std::int32_t kind) {
    // Counts keep the order of the cells, lowest grade first: three medals {3, 2} and no others of
    // kind 3 give {0, 0, 3}.
    Counts counts;
    for (const auto& cell : room.medals()) {
      if (cell->medal().kind == kind) counts.push_back(cell->count());
    }
    return counts;
  }
  void AddResult(const std::string& name, std::int32_t score) {
    // All results share one stage, so they differ by name and score alone.
    session().add_result(core::ResultEntry(name, boost::make_shared<core::ScoreLevelResult>(score, core::Stage(0, 0))));
  }
};

// Draws the cell straight onto an image.
class DrawnCell : public TrophyRoomMedalControl {
 public:
  using TrophyRoomMedalControl::on_draw;
  using TrophyRoomMedalControl::TrophyRoomMedalControl;
};

TEST_F(TrophyScreenTest, SeventyTwoCellsInKindAndGradeOrderEmptyForANewPlayer) {
  LogIn("Ann");
  const auto room = controller().trophy_screen();
  ASSERT_EQ(room->medals().size(), 72u);
  for (std::size_t i = 0; i < room->medals().size(); ++i) {
    const TrophyRoomMedalControl& cell = *room->medals()[i];
    // A cell's index is three times its kind plus its grade, with 24 kinds of three grades. Cell
    // 11 is therefore {3, 2} and cell 5 is {1, 2}.
    EXPECT_EQ(cell.medal(), (logic::MedalId{static_cast<std::int32_t>(i / 3), static_cast<std::int32_t>(i % 3)}));
    EXPECT_EQ(cell.count(), 0u);
    EXPECT_FALSE(cell.picture().image());
  }
  EXPECT_EQ(room->medals()[11]->tooltip_text(), L"No chain of 0 yet");
  // A medal not yet earned takes its skin from the grey variant of its kind.
  EXPECT_EQ(room->medals()[5]->skin_path(), "menu/trophy-room/medals/consume_grey/level2");
}

TEST_F(TrophyScreenTest, CountsShowTheEarnedMedalsAndAllWhenAsked) {
  core::CampaignPlayer& player = LogIn("Ann");
  for (int i = 0; i < 3; ++i) player.add_medal({3, 2});
  player.add_medal({20, 0});
  // The value is kept per kind, apart from the number of medals: the tooltip tells this 9 while
  // the cell counts 3.
  player.raise_medal_value(3, 9);
  auto room = controller().trophy_screen();
  EXPECT_EQ(CountsOf(*room, 3), (Counts{0, 0, 3}));
  EXPECT_EQ(CountsOf(*room, 20), (Counts{1, 0, 0}));
  EXPECT_TRUE(room->medals()[11]->picture().image());
  EXPECT_EQ(room->medals()[11]->tooltip_text(), L"Chains of 9");

  ShowAll(true);
  room = controller().trophy_screen();
  // The switch replaces the earned counts instead of adding to them: {3, 2} was earned three times
  // and now shows 2. Kinds 20 to 22 fill just their first grade, and the prize kind 23 shows one
  // medal a place.
  for (std::int32_t kind = 0; kind < 20; ++kind) EXPECT_EQ(CountsOf(*room, kind), (Counts{2, 2, 2})) << kind;
  for (std::int32_t kind = 20; kind < 23; ++kind) EXPECT_EQ(CountsOf(*room, kind), (Counts{2, 0, 0})) << kind;
  EXPECT_EQ(CountsOf(*room, 23), (Counts{1, 1, 1}));
}

TEST_F(TrophyScreenTest, APrizePlaceNeedsTheExactName) {
  LogIn("Ann");
  AddResult("Ann", 300);
  AddResult("ann", 200);
  AddResult("Ann", 100);
  const auto room = controller().trophy_screen();
  // By score the places go to "Ann", "ann" and "Ann". The second differs in case alone and still
  // counts as another player, so the middle grade stays empty.
  EXPECT_EQ(CountsOf(*room, 23), (Counts{1, 0, 1}));
  // Cell 70 is kind 23, grade 1, which is the second place.
  EXPECT_EQ(room->medals()[70]->tooltip_text(), L"Place 2 is ann's");
}

TEST_F(TrophyScreenTest, ACountAboveOneIsDrawnAtTheBottomRight) {
  core::CampaignPlayer& player = LogIn("Ann");
  for (int i = 0; i < 3; ++i) player.add_medal({3, 2});
  player.add_medal({3, 1});
  auto room = controller().trophy_screen();
  Lark::MemoryImage target;
  target.Create(100, 100);
  Lark::Graphics g(&target);
  // This refers to the font's own record of draws, which both cells below add to. The cell with a
  // count of one must be checked first, while the record is still empty.
  auto& draws = Font("menu/game/medals/font").draws;

  DrawnCell once(&room->control(), &session(), {3, 1}, 1);
  once.on_draw(&g);
  EXPECT_TRUE(draws.empty());
  // The cell is 40 x 40; "3" is 10 wide; the offset is (2, 14).
  DrawnCell thrice(&room->control(), &session(), {3, 2}, 3);
  thrice.on_draw(&g);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].text, L"3");
  EXPECT_EQ(draws[0].color, Lark::Color(4, 5, 6));
  // The graphics draw text from its baseline: the font's ascent lifts it.
  EXPECT_EQ(draws[0].x, 40 - 10 - 2);
}

TEST_F(TrophyScreenTest, ThePlayTimeTooltipCountsWholeMinutes) {
  core::CampaignPlayer& player = LogIn("Ann");
  player.raise_play_time(125.0f);
  // The session's time is kept apart from the player's total. Added together, 125 s and 59 s would
  // make 184 s and the tooltip would say 3 minutes; apart they are cut to 2 and 0.
  static_cast<void>(session().add_play_time(59.0f));
  player.add_medal({16, 0});
  const auto room = controller().trophy_screen();
  // Cell 48 is {16, 0}, the medal added above.
  EXPECT_EQ(room->medals()[48]->tooltip_text(), L"Played 2 min, now 0 min");
}

TEST_F(TrophyScreenTest, OkAndEscapeCloseTheRoom) {
  LogIn("Ann");
  system->show(controller().trophy_screen());
  Step();
  Click(Top<TrophyScreen>()->ok_button());
  Step();
  EXPECT_TRUE(system->empty());
  // OK has closed the first room, so another is shown to try Escape on its own.
  system->show(controller().trophy_screen());
  Step();
  Key(test::key_escape);
  Step();
  EXPECT_TRUE(system->empty());
}

}  // namespace
}  // namespace nurax::ob::gui
