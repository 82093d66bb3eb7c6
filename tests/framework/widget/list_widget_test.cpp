/*
 * Checks two linked list widgets that behave as the columns of one table, driven partly by direct
 * calls and partly by mouse input sent through the manager. A change made through either column
 * has to show up in the other: added, removed and sorted lines, highlight, selection and scroll
 * position. Listener callbacks are written as text into the fixture's log, where the list's id
 * tells the columns apart and the order of events can be compared. The lists are fixture members
 * that the manager holds by pointer, so they are taken out of it before they are destroyed.
 */
#include "framework/widget/list_widget.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "framework/graphics/recording_font.h"
#include "framework/widget/scrollbar_widget.h"
#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::EventLog;
using test::WidgetTest;

class LogListListener : public ListListener {
 public:
  explicit LogListListener(EventLog& log) : mLog(log) {}
  void ListClicked(int id, int index, int clickCount) override {
    mLog.push_back("clicked " + std::to_string(id) + " " + std::to_string(index) + " " + std::to_string(clickCount));
  }
  void ListClosed(int id) override { mLog.push_back("closed " + std::to_string(id)); }
  void ListHiliteChanged(int id, int oldIndex, int newIndex) override {
    mLog.push_back("hilite " + std::to_string(id) + " " + std::to_string(oldIndex) + ">" + std::to_string(newIndex));
  }
  EventLog& mLog;
};

// Lines of 16 pixels (the font's height); two columns side by side.
class ListTest : public WidgetTest {
 protected:
  ListTest()
      : mListener(mLog),
        mFont(boost::make_shared<RecordingFont>(10)),
        mLeft(1, mFont, &mListener),
        mRight(2, mFont, &mListener) {
    // The link is set in both directions, because the tests start changes from either side: lines
    // are added on the left and on the right, and RemoveAll is called on the right.
    mLeft.mChildList = &mRight;
    mRight.mParentList = &mLeft;
    mLeft.Resize(0, 0, 100, 88);  // 5 lines
    mRight.Resize(100, 0, 100, 88);
    mManager.AddWidget(&mLeft);
    mManager.AddWidget(&mRight);
  }
  ~ListTest() override {
    mManager.RemoveWidget(&mRight);
    mManager.RemoveWidget(&mLeft);
  }

  LogListListener mListener;
  boost::shared_ptr<RecordingFont> mFont;
  ListWidget mLeft;
  ListWidget mRight;
};

TEST_F(ListTest, LinesAreAddedAlphabeticallyAndColumnsKeepInStep) {
  EXPECT_EQ(mLeft.AddLine(L"a", true), 0);
  EXPECT_EQ(mLeft.AddLine(L"c", true), 1);
  EXPECT_EQ(mLeft.AddLine(L"b", true), 1);
  EXPECT_EQ(mLeft.mLines, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(mRight.mLines, (std::vector<std::wstring>{L"-", L"-", L"-"}));
  mRight.SetLine(1, L"x");
  // The new row gets index 3 on the right, and the left column is filled up with "-" so that both
  // stay four lines long.
  EXPECT_EQ(mRight.AddLine(L"y", false), 3);
  EXPECT_EQ(mLeft.mLines.back(), L"-");
  EXPECT_EQ(mLeft.GetLineIdx(L"b"), 1);
  EXPECT_EQ(mLeft.GetLineIdx(L"B"), -1);
  mLeft.RemoveLine(0);
  EXPECT_EQ(mRight.mLines, (std::vector<std::wstring>{L"x", L"-", L"y"}));
  // An index past the end is ignored: three lines remain.
  mLeft.RemoveLine(7);
  EXPECT_EQ(mLeft.GetLineCount(), 3);
}

TEST_F(ListTest, SortingPadsKeysSoThat9ComesBefore10) {
  for (const wchar_t* line : {L"10", L"9", L"100", L"9"}) mLeft.AddLine(line, false);
  mRight.SetLine(1, L"b");
  mRight.SetLine(3, L"a");
  // Keys are padded at the front to three characters, so 9 sorts before 10 and 100. The two 9s tie
  // and the right column decides: the row with "a" comes before the row with "b".
  mLeft.mSortKeyLength = 3;
  mLeft.Sort(true);
  EXPECT_EQ(mLeft.mLines, (std::vector<std::wstring>{L"9", L"9", L"10", L"100"}));
  EXPECT_EQ(mRight.mLines, (std::vector<std::wstring>{L"a", L"b", L"-", L"-"}));  // the column's key follows
  mLeft.Sort(false);
  EXPECT_EQ(mLeft.mLines, (std::vector<std::wstring>{L"100", L"10", L"9", L"9"}));
  // Without padding the keys compare as text.
  mLeft.mSortKeyLength = 0;
  mLeft.Sort(true);
  EXPECT_EQ(mLeft.mLines.front(), L"10");
}

TEST_F(ListTest, HoverHighlightsEveryColumnAndAClickReportsTheLine) {
  for (const wchar_t* line : {L"a", L"b", L"c"}) mLeft.AddLine(line, false);
  mManager.MouseMove(10, 2);  // above the first line's top: still the first line
  // Text starts 4 pixels down, so y 20 falls in line (20 - 4) / 16 = 1.
  mManager.MouseMove(10, 20);
  mManager.MouseDown(10, 20, 2);
  mManager.MouseUp(10, 20, 2);
  mManager.MouseMove(10, 80);  // below the last line
  EXPECT_EQ(Take(), (EventLog{"hilite 1 -1>0", "hilite 2 -1>0", "hilite 1 0>1", "hilite 2 0>1", "clicked 1 1 2",
                              "hilite 1 1>-1", "hilite 2 1>-1"}));
  mLeft.SetSelect(2);
  EXPECT_EQ(mRight.mSelectIdx, 2);
  mManager.MouseMove(110, 40);
  // Clearing the right column also has to reset the highlight and selection held by the left one.
  mRight.RemoveAll();
  EXPECT_EQ(mLeft.mHiliteIdx, -1);
  EXPECT_EQ(mLeft.mSelectIdx, -1);
  EXPECT_TRUE(mLeft.mLines.empty());
}

TEST_F(ListTest, TheWheelScrollsFiveLinesANotchAndTheColumnsFollow) {
  ScrollbarWidget bar(9, &mLeft);
  bar.ResizeScrollbar(200, 0, 16, 88);
  mLeft.mScrollbar = &bar;
  mManager.AddWidget(&bar);
  mLeft.Resize(0, 0, 100, 88);
  // With 5 lines in view out of 20, the position can go up to 15, which leaves room for one notch
  // of 5.
  bar.SetPageSize(mLeft.mPageSize);
  for (int i = 0; i < 20; ++i) mLeft.AddLine(std::to_wstring(i), false);
  mManager.SetFocus(&mLeft);
  mManager.MouseWheel(-1);
  EXPECT_EQ(mLeft.mPosition, 5);
  EXPECT_EQ(mRight.mPosition, 5);
  mManager.MouseWheel(1);
  EXPECT_EQ(mLeft.mPosition, 0);
  mManager.RemoveWidget(&bar);
}

TEST_F(ListTest, RemovalFromTheTreeClosesTheList) {
  mManager.RemoveWidget(&mRight);
  EXPECT_EQ(Take(), EventLog{"closed 2"});
  // Put back so that the fixture's destructor finds both lists in the manager.
  mManager.AddWidget(&mRight);
}

}  // namespace
}  // namespace Lark
