// A new player's name with accented and Cyrillic letters, typed as a player
// types it into the built program's name dialog after letters its font
// cannot draw, greets the player in the main menu by that name alone: the
// welcome line is drawn with the game's own welcome font and looked for,
// whole, in the window's picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text.h"
#include "gui/program/drawn_line.h"
#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

// Latin-1 and Cyrillic letters, within the field's twelve characters.
constexpr const char* accented_name = "Zoëéx Жук";
// Hebrew, Greek, Arabic and CJK letters, of pages the game's fonts lack:
// the field refuses them rather than show each as the page-0 letter of its
// low byte ("שלום" as "éÜÕÝ").
constexpr const char* letters_of_missing_pages = "שלוםΩب中";

// The welcome line's colour ("menu/main/welcome"); its shadow and the
// smoothing of software GL stay within this distance of it.
bool welcome_ink(std::uint32_t p) {
  constexpr int tolerance = 48;
  return std::abs(static_cast<int>(p >> 16 & 0xFF) - 255) <= tolerance &&
         std::abs(static_cast<int>(p >> 8 & 0xFF) - 214) <= tolerance &&
         std::abs(static_cast<int>(p & 0xFF) - 90) <= tolerance;
}

using OstrelPlayerNameTest = ProgramWindowTest;

TEST_F(OstrelPlayerNameTest, LettersTheFontLacksAreRefusedAndAnAccentedCyrillicNameIsGreeted) {
  GameFont welcome_font(setup.data / "fonts" / "sans18b.txt");
  ASSERT_TRUE(welcome_font.loaded()) << welcome_font.error();
  const std::wstring name = to_wide(accented_name);
  // The field keeps only letters its font draws: the game's fonts draw these.
  for (const wchar_t letter : name) {
    EXPECT_GT(welcome_font.font().StringWidth(std::wstring(1, letter)), 0) << to_narrow(std::wstring(1, letter));
  }
  const LineMask welcome = line_mask(welcome_font.font(), L"Welcome, " + name + L"!");

  ASSERT_TRUE(Start());
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog"));
  driver->type(letters_of_missing_pages);
  driver->type(accented_name);
  driver->key("Return");
  // The line stands centred near the top of the menu.
  EXPECT_TRUE(wait_for(
      [&](const WindowPicture& picture) {
        if (!main_menu(picture) || !find_line(picture, welcome, {0, picture.width, 80, 160}, welcome_ink)) {
          return false;
        }
        keep(picture, "welcome");
        return true;
      },
      "welcome line for the typed name"));
}

}  // namespace
}  // namespace nurax::test
