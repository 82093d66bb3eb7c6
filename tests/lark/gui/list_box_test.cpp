#include "lark/gui/list_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/widget/widget_manager.h"
#include "lark/gui/scroll_bar.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::lark {
namespace {

// "list" shows five 10-pixel lines in 58 pixels and has room for ten
// 10-pixel characters before its last 30 pixels; "narrow" has no room even
// for "..."; "framed" has a background image.
const char* const list_box_skin_xml =
    "<ui>"
    "<list position='5,6' dimensions='130,58'><background color='1,2,3'/><border color='4,5,6'/>"
    "<text color='7,8,9'/><hilite color='10,11,12'/><select color='13,14,15'/><select_text color='16,17,18,19'/>"
    "<scrollbar dimensions='16,58'/></list>"
    "<narrow dimensions='50,58'/>"
    "<framed dimensions='100,58'><background color='1,2,3'/><border color='4,5,6'/><text color='7,8,9'/></framed>"
    "<nofont dimensions='100,58'/>"
    "</ui>";

class ListBoxTest : public test::SkinnedTest {
 protected:
  ListBoxTest() {
    WritePng("data/back.png", 8, 8, 0xFFFF0000);
    std::string fonts;
    for (const char* box : {"list", "narrow", "framed"}) {
      fonts += std::string("<Font id='ui/") + box + "/font' path='!sys:Fake' size='10'/>";
    }
    MakeSkin(list_box_skin_xml, "<ui/>",
             "<Resources id='Init'>" + fonts + "<Image id='ui/framed/background' path='data/back.png'/></Resources>\n");
  }

  // A list box of the skin's "list" with the given lines.
  std::unique_ptr<ListBox> Box(int lines) {
    auto box = std::make_unique<ListBox>(&mManager, "ui/list");
    for (int i = 0; i < lines; ++i) box->add_line(L"line " + std::to_wstring(i));
    return box;
  }

  Lark::WidgetManager mManager{&mApp};
};

using ListBoxDeathTest = ListBoxTest;

TEST_F(ListBoxDeathTest, IdsCountFromOneAndAreNeverReused) {
  // A process of its own, so that the count starts with this test's boxes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int ids[3] = {};
        {
          ListBox first(&mManager, "ui/list");
          ListBox second(&mManager, "ui/list");
          ids[0] = first.mId;
          ids[1] = second.mId;
        }
        {
          ListBox third(&mManager, "ui/list");
          ids[2] = third.mId;
        }
        std::fprintf(stderr, "ids %d %d %d\n", ids[0], ids[1], ids[2]);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "ids 1 2 3");
}

TEST_F(ListBoxTest, EventsForAGoneOrUnbuiltBoxAreIgnored) {
  auto box = Box(3);
  Lark::ListListener* listener = box->mListListener;
  const int id = box->mId;
  int selected = -1;
  box->set_on_select([&](int line) { selected = line; });

  // Without a font the box is not built, and its id is dropped.
  EXPECT_THROW(
      {
        try {
          std::make_unique<ListBox>(&mManager, "ui/nofont");
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find("Font resource not found: ui/nofont/font"), std::string::npos);
          throw;
        }
      },
      std::runtime_error);
  listener->ListClicked(id + 1, 0, 1);
  listener->ListHiliteChanged(id + 1, -1, 0);

  box.reset();
  EXPECT_TRUE(mManager.mWidgets.empty());  // the parent let it go
  listener->ListClicked(id, 1, 1);
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(Box(0)->mId, id + 2);
}

TEST_F(ListBoxTest, ReadsItsFontPlaceAndColoursFromTheSkin) {
  ListBox list(&mManager, "ui/list");
  EXPECT_TRUE(mManager.HasWidget(&list));
  EXPECT_EQ(list.GetRect(), Lark::Rect(5, 6, 130, 58));
  EXPECT_EQ(list.mFont, skin()->find_font("ui/list/font"));
  EXPECT_EQ(list.mPageSize, 5);
  const std::vector<Lark::Color> colors = {Lark::Color(1, 2, 3),    Lark::Color(4, 5, 6),
                                           Lark::Color(7, 8, 9),    Lark::Color(10, 11, 12),
                                           Lark::Color(13, 14, 15), Lark::Color(16, 17, 18, 19)};
  EXPECT_EQ(std::vector<Lark::Color>(list.mColors.begin(), list.mColors.begin() + 6), colors);

  // An image is the background and the border.
  ListBox framed(&mManager, "ui/framed");
  EXPECT_EQ(framed.mColors[0], Lark::Color(0, 0, 0, 0));
  EXPECT_EQ(framed.mColors[1], Lark::Color(0, 0, 0, 0));
  EXPECT_EQ(framed.mColors[2], Lark::Color(7, 8, 9));
}

