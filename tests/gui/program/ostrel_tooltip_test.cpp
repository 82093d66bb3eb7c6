// Tooltips as a player meets them in the built program: the mouse resting on
// a cell of the trophy room (earned and empty), on a completed stage of the
// campaign map and on a medal won in play shows the control's description.
// Each line of the expected text is drawn with the game's own tooltip font
// and looked for in the window's picture, whole: a line that goes on (as an
// earned medal's title does in the text of one not earned) does not match.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text.h"
#include "gui/program/drawn_line.h"
#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// The automatic play wins its first medal within a few minutes of game time;
// a loaded machine slows the game's clock.
constexpr auto medal_limit = std::chrono::minutes(10);
constexpr auto tooltip_limit = seconds(30);
// Hover time 400 ms by default: the pointer rests this long between moves.
constexpr auto rest_between_moves = seconds(2);

// With every medal shown, "chain" grade 0 is earned and "game_complete"
// grade 1 is not (that kind is earned once).
constexpr Spot earned_chain_cell{612, 112};
// Its right-hand neighbour, "chain" grade 1, lies under its tooltip.
constexpr Spot next_chain_cell{660, 112};
constexpr Spot empty_champion_cell{132, 472};
// The first stage of the first level, completed when every level is open.
constexpr Spot first_stage_button{98, 322};
// The first place of the medal row in play.
constexpr Spot first_medal_place{44, 62};

constexpr const wchar_t* earned_chain_text = L"Chain reaction (Bronze)\nMake a chain of 3.\nYour best: 0.";
constexpr const wchar_t* next_chain_text = L"Chain reaction (Silver)\nMake a chain of 5.\nYour best: 0.";
constexpr const wchar_t* empty_champion_text = L"Champion (Silver): not won yet.\nComplete the whole campaign.";
// The player's statistics opened by the debug switch hold a time, not a
// score; the best score is the first of the data's default results.
constexpr const wchar_t* opened_stage_text = L"Your score: 0\nBest score: 10400 (Tavrik)";

bool bright(std::uint32_t p) { return std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) >= 170; }

