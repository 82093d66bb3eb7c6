/*
 * Checks how a container keeps its children in order and how it walks them for updates, hit tests,
 * redraws and removal. The child list runs from bottom to top: updates go through it forwards,
 * while the mouse finds the topmost match. Many tests use the manager itself as the container,
 * since it has the same child list and also tracks focus, hover and modality. Hooks on the logging
 * widgets change the tree in the middle of a walk, and the shared log shows which widgets were
 * visited and in what order.
 */
#include "framework/widget/widget_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::EventLog;
using test::LogWidget;
using test::WidgetTest;

std::vector<std::string> Names(const WidgetContainer& container) {
  std::vector<std::string> names;
  // The cast is unchecked, so this helper may be used just on containers whose children are all
  // LogWidgets.
  for (Widget* w : container.mWidgets) names.push_back(static_cast<LogWidget*>(w)->mName);
  return names;
}

using Names_ = std::vector<std::string>;

TEST_F(WidgetTest, ChildrenAreOrderedByZOrderNewestOnTopAmongEquals) {
  struct Case {
    const char* what;
    std::vector<int> zOrders;  // added in this order, named a, b, c, ...
    Names_ expected;
  };
  const Case cases[] = {
      {"equal z orders stack newest on top", {0, 0, 0}, {"a", "b", "c"}},
      {"a lower z order goes below", {5, 5, 1}, {"c", "a", "b"}},
      {"a middle z order goes between", {0, 9, 5, 5}, {"a", "c", "d", "b"}},
      {"a higher z order goes on top", {3, 1, 7}, {"b", "a", "c"}},
  };
  for (const Case& c : cases) {
    WidgetContainer parent;
    std::vector<std::unique_ptr<LogWidget>> widgets;
    for (std::size_t i = 0; i < c.zOrders.size(); ++i) {
      widgets.push_back(std::make_unique<LogWidget>(std::string(1, static_cast<char>('a' + i)), mLog, 0, 0, 1, 1));
      // Set before AddWidget, which picks the place from it. With 0, 9, 5, 5 the third widget goes
      // below b, and the fourth goes above its equal c but still below b.
      widgets.back()->mZOrder = c.zOrders[i];
      parent.AddWidget(widgets.back().get());
    }
    EXPECT_EQ(Names(parent), c.expected) << c.what;
    // The vector owns the widgets and is destroyed before the parent, so the parent has to let go
    // of them here without deleting them.
    parent.RemoveAllWidgets(false, false);
  }
}

TEST_F(WidgetTest, BringToBackStopsAtTheFirstChildOfItsOwnZOrder) {
  LogWidget* a = Add("a", 0, 0, 10, 10);
  LogWidget* b = Add("b", 0, 0, 10, 10);
  LogWidget* c = Add("c", 0, 0, 10, 10);
  // Changing the z order of a child already in the list does not move it; the calls below do.
  b->mZOrder = 1;
  c->mZOrder = 1;
  mManager.BringToFront(b);
  EXPECT_EQ(Names(mManager), (Names_{"a", "c", "b"}));
  // b stays above a, whose z order is lower: it only goes below c.
  mManager.BringToBack(b);
  EXPECT_EQ(Names(mManager), (Names_{"a", "b", "c"}));
  // Nothing of its own z order or above: to the end.
  c->mZOrder = 0;
  mManager.BringToBack(b);
  EXPECT_EQ(Names(mManager), (Names_{"a", "c", "b"}));
  // c now shares z order 0 with a, the first child, so it goes in before a.
  mManager.BringToBack(c);
  EXPECT_EQ(Names(mManager), (Names_{"c", "a", "b"}));
  mManager.PutBehind(b, a);
  EXPECT_EQ(Names(mManager), (Names_{"c", "a", "b"}));  // still above the lower z orders
  mManager.PutInfront(c, a);
  EXPECT_EQ(Names(mManager), (Names_{"a", "c", "b"}));
  mManager.PutBehind(c, a);
  EXPECT_EQ(Names(mManager), (Names_{"c", "a", "b"}));
  mManager.PutInfront(c, a);
  EXPECT_EQ(Names(mManager), (Names_{"a", "c", "b"}));
}

TEST_F(WidgetTest, RemovalDuringUpdateSkipsNoChildAndRepeatsNone) {
  LogWidget* a = Add("a", 0, 0, 10, 10);
  LogWidget* b = Add("b", 0, 0, 10, 10);
  LogWidget* c = Add("c", 0, 0, 10, 10);
  LogWidget* d = Add("d", 0, 0, 10, 10);
  // Removing b moves c into its place in the list; a walk that simply went on to the next position
  // would step over c.
  b->mOnUpdate = [&] { mManager.RemoveWidget(b); };  // itself
  // Removing a moves the children behind it one place forward, and d must still get its one
  // update.
  c->mOnUpdate = [&] { mManager.RemoveWidget(a); };  // one already visited
  mManager.UpdateFrame();
  EXPECT_EQ(Take(), (EventLog{"a update", "b update", "b removed", "c update", "a removed", "d update"}));
  EXPECT_EQ(Names(mManager), (Names_{"c", "d"}));
  (void)d;
}