TEST_F(ListBoxTest, LinesTooWideAreCutToTheLongestPrefixThatFitsWithDots) {
  struct Case {
    const char* box;
    std::wstring text;
    std::wstring shown;
  };
  const Case cases[] = {
      {"ui/list", L"", L""},
      {"ui/list", L"abcdefghij", L"abcdefghij"},  // exactly the room: uncut
      {"ui/list", L"abcdefghijk", L"abcdefg..."},
      {"ui/list", L"abcdefghijklmnopqrstuvwxyz", L"abcdefg..."},
      {"ui/narrow", L"abc", L"..."},  // not even the dots fit
  };
  for (const Case& c : cases) {
    ListBox list(&mManager, c.box);
    const int index = list.add_line(c.text);
    EXPECT_EQ(list.GetStringAt(index), c.shown) << c.box;
    EXPECT_EQ(list.item_text(index), c.text);
  }
}

TEST_F(ListBoxTest, AScrollBarComesWithTheFirstLineThatOverflowsAndGoesWhenAllFit) {
  auto list = Box(5);
  EXPECT_EQ(list->scroll_bar(), nullptr);
  EXPECT_EQ(list->add_line(L"six"), 5);
  ScrollBar* bar = list->scroll_bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->list(), list.get());
  EXPECT_EQ(list->mScrollbar, bar);
  EXPECT_EQ(list->mWidgets, std::list<Lark::Widget*>{bar});
  EXPECT_EQ(bar->GetRect(), Lark::Rect(114, 0, 16, 58));
  list->add_line(L"seven");
  EXPECT_EQ(list->scroll_bar(), bar);  // still the one bar
  EXPECT_EQ(bar->mMaxValue, 7);

  list->clear();
  EXPECT_EQ(list->scroll_bar(), nullptr);
  EXPECT_EQ(list->mScrollbar, nullptr);
  EXPECT_TRUE(list->mWidgets.empty());
  EXPECT_EQ(list->line_count(), 0);
  EXPECT_EQ(list->item_text(0), L"");
}

TEST_F(ListBoxTest, RemovingLinesKeepsTextsSelectionAndViewInStep) {
  auto list = Box(8);
  list->scroll_bar()->SetValue(3);  // the last page
  EXPECT_EQ(list->mPosition, 3);
  list->set_selected_index(7);

  list->remove_line(0);
  list->remove_line(99);  // ignored
  list->remove_line(-1);  // ignored
  EXPECT_EQ(list->line_count(), 7);
  EXPECT_EQ(list->item_text(0), L"line 1");
  EXPECT_EQ(list->selected_index(), 6);  // was past the end: the last line
  list->remove_line(0);
  list->remove_line(0);
  EXPECT_EQ(list->scroll_bar(), nullptr);
  EXPECT_EQ(list->mPosition, 0);  // every remaining line in view again
  while (list->line_count() > 0) list->remove_line(0);
  EXPECT_EQ(list->selected_index(), -1);
}

TEST_F(ListBoxTest, ClicksSelectOrReportDoubleClicks) {
  auto list = Box(3);
  std::vector<int> selects;
  std::vector<int> double_clicks;
  list->set_on_select([&](int line) { selects.push_back(line); });
  list->set_on_double_click([&](int line) { double_clicks.push_back(line); });
  // Line i lies at y = 6 + 4 + 10 i in the manager.
  const auto click = [this](int y, int count) {
    mManager.MouseMove(20, y);
    mManager.MouseDown(20, y, count);
    mManager.MouseUp(20, y, count);
  };

  click(25, 1);
  EXPECT_EQ(list->selected_index(), 1);
  click(35, 2);  // the second press of a double click: only reported
  EXPECT_EQ(list->selected_index(), 1);
  click(15, -1);  // a right click selects too
  EXPECT_EQ(list->selected_index(), 0);
  list->mListListener->ListClicked(list->mId, 2, 5);  // other counts: nothing
  EXPECT_EQ(selects, (std::vector<int>{1, 0}));
  EXPECT_EQ(double_clicks, std::vector<int>{2});
  EXPECT_EQ(list->selected_index(), 0);

  // Without callbacks a click still selects.
  auto quiet = Box(2);
  quiet->mListListener->ListClicked(quiet->mId, 1, 1);
  quiet->mListListener->ListClicked(quiet->mId, 0, 2);
  EXPECT_EQ(quiet->selected_index(), 1);
}

TEST_F(ListBoxTest, TakesTheKeyboardFocus) {
  auto list = Box(1);
  list->take_focus();
  EXPECT_EQ(mManager.mFocusWidget, list.get());
}

}  // namespace
}  // namespace nurax::lark
