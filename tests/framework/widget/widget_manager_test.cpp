/*
 * Checks how the manager routes mouse, keyboard and focus to widgets. Raw events go in at the top,
 * the manager picks the target from its state (widget under the mouse, pressed widget, focus,
 * popup, modal stack), and the log shows what arrived where. When that state changes, the order of
 * the messages matters: a widget hears its leave, button releases and loss of focus before it is
 * removed or covered by a modal one. An input processor, where one is set, gets events after the
 * widgets. The last test drives the manager through the base class the application uses.
 */
#include "framework/widget/widget_manager.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::EventLog;
using test::LogInputProcessor;
using test::LogWidget;
using test::WidgetTest;

// These are the Windows virtual key codes, which appear as plain numbers in the expected logs.
constexpr int key_tab = 9;
constexpr int key_shift = 16;
constexpr int key_control = 17;

// In the log, positions are relative to the widget, b is the button's index and c the click count.
// While a is pressed it gets the drags even outside its area: x 200 arrives as 200 - 100 = 100.
// Leave and enter are still sent as the mouse crosses its edge, and b is entered after the
// release.
TEST_F(WidgetTest, ADragLeavesAndReentersAndTheReleaseGoesToThePressedWidget) {
  Add("a", 100, 100, 50, 50);
  LogWidget* b = Add("b", 300, 100, 50, 50);
  mManager.MouseMove(110, 110);
  mManager.MouseDown(110, 110, 1);
  mManager.MouseMove(200, 110);  // off a, over nothing
  mManager.MouseMove(310, 110);  // over b: b hears nothing while a has the mouse
  mManager.MouseMove(120, 120);  // back over a
  mManager.MouseMove(310, 120);
  mManager.MouseUp(310, 120, 1);  // released over b
  EXPECT_EQ(Take(), (EventLog{"a enter", "a move 10,10", "a down 10,10 b0 c1", "a drag 100,10", "a leave",
                              "a drag 210,10", "a drag 20,20", "a enter", "a drag 210,20", "a leave",
                              "a up 210,20 b0 c1", "b enter", "b move 10,20"}));
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
  EXPECT_EQ(mManager.mOverWidget, b);
}

TEST_F(WidgetTest, ARightPressDuringALeftCaptureGoesToTheSameWidget) {
  LogWidget* a = Add("a", 100, 100, 50, 50);
  Add("b", 300, 100, 50, 50);
  mManager.MouseMove(110, 110);
  mManager.MouseDown(110, 110, 1);
  mManager.MouseMove(310, 120);
  Take();
  // A negative count means the right button, logged as b1; the position is still relative to a,
  // since a holds the mouse.
  mManager.MouseDown(310, 120, -1);
  mManager.MouseUp(310, 120, 1);
  EXPECT_EQ(mManager.mLastDownWidget, a);  // the right button still holds it
  mManager.MouseUp(310, 120, -1);
  // The press looks for the widget under the mouse before it is captured.
  EXPECT_EQ(Take(),
            (EventLog{"b enter", "b move 10,20", "a down 210,20 b1 c1", "a up 210,20 b0 c1", "a up 210,20 b1 c1"}));
  EXPECT_EQ(mManager.mDownButtons, 0);
}

TEST_F(WidgetTest, RemovingThePressedWidgetReleasesEveryHeldButton) {
  LogWidget* a = Add("a", 0, 0, 50, 50);
  mManager.MouseMove(10, 10);
  mManager.MouseDown(10, 10, 1);
  // 3 presses a further button, logged as b2, while the left one is still down.
  mManager.MouseDown(10, 10, 3);
  Take();
  mManager.RemoveWidget(a);
  // The widget gets one release for each button it saw pressed, at the last mouse position, before
  // it hears of its removal.
  EXPECT_EQ(Take(), (EventLog{"a leave", "a up 10,10 b0 c1", "a up 10,10 b2 c1", "a removed"}));
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
  EXPECT_EQ(mManager.mDownButtons, 0);
}