TEST_F(WidgetTest, RemovingTheNextChildDuringUpdateSkipsOnlyIt) {
  Add("a", 0, 0, 10, 10);
  LogWidget* b = Add("b", 0, 0, 10, 10);
  LogWidget* c = Add("c", 0, 0, 10, 10);
  Add("d", 0, 0, 10, 10);
  // The walk must not hold on to c as its next stop, since c is gone when b's update returns.
  b->mOnUpdate = [&] { mManager.RemoveWidget(c); };
  mManager.UpdateFrame();
  EXPECT_EQ(Take(), (EventLog{"a update", "b update", "c removed", "d update"}));
}

TEST_F(WidgetTest, ANestedUpdateNeitherEndsNorRepeatsTheOuterWalk) {
  Add("a", 0, 0, 10, 10);
  LogWidget* b = Add("b", 0, 0, 10, 10);
  Add("c", 0, 0, 10, 10);
  int nested = 0;
  // A dialog's loop run from inside an update: one further frame, then a
  // widget added behind the ones the outer walk has still to visit.
  b->mOnUpdate = [&] {
    // b is updated again by the inner frame; without this test its hook would start frames without
    // end.
    if (nested++ != 0) return;
    mManager.UpdateFrame();
    Add("d", 0, 0, 10, 10);
  };
  mManager.UpdateFrame();
  // The inner frame updates a, b and c. When the outer walk resumes after b, it does not update c
  // a second time but does reach the newly added d.
  EXPECT_EQ(Take(), (EventLog{"a update", "b update", "a update", "b update", "c update", "d update"}));
  mManager.UpdateFrame();
  EXPECT_EQ(Take(), (EventLog{"a update", "b update", "c update", "d update"}));
}

TEST_F(WidgetTest, RemovalDetachesTheWholeSubtreeAndItCanBeAddedAgain) {
  LogWidget* panel = Add("panel", 0, 0, 100, 100);
  LogWidget* child = Add("child", 10, 10, 20, 20, panel);
  EXPECT_EQ(child->mWidgetManager, &mManager);
  mManager.SetFocus(child);
  Take();
  mManager.RemoveWidget(panel);
  // The manager dropped its reference before the child heard of the removal,
  // and each node heard it once.
  EXPECT_EQ(Take(), (EventLog{"child lostfocus", "child removed", "panel removed"}));
  EXPECT_EQ(child->mWidgetManager, nullptr);
  // The subtree stays linked while it is out of the manager, so adding the panel alone brings the
  // child back with it.
  EXPECT_EQ(child->mParent, panel);
  EXPECT_EQ(mManager.mFocusWidget, nullptr);
  mManager.AddWidget(panel);
  EXPECT_EQ(child->mWidgetManager, &mManager);
}

TEST_F(WidgetTest, HitTestPrefersChildrenAndPassesThroughTransparentPoints) {
  LogWidget* below = Add("below", 0, 0, 100, 100);
  LogWidget* panel = Add("panel", 0, 0, 100, 100);
  LogWidget* child = Add("child", 10, 10, 20, 20, panel);
  // Points from (50, 50) onwards count as transparent, so the search goes on to the widget below
  // the panel.
  panel->mHole = [](int x, int y) { return x >= 50 && y >= 50; };
  int wx = 0;
  int wy = 0;
  EXPECT_EQ(mManager.GetWidgetAt(15, 12, &wx, &wy), child);
  // Coordinates come back relative to the widget found: (15 - 10, 12 - 10).
  EXPECT_EQ(LogWidget::Point(wx, wy), "5,2");
  EXPECT_EQ(mManager.GetWidgetAt(40, 40, nullptr, nullptr), panel);
  EXPECT_EQ(mManager.GetWidgetAt(60, 60, &wx, &wy), below);
  EXPECT_EQ(LogWidget::Point(wx, wy), "60,60");
  // The inset takes the panel's left 45 pixels away from the mouse, so x 40 now misses it.
  panel->mMouseInsetLeft = 45;
  EXPECT_EQ(mManager.GetWidgetAt(40, 40, nullptr, nullptr), below);
  // A disabled widget is no widget at all for the mouse.
  below->SetDisabled(true);
  EXPECT_EQ(mManager.GetWidgetAt(60, 60, nullptr, nullptr), nullptr);
}

