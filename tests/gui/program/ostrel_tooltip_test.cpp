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
#include "framework/graphics/fonts/font_test_support.h"
#include "framework/graphics/fonts/golden_font.h"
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

constexpr Spot trophy_room_button{400, 417};
// With every medal shown, "chain" grade 0 is earned and "game_complete"
// grade 1 is not (that kind is earned once).
constexpr Spot earned_chain_cell{612, 112};
constexpr Spot empty_champion_cell{132, 472};
// The first stage of the first level, completed when every level is open.
constexpr Spot first_stage_button{98, 322};
// The first place of the medal row in play.
constexpr Spot first_medal_place{44, 62};

constexpr const wchar_t* earned_chain_text = L"Chain reaction (Bronze)\nMake a chain of 3.\nYour best: 0.";
constexpr const wchar_t* empty_champion_text = L"Champion (Silver): not won yet.\nComplete the whole campaign.";
// The player's statistics opened by the debug switch hold a time, not a
// score; the best score is the first of the data's default results.
constexpr const wchar_t* opened_stage_text = L"Your score: 0\nBest score: 10400 (Tavrik)";

// Room left and right of a drawn line in which the picture must show no
// text, so that the line is known to end (and start) there.
constexpr int side_band = 4;
constexpr int band_top = 2;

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

// One line drawn white on black with the tooltips' font: the places where
// the face is bright must be text in the picture, those where nothing was
// drawn (the side bands among them) must not.
struct LineMask {
  int width = 0;
  int height = 0;
  std::vector<std::pair<int, int>> ink;
  std::vector<std::pair<int, int>> clear;
  std::vector<std::pair<int, int>> sides;
  // A few places sure to be face and sure to be empty, looked at first:
  // most places of a picture fail on one of them.
  std::vector<std::pair<int, int>> face_probes;
  std::vector<std::pair<int, int>> empty_probes;
};

constexpr std::size_t probe_count = 8;

void add_probes(const std::vector<std::pair<int, int>>& from, std::vector<std::pair<int, int>>& probes) {
  const std::size_t step = std::max<std::size_t>(1, from.size() / probe_count);
  for (std::size_t i = step / 2; i < from.size(); i += step) probes.push_back(from[i]);
}

LineMask line_mask(Lark::ImageFont& font, const std::wstring& line) {
  LineMask mask;
  mask.width = font.StringWidth(line) + 2 * side_band;
  mask.height = font.GetHeight() + 2 * band_top;
  const auto image = Lark::test::Filled(mask.width, mask.height, 0xFF000000u);
  Lark::Graphics g(image.get());
  font.DrawString(&g, side_band, band_top + font.GetAscent(), line, Lark::Color(255, 255, 255),
                  Lark::Rect(0, 0, mask.width, mask.height));
  const std::uint32_t* bits = image->GetBits();
  const auto level = [&](int x, int y) {
    return x < 0 || y < 0 || x >= mask.width || y >= mask.height ? 0u : bits[y * mask.width + x] >> 8 & 0xFF;
  };
  std::vector<std::pair<int, int>> core;
  std::vector<std::pair<int, int>> far;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (level(x, y) == 255) core.emplace_back(x, y);
      if (level(x, y) >= 200) mask.ink.emplace_back(x, y);
      if (level(x, y) != 0) continue;
      mask.clear.emplace_back(x, y);
      if (x < side_band || x >= mask.width - side_band) mask.sides.emplace_back(x, y);
      bool alone = true;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) alone = alone && level(x + dx, y + dy) == 0;
      }
      if (alone) far.emplace_back(x, y);
    }
  }
  add_probes(core, mask.face_probes);
  add_probes(far, mask.empty_probes);
  return mask;
}

bool matches_at(const WindowPicture& picture, const LineMask& mask, int left, int top) {
  for (const auto& [x, y] : mask.face_probes) {
    if (!bright(picture.at(left + x, top + y))) return false;
  }
  for (const auto& [x, y] : mask.empty_probes) {
    if (bright(picture.at(left + x, top + y))) return false;
  }
  // Nine tenths of the face: software GL may round a glyph's edge otherwise.
  const std::size_t misses_allowed = mask.ink.size() / 10;
  std::size_t misses = 0;
  for (const auto& [x, y] : mask.ink) {
    if (!bright(picture.at(left + x, top + y)) && ++misses > misses_allowed) return false;
  }
  std::size_t stray = 0;
  for (const auto& [x, y] : mask.sides) {
    if (bright(picture.at(left + x, top + y)) && ++stray > 1) return false;
  }
  stray = 0;
  const std::size_t stray_allowed = mask.clear.size() / 50;
  for (const auto& [x, y] : mask.clear) {
    if (bright(picture.at(left + x, top + y)) && ++stray > stray_allowed) return false;
  }
  return !mask.ink.empty();
}