std::vector<std::wstring> lines_of(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (const wchar_t c : text) {
    if (c == L'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Where the line stands in the picture, within the area that a tooltip for
// the pointer at `near` can cover.
std::optional<Spot> find_tooltip_line(const WindowPicture& picture, const LineMask& mask, Spot near) {
  return find_line(picture, mask, {near.x - 400, near.x + 400, near.y - 200, near.y + 10}, bright);
}

class OstrelTooltipTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Every medal shows in the trophy room and every level is open on the
    // map, so that a new player has earned cells and completed stages.
    setup.debug_attributes += " show_all_medals=\"1\" open_all_levels=\"1\"";
    font = std::make_unique<GameFont>(setup.data / "fonts" / "sans12.txt");
    ASSERT_TRUE(font->loaded()) << font->error();
  }

  std::vector<LineMask> masks_of(const std::wstring& text) {
    std::vector<LineMask> masks;
    for (const std::wstring& line : lines_of(text)) masks.push_back(line_mask(font->font(), line));
    return masks;
  }

  // Every line, in order from the top.
  static bool shows_lines(const WindowPicture& picture, const std::vector<LineMask>& masks, Spot near) {
    int below = -1;
    for (const LineMask& mask : masks) {
      const std::optional<Spot> at = find_tooltip_line(picture, mask, near);
      if (!at || at->y <= below) return false;
      below = at->y;
    }
    return true;
  }

  // Rests the pointer on the spot until the picture shows one of the texts;
  // the pointer moves a little now and then, as a hand does, which asks for
  // the next hover. Keeps the picture as "<what>.ppm"; the index of the
  // text shown, or none. The pointer stays there.
  std::optional<std::size_t> rest_until_shown(Spot spot, const std::vector<std::wstring>& texts,
                                              const std::string& what,
                                              std::chrono::steady_clock::duration limit = tooltip_limit) {
    std::vector<std::vector<LineMask>> masks;
    for (const std::wstring& text : texts) masks.push_back(masks_of(text));
    std::optional<std::size_t> shown;
    int moves = 0;
    auto moved = std::chrono::steady_clock::time_point();
    const bool found = wait_for(
        [&](const WindowPicture& picture) {
          if (std::chrono::steady_clock::now() - moved > rest_between_moves) {
            driver->move(spot.x + moves++ % 2, spot.y);
            moved = std::chrono::steady_clock::now();
          }
          for (std::size_t i = 0; i < masks.size() && !shown; ++i) {
            if (shows_lines(picture, masks[i], spot)) shown = i;
          }
          if (shown) keep(picture, what);
          return shown.has_value();
        },
        what, limit);
    return found ? shown : std::nullopt;
  }

  // The same, the pointer put away afterwards.
  std::optional<std::size_t> hover_until_shown(Spot spot, const std::vector<std::wstring>& texts,
                                               const std::string& what,
                                               std::chrono::steady_clock::duration limit = tooltip_limit) {
    const std::optional<std::size_t> shown = rest_until_shown(spot, texts, what, limit);
    driver->park_pointer();
    return shown;
  }

  bool hover_shows(Spot spot, const std::wstring& text, const std::string& what) {
    return hover_until_shown(spot, {text}, what).has_value();
  }

  std::unique_ptr<GameFont> font;
};

// What every medal's earned description says before its last line, which
// holds the player's figure: read from the game's own texts.
std::vector<std::wstring> earned_medal_titles(const fs::path& data) {
  std::vector<std::wstring> texts;
  pugi::xml_document document;
  if (!document.load_file((data / "en.xml").c_str())) return texts;
  for (const pugi::xml_node medal : document.first_element_by_path("menu/trophy-room/medals").children()) {
    const std::wstring text = to_wide(medal.attribute("exist").value());
    const std::size_t last_line = text.rfind(L'\n');
    if (last_line != std::wstring::npos) texts.push_back(text.substr(0, last_line));
  }
  return texts;
}

TEST_F(OstrelTooltipTest, RestingTheMouseShowsTheDescriptionsOfMedalsAndStages) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());

  // The trophy room lies over the main menu, which stays in the stack.
  ASSERT_TRUE(click_until(trophy_room_button, main_menu, trophy_room, "trophy room"));
  EXPECT_TRUE(hover_shows(earned_chain_cell, earned_chain_text, "trophy_earned_tooltip"));
  EXPECT_TRUE(hover_shows(empty_champion_cell, empty_champion_text, "trophy_empty_tooltip"));
  // Slid from a cell onto its neighbour, which its tooltip covers: the
  // neighbour's own description takes its place.
  ASSERT_TRUE(rest_until_shown(earned_chain_cell, {earned_chain_text}, "trophy_slide_from").has_value());
  EXPECT_TRUE(rest_until_shown(next_chain_cell, {next_chain_text}, "trophy_slide_to").has_value());

  // Leaving the room with a tooltip shown and the mouse still: the main
  // menu comes without it.
  driver->key("Escape");
  WindowPicture menu;
  ASSERT_TRUE(wait_for(
      [&menu](const WindowPicture& p) {
        menu = p;
        return main_menu(p);
      },
      "main menu"));
  for (const std::wstring& text : {std::wstring(earned_chain_text), std::wstring(next_chain_text)}) {
    EXPECT_FALSE(find_tooltip_line(menu, masks_of(text).front(), next_chain_cell).has_value())
        << "a trophy tooltip over the main menu: " << keep(menu, "menu_after_trophy_room");
  }
  driver->park_pointer();

  // The map opens at the last level: the earlier levels' stages are done.
  ASSERT_TRUE(click_until(play_button, main_menu, campaign_map, "campaign map"));
  // Another screen than the main menu, without a dialog: not the trophy
  // room, whose picture told above that the click on its button arrived.
  const WindowPicture map = driver->picture();
  EXPECT_FALSE(trophy_room(map)) << "the campaign map passes for the trophy room: " << keep(map, "map");
  EXPECT_TRUE(hover_shows(first_stage_button, opened_stage_text, "campaign_stage_tooltip"));

  ASSERT_TRUE(click_until(start_button, campaign_map, help, "help"));
  ASSERT_TRUE(click_until(
      help_ok, help, [](const WindowPicture& p) { return !help(p); }, "the help closed"));
  // The last level's stage has no grass for the playfield's check.
  ASSERT_TRUE(wait_for([](const WindowPicture& p) { return !covered(p) && !campaign_map(p); }, "stage"));
  const std::vector<std::wstring> titles = earned_medal_titles(setup.data);
  ASSERT_FALSE(titles.empty());
  EXPECT_TRUE(hover_until_shown(first_medal_place, titles, "medal_row_tooltip", medal_limit).has_value());
}

}  // namespace
}  // namespace nurax::test