TEST_F(WidgetTest, WidgetsBeforeTheModalWidgetGetTheUnderFlags) {
  struct FlagWidget : LogWidget {
    using LogWidget::LogWidget;
    // Notes the flags as they stand when the walk arrives here, then lets the normal update run.
    void UpdateAll(ModalFlagSet* flags) override {
      seen.push_back(flags->GetFlags());
      LogWidget::UpdateAll(flags);
    }
    std::vector<int> seen;
  };
  FlagWidget below("below", mLog, 0, 0, 10, 10);
  FlagWidget modal("modal", mLog, 0, 0, 10, 10);
  FlagWidget above("above", mLog, 0, 0, 10, 10);
  for (Widget* w : {static_cast<Widget*>(&below), static_cast<Widget*>(&modal), static_cast<Widget*>(&above)}) {
    mManager.AddWidget(w);
  }
  mManager.PushModalWidgetDefault(&modal);
  mManager.UpdateFrame();
  // 61 & ~48 is 13: the bits 16 and 32 are taken away for widgets below the modal one, while the
  // modal widget and those above it keep the full set.
  EXPECT_EQ(below.seen, std::vector<int>{61 & ~48});
  EXPECT_EQ(modal.seen, std::vector<int>{61});
  EXPECT_EQ(above.seen, std::vector<int>{61});
  EXPECT_EQ(mManager.GetWidgetAt(5, 5, nullptr, nullptr), &above);
  mManager.RemoveWidget(&above);
  mManager.RemoveWidget(&modal);
  // The modal widget went with its removal: the one below is reachable again.
  EXPECT_EQ(mManager.GetWidgetAt(5, 5, nullptr, nullptr), &below);
  mManager.RemoveWidget(&below);
}

TEST_F(WidgetTest, HidingRedrawsTheAreaAndRetestsTheMouse) {
  Add("below", 0, 0, 100, 100);
  LogWidget* top = Add("top", 0, 0, 50, 50);
  mManager.MouseMove(10, 10);
  Take();
  // Cleared so that the check at the end sees just what the hiding marked.
  for (Widget* w : mManager.mWidgets) w->mDirty = false;
  // The mouse has not moved, yet the widget uncovered at (10, 10) is entered straight away and
  // told the position.
  top->SetVisible(false);
  EXPECT_EQ(Take(), (EventLog{"top leave", "below enter", "below move 10,10"}));
  EXPECT_TRUE(mManager.mWidgets.front()->mDirty);
}

TEST_F(WidgetTest, EnablingAWidgetUnderTheRestingMouseEntersIt) {
  LogWidget* w = Add("w", 0, 0, 100, 100);
  w->SetDisabled(true);
  mManager.MouseMove(10, 10);
  EXPECT_EQ(mManager.mOverWidget, nullptr);
  Take();
  // Enabling looks again for the widget under the mouse, so no new mouse move is needed.
  w->SetDisabled(false);
  EXPECT_EQ(Take(), (EventLog{"w enter", "w move 10,10"}));
  EXPECT_EQ(mManager.mOverWidget, w);
}

TEST_F(WidgetTest, MarkDirtyReachesTheWidgetsAboveThatOverlap) {
  LogWidget* a = Add("a", 0, 0, 50, 50);
  LogWidget* b = Add("b", 40, 40, 50, 50);
  LogWidget* c = Add("c", 200, 200, 10, 10);
  for (Widget* w : mManager.mWidgets) w->mDirty = false;
  // b starts at (40, 40) and shares a 10 by 10 corner with a, above which it is drawn; c lies
  // apart and stays as it is. The mark also goes up to the manager.
  a->MarkDirty();
  EXPECT_TRUE(a->mDirty);
  EXPECT_TRUE(b->mDirty);
  EXPECT_FALSE(c->mDirty);
  EXPECT_TRUE(mManager.mDirty);
}

TEST_F(WidgetTest, ColoursAndNumberHelpers) {
  LogWidget* w = Add("w", 0, 0, 10, 10);
  const int colors[][3] = {{1, 2, 3}, {4, 5, 6}};
  w->SetColors(colors, 2);
  EXPECT_EQ(w->GetColor(1), Color(4, 5, 6, 255));
  // An index past the end gives opaque black, unless the caller passes a fallback of its own.
  EXPECT_EQ(w->GetColor(7), Color(0, 0, 0, 255));
  EXPECT_EQ(w->GetColor(7, Color(9, 9, 9)), Color(9, 9, 9));
  // Setting index 3 grows the list from two to four colours and fills the gap at index 2 with a
  // default Color.
  w->SetColor(3, Color(7, 7, 7));
  EXPECT_EQ(w->mColors.size(), 4u);
  EXPECT_EQ(w->GetColor(2), Color());
  // Zero counts as one digit, and the pairs on either side of a power of ten check where the count
  // steps up.
  for (auto [n, digits] : {std::pair{0, 1}, {9, 1}, {10, 2}, {999, 3}, {1000, 4}}) {
    EXPECT_EQ(w->GetNumDigits(n), digits) << n;
  }
}

}  // namespace
}  // namespace Lark