// Where the line stands in the picture, within the area that a tooltip for
// the pointer at `near` can cover; none when it is not there whole.
std::optional<Spot> find_line(const WindowPicture& picture, const LineMask& mask, Spot near) {
  const int first_x = std::max(0, near.x - 400);
  const int last_x = std::min(picture.width - mask.width, near.x + 400);
  const int first_y = std::max(0, near.y - 200);
  const int last_y = std::min(picture.height - mask.height, near.y + 10);
  for (int y = first_y; y <= last_y; ++y) {
    for (int x = first_x; x <= last_x; ++x) {
      if (matches_at(picture, mask, x, y)) return Spot{x, y};
    }
  }
  return std::nullopt;
}

class OstrelTooltipTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Every medal shows in the trophy room and every level is open on the
    // map, so that a new player has earned cells and completed stages.
    setup.debug_attributes += " show_all_medals=\"1\" open_all_levels=\"1\"";
    font = std::make_unique<Lark::ImageFont>(&hooks, (setup.data / "fonts" / "sans12.txt").string());
    ASSERT_TRUE(font->mData->mLoaded) << (hooks.mPopups.empty() ? "" : hooks.mPopups.front());
  }

  std::vector<LineMask> masks_of(const std::wstring& text) {
    std::vector<LineMask> masks;
    for (const std::wstring& line : lines_of(text)) masks.push_back(line_mask(*font, line));
    return masks;
  }

  // Every line, in order from the top.
  static bool shows_lines(const WindowPicture& picture, const std::vector<LineMask>& masks, Spot near) {
    int below = -1;
    for (const LineMask& mask : masks) {
      const std::optional<Spot> at = find_line(picture, mask, near);
      if (!at || at->y <= below) return false;
      below = at->y;
    }
    return true;
  }

  // Rests the pointer on the spot until the picture shows one of the texts;
  // the pointer moves a little now and then, as a hand does, which asks for
  // the next hover. Keeps the picture as "<what>.ppm"; the index of the
  // text shown, or none.
  std::optional<std::size_t> hover_until_shown(Spot spot, const std::vector<std::wstring>& texts,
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
    driver->park_pointer();
    return found ? shown : std::nullopt;
  }

  bool hover_shows(Spot spot, const std::wstring& text, const std::string& what) {
    return hover_until_shown(spot, {text}, what).has_value();
  }

  Lark::test::PopupRecorder hooks;
  Lark::test::FileImageLoader loader;
  std::unique_ptr<Lark::ImageFont> font;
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
  click(trophy_room_button);
  ASSERT_TRUE(wait_for([](const WindowPicture& p) { return !main_menu(p) && !covered(p); }, "trophy room"));
  EXPECT_TRUE(hover_shows(earned_chain_cell, earned_chain_text, "trophy_earned_tooltip"));
  EXPECT_TRUE(hover_shows(empty_champion_cell, empty_champion_text, "trophy_empty_tooltip"));
  driver->key("Escape");
  ASSERT_TRUE(wait_for(main_menu, "main menu"));

  // The map opens at the last level: the earlier levels' stages are done.
  click(play_button);
  ASSERT_TRUE(wait_for(campaign_map, "campaign map"));
  EXPECT_TRUE(hover_shows(first_stage_button, opened_stage_text, "campaign_stage_tooltip"));

  click(start_button);
  ASSERT_TRUE(wait_for(help, "help"));
  click(help_ok);
  // The last level's stage has no grass for the playfield's check.
  ASSERT_TRUE(wait_for([](const WindowPicture& p) { return !covered(p) && !campaign_map(p); }, "stage"));
  const std::vector<std::wstring> titles = earned_medal_titles(setup.data);
  ASSERT_FALSE(titles.empty());
  EXPECT_TRUE(hover_until_shown(first_medal_place, titles, "medal_row_tooltip", medal_limit).has_value());
}

}  // namespace
}  // namespace nurax::test
