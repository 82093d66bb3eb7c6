/*
 * Checks the text and place of the position, name and size labels around a holder's rectangle,
 * laid out in a window 600 high and compared as strings.
 */
#include "lark/holder_labels.h"

#include <gtest/gtest.h>

#include "framework/app/string_conversion.h"

namespace nurax::lark {
namespace {

// Each label as "text box(x,y,w,h) text_x/baseline".
std::vector<std::string> described(const std::vector<HolderLabel>& labels) {
  std::vector<std::string> out;
  for (const HolderLabel& label : labels) {
    out.push_back(Lark::WStringToString(label.text) + " " + std::to_string(label.box.mX) + "," +
                  std::to_string(label.box.mY) + "," + std::to_string(label.box.mWidth) + "," +
                  std::to_string(label.box.mHeight) + " " + std::to_string(label.text_x) + "/" +
                  std::to_string(label.baseline));
  }
  return out;
}

TEST(HolderLabels, GoOutsideTheRectangleUnlessTheWindowEdgeIsInTheWay) {
  // Six pixels a character, 12 high with an ascent of 9.
  const HolderLabelFont font{12, 9, [](const std::wstring& text) { return static_cast<int>(text.size()) * 6; }};
  struct Case {
    const char* label;
    Lark::Rect holder;
    const wchar_t* name;
    std::vector<std::string> expected;
  };
  // A top label needs 14 rows above the rectangle: 100 - 14 = 86 fits, 5 - 14 does not. A size
  // label below 550 + 50 would pass 600, so its box goes inside at 600 - 14 - 1 = 585.
  const Case cases[] = {
      {"room all round",
       {100, 100, 200, 50},
       L"play",
       {"100; 100 100,86,52,14 102/96", "play 188,86,28,14 190/96", "200 x 50 248,150,52,14 249/160"}},
      // The top labels go one pixel inside; the name makes way for the position.
      {"at the top edge",
       {0, 5, 60, 40},
       L"a",
       {"0; 5 1,6,28,14 3/16", "a 30,6,10,14 32/16", "60 x 40 14,45,46,14 15/55"}},
      {"at the bottom edge, without a name",
       {10, 550, 100, 50},
       L"",
       {"10; 550 10,536,46,14 12/546", "100 x 50 57,585,52,14 59/597"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(described(holder_labels(c.holder, c.name, font, 600)), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace nurax::lark