TEST_F(WidgetTest, APopupIsRemovedBeforeTheClickThatDismissesIt) {
  LogWidget* below = Add("below", 0, 0, 800, 600);
  LogWidget popup("popup", mLog, 100, 100, 50, 50);
  mManager.AddPopup(&popup);
  mManager.MouseDown(120, 120, 1);  // inside: the popup stays
  mManager.MouseUp(120, 120, 1);
  EXPECT_EQ(mManager.mPopupWidget, &popup);
  Take();
  // The hover moves to the widget below first, then the popup goes, and the press is delivered
  // last. This also takes the local popup out of the manager, so no removal is needed at the end.
  mManager.MouseDown(400, 300, 1);
  EXPECT_EQ(Take(), (EventLog{"popup leave", "below enter", "below move 400,300", "popup removed",
                              "below down 400,300 b0 c1"}));
  EXPECT_EQ(mManager.mPopupWidget, nullptr);
  EXPECT_FALSE(mManager.HasWidget(&popup));
  mManager.MouseUp(400, 300, 1);
  (void)below;
}

TEST_F(WidgetTest, AWidgetThatWantsFocusGetsItBeforeItsPress) {
  LogWidget* a = Add("a", 0, 0, 50, 50);
  // Set on the widget itself; the press then moves the focus, and the widget has it by the time it
  // handles the press.
  a->mWantsFocus = true;
  mManager.MouseDown(10, 10, 1);
  EXPECT_EQ(Take(), (EventLog{"a enter", "a move 10,10", "a gotfocus", "a down 10,10 b0 c1"}));
  EXPECT_EQ(mManager.mFocusWidget, a);
}

TEST_F(WidgetTest, AModalPushTakesHoverPressAndFocusAndThePopGivesBackOnlyTheFocus) {
  LogWidget* below = Add("below", 0, 0, 100, 100);
  LogWidget dialog("dialog", mLog, 200, 200, 100, 100);
  mManager.SetFocus(below);
  mManager.MouseMove(10, 10);
  mManager.MouseDown(10, 10, 1);
  Take();
  mManager.AddWidget(&dialog);
  // Adding the dialog alone sends nothing to below; the push does. The held press is ended with a
  // release, so below is not left waiting for one that it can no longer get.
  mManager.PushModalWidgetDefault(&dialog);
  EXPECT_EQ(Take(), (EventLog{"below leave", "below up 10,10 b0 c1", "below lostfocus"}));
  EXPECT_EQ(mManager.mOverWidget, nullptr);
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
  EXPECT_EQ(mManager.mFocusWidget, nullptr);
  // Below the modal widget the mouse finds nothing.
  mManager.MouseUp(10, 10, 1);
  mManager.MouseMove(20, 20);
  mManager.MouseDown(20, 20, 1);
  mManager.MouseUp(20, 20, 1);
  EXPECT_EQ(Take(), EventLog{});

  mManager.MouseMove(20, 20);
  mManager.RemoveWidget(&dialog);
  // The pop comes after the dialog has left the tree and still gives the focus back to the widget
  // that had it at the push.
  mManager.PopModalWidget(&dialog);
  EXPECT_EQ(Take(), (EventLog{"dialog removed", "below gotfocus"}));
  EXPECT_EQ(mManager.mFocusWidget, below);
  EXPECT_EQ(mManager.mOverWidget, nullptr);  // the hover comes back with the next move
  EXPECT_TRUE(mManager.mPreModalInfoList.empty());
}

TEST_F(WidgetTest, APopLeavesTheFocusWithAWidgetThatTookItMeanwhile) {
  LogWidget* below = Add("below", 0, 0, 100, 100);
  LogWidget* dialog = Add("dialog", 200, 200, 100, 100);
  LogWidget* field = Add("field", 10, 10, 50, 20, dialog);
  mManager.SetFocus(below);
  mManager.PushModalWidgetDefault(dialog);
  // The field is inside the dialog and holds the focus at the pop, so below, which had it at the
  // push, does not get it back.
  mManager.SetFocus(field);
  Take();
  mManager.PopModalWidget(dialog);
  EXPECT_EQ(Take(), EventLog{});
  EXPECT_EQ(mManager.mFocusWidget, field);
}

TEST_F(WidgetTest, OnlyTheTopOfTheModalStackCanBePopped) {
  LogWidget* first = Add("first", 0, 0, 10, 10);
  LogWidget* second = Add("second", 0, 0, 10, 10);
  mManager.PushModalWidgetDefault(first);
  mManager.PushModalWidgetDefault(second);
  // A pop for a widget that is not on top changes nothing: second stays modal, and first can still
  // be popped after it.
  mManager.PopModalWidget(first);
  EXPECT_EQ(mManager.mBaseModalWidget, second);
  mManager.PopModalWidget(second);
  EXPECT_EQ(mManager.mBaseModalWidget, first);
  mManager.PopModalWidget(first);
  EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
  EXPECT_TRUE(mManager.mPreModalInfoList.empty());
}

TEST_F(WidgetTest, ControlTabGoesOnlyToTheDefaultTabWidget) {
  auto processor = boost::make_shared<LogInputProcessor>(mLog);
  mManager.SetInputProcessor(processor);
  LogWidget* field = Add("field", 0, 0, 10, 10);
  LogWidget* tabs = Add("tabs", 0, 0, 10, 10);
  // While Control is held, the Tab character goes to this widget and to neither the focus widget
  // nor the processor.
  mManager.mDefaultTab = tabs;
  mManager.SetFocus(field);
  Take();
  mManager.KeyDown(key_control);
  mManager.KeyDown(key_tab);
  mManager.KeyChar(L'\t');
  // Swallowed because Control is still down; the key down before it did reach the field and the
  // processor. Releasing Control first would let this one through, as the second half shows.
  mManager.KeyUp(key_tab);
  mManager.KeyUp(key_control);
  EXPECT_EQ(Take(), (EventLog{"field keydown 17", "ip keydown 17", "field keydown 9", "ip keydown 9", "tabs char 9",
                              "field keyup 17", "ip keyup 17"}));
  // Without Control a Tab is the focus widget's.
  mManager.KeyChar(L'\t');
  mManager.KeyUp(key_tab);
  EXPECT_EQ(Take(), (EventLog{"field char 9", "ip char 9", "field keyup 9", "ip keyup 9"}));
}

TEST_F(WidgetTest, TabMovesTheFocusToTheNeighbours) {
  LogWidget* a = Add("a", 0, 0, 10, 10);
  LogWidget* b = Add("b", 0, 0, 10, 10);
  // Each direction has its own link: Tab follows mTabNext, and Tab with Shift follows mTabPrev.
  a->mTabNext = b;
  b->mTabPrev = a;
  mManager.SetFocus(a);
  mManager.KeyDown(key_tab);
  EXPECT_EQ(mManager.mFocusWidget, b);
  mManager.KeyUp(key_tab);
  mManager.KeyDown(key_shift);
  mManager.KeyDown(key_tab);
  EXPECT_EQ(mManager.mFocusWidget, a);
}

TEST_F(WidgetTest, LosingTheApplicationFocusSendsTheKeyUps) {
  auto processor = boost::make_shared<LogInputProcessor>(mLog);
  mManager.SetInputProcessor(processor);
  LogWidget* field = Add("field", 0, 0, 10, 10);
  mManager.SetFocus(field);
  mManager.KeyDown('A');
  mManager.KeyDown(key_control);
  mManager.KeyDown(key_tab);
  Take();
  // Keys still held would otherwise stay down, as their real releases may go to another window.
  // Tab has its turn while Control still counts as down, so its release is not passed on.
  mManager.LostFocus();
  // Tab with Control held is swallowed even here.
  EXPECT_EQ(Take(), (EventLog{"field keyup 17", "ip keyup 17", "field keyup 65", "ip keyup 65", "field lostfocus"}));
  EXPECT_FALSE(mManager.IsKeyDown('A'));
  EXPECT_EQ(mManager.mFocusWidget, field);  // kept for the return
  mManager.GotFocus();
  EXPECT_EQ(Take(), EventLog{"field gotfocus"});
}

TEST_F(WidgetTest, InputReachesTheProcessorAfterTheWidgets) {
  // Set before any input; its entries in the log start with "ip".
  auto processor = boost::make_shared<LogInputProcessor>(mLog);
  mManager.SetInputProcessor(processor);
  LogWidget* a = Add("a", 0, 0, 50, 50);
  mManager.SetFocus(a);
  Take();
  mManager.MouseMove(5, 6);
  mManager.MouseWheel(-1);
  mManager.MouseHover(5, 6);
  mManager.RequestHover();
  mManager.MouseExit(5, 6);
  // Hover and hover requests are logged by the processor alone, while the exit shows up just as a
  // leave for the widget under the mouse.
  EXPECT_EQ(Take(), (EventLog{"a enter", "a move 5,6", "ip move 5,6", "a wheel -1", "ip wheel -1", "ip hover 5,6",
                              "ip requesthover", "a leave"}));
}

TEST_F(WidgetTest, RemapMouseScalesAndClampsIntoTheWidgetArea) {
  // 400 by 300 mouse units cover 800 by 600 widget units, a factor of 2: (300, 200) becomes ((300
  // - 100) * 2, (200 - 50) * 2) = (400, 300). Points outside are held to 0 and to 799, 599, the
  // last position inside the area.
  mManager.SetMouseMapping(Rect(0, 0, 800, 600), Rect(100, 50, 400, 300));
  EXPECT_EQ(mManager.mWidth, 800);
  EXPECT_EQ(mManager.mHeight, 600);
  struct Case {
    int x, y, mappedX, mappedY;
  };
  for (const Case& c : {Case{100, 50, 0, 0}, Case{300, 200, 400, 300}, Case{99, 40, 0, 0}, Case{500, 350, 799, 599},
                        Case{1000, 2000, 799, 599}, Case{101, 51, 2, 2}}) {
    int x = c.x;
    int y = c.y;
    // Changes x and y in place, hence the copies of the constant case values.
    mManager.RemapMouse(x, y);
    EXPECT_EQ(LogWidget::Point(x, y), LogWidget::Point(c.mappedX, c.mappedY)) << c.x << "," << c.y;
  }
  // A margin round the widget area makes the manager that much larger.
  mManager.SetMouseMapping(Rect(10, 20, 800, 600), Rect(0, 0, 820, 640));
  // The offset counts on both sides: 800 + 2 * 10 = 820 and 600 + 2 * 20 = 640.
  EXPECT_EQ(mManager.mWidth, 820);
  EXPECT_EQ(mManager.mHeight, 640);
}

TEST(WidgetManagerInApp, TheApplicationDrivesItsManagerThroughItsSeam) {
  LarkAppBase app;
  auto owned = std::make_unique<WidgetManager>(&app);
  // The application takes ownership on the next line, so the plain pointer is kept for calls that
  // the base class does not offer.
  WidgetManager* manager = owned.get();
  app.SetWidgetManager(std::move(owned));
  EventLog log;
  LogWidget widget("w", log, 0, 0, 10, 10);
  manager->AddWidget(&widget);
  manager->SetFocus(&widget);
  AppWidgetManager& seam = *app.mWidgetManager;
  seam.KeyDown('A');
  seam.MouseDown(5, 5, 1);
  EXPECT_EQ(seam.mDownButtons, 1);
  // Sends the missing release to the pressed widget, seen in the log as "w up".
  seam.ReleaseMouseButtons();
  widget.mDirty = false;
  seam.MarkAllDirty();
  EXPECT_TRUE(widget.mDirty);
  seam.UpdateFrame();
  EXPECT_EQ(log, (EventLog{"w gotfocus", "w keydown 65", "w enter", "w move 5,5", "w down 5,5 b0 c1", "w up 5,5 b0 c1",
                           "w update"}));
  // The widget is destroyed before the application and its manager, so it has to leave the manager
  // first.
  manager->RemoveWidget(&widget);
}

}  // namespace
}  // namespace Lark
