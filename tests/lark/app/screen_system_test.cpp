/*
 * Feeds a ScreenSystem made-up input and compares what reached the controls, in order, with
 * expected text. In the fixture's tests the logging controls, screens, effect and tooltips write
 * into one shared list, so their relative order is checked too; take() returns that list and
 * empties it. Screen changes take two steps: show, show_modal and close queue a command, and
 * calculate applies it. Tooltips follow hover, move and window messages instead, and weak pointers
 * watch how long they live.
 */
#include "lark/app/screen_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/widget/widget.h"
#include "lark/app/screen_system_test_support.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/change_screen_effect.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/tooltip.h"
#include "lark/lark_visual_holders_manager.h"
#include "platform/window/messages.h"

namespace nurax::lark::test {
namespace {

using Strings = std::vector<std::string>;

// Later roots and later children lie in front, so the walk is front.second, front.first, front,
// back.child, back: children in reverse order of adding, then their parent. Handling does not stop
// the walk. front also returns true, yet back still sees front.second as the handler.
TEST_F(ScreenSystemTest, FrontRootsAndChildrenComeFirstAndTheFirstHandlerIsKept) {
  LogControl& back = add("back", 0, 0, 800, 600);
  add("back.child", 0, 0, 10, 10, &back);
  LogControl& front = add("front", 0, 0, 100, 100);
  add("front.first", 0, 0, 10, 10, &front);
  LogControl& handler = add("front.second", 0, 0, 10, 10, &front);
  handler.handles = true;
  front.handles = true;
  // It lies in front of back.child but declines the event in accepts_event, so handle_event is not
  // called and it leaves no log line.
  add("back.quiet", 0, 0, 10, 10, &back).wants = false;
  processor().MouseDown(1, 1, 1);
  EXPECT_EQ(take(), (Strings{"front.second:SelectPress", "front.first:SelectPress<front.second",
                             "front:SelectPress<front.second", "back.child:SelectPress<front.second",
                             "back:SelectPress<front.second"}));
}

TEST_F(ScreenSystemTest, AHiddenOrDisabledParentKeepsItsSubtreeOut) {
  LogControl& root = add("root", 0, 0, 800, 600);
  LogControl& hidden = add("hidden", 0, 0, 10, 10, &root);
  add("hidden.child", 0, 0, 10, 10, &hidden);
  LogControl& disabled = add("disabled", 0, 0, 10, 10, &root);
  add("disabled.child", 0, 0, 10, 10, &disabled);
  hidden.set_visible(false);
  disabled.disable();
  processor().KeyDown(13);
  EXPECT_EQ(take(), (Strings{"root:KeyPress13"}));
}

TEST_F(ScreenSystemTest, AControlDestroyedDuringTheDispatchIsSkipped) {
  LogControl& back = add("back", 0, 0, 800, 600);
  add("victim", 0, 0, 10, 10, &back);
  LogControl& front = add("front", 0, 0, 10, 10);
  // Index 1 is victim, since back was added first. front gets the event before victim's turn
  // comes; a dispatch still holding the old pointer would call a dead control. Erasing shifts the
  // owning pointers, not the controls, so the reference front stays valid.
  front.on_event = [this](const events::Event&) { controls.erase(controls.begin() + 1); };
  processor().MouseWheel(1);
  EXPECT_EQ(take(), (Strings{"front:Wheel120", "back:Wheel120"}));
}

TEST_F(ScreenSystemTest, ARaisingHandlerLeavesTheDispatchReady) {
  LogControl& control = add("C", 0, 0, 10, 10);
  control.on_event = [](const events::Event&) { throw std::runtime_error("handler"); };
  EXPECT_THROW(processor().MouseDown(0, 0, 1), std::runtime_error);
  control.on_event = nullptr;
  // LogControl logs before it calls on_event, so the raising press left an entry as well. The
  // second entry shows that the exception left nothing behind that blocks later events.
  processor().MouseDown(0, 0, 1);
  EXPECT_EQ(take(), (Strings{"C:SelectPress", "C:SelectPress"}));
}

// A screen whose root is a ScreenControl with one logging child.
class TestScreen : public BasicScreen {
 public:
  TestScreen(const std::string& name, Strings& log) : name_(name), log_(log) {
    set_control(std::make_unique<ScreenControl>("", this));
    control().set_dimensions({800, 600});
    // The screen owns the child; add_child is handed a plain pointer, so the child has to be kept
    // alive here while the screen is in use.
    child = std::make_unique<LogControl>(name + ".child", log);
    child->set_dimensions({10, 10});
    control().add_child(child.get());
  }
  ~TestScreen() override { child.reset(); }

  void on_before_widget_added() override { log_.push_back(name_ + " before " + attached()); }
  void on_widget_added() override { log_.push_back(name_ + " added " + attached()); }
  void on_widget_removed() override { log_.push_back(name_ + " removed " + attached()); }
  void layout() override { log_.push_back(name_ + " layout"); }

  // Tells whether the root is in a widget manager at the moment of the callback: out before
  // adding, in once added, and out again in on_widget_removed, which thus runs after the
  // detaching.
  std::string attached() { return control().widget()->mWidgetManager ? "in" : "out"; }

  std::unique_ptr<LogControl> child;

 private:
  std::string name_;
  Strings& log_;
};

TEST_F(ScreenSystemTest, ShownScreensAreAttachedAndClosedOnesDetached) {
  auto menu = std::make_shared<TestScreen>("menu", log);
  auto dialog = std::make_shared<TestScreen>("dialog", log);
  screens.show(menu);
  // Events wait until the queued show is applied.
  processor().MouseDown(1, 1, 1);
  EXPECT_EQ(take(), Strings{});
  screens.calculate();
  screens.show_modal(dialog);
  screens.calculate();
  // A modal dialog is laid out (centred) when it shows.
  EXPECT_EQ(take(),
            (Strings{"menu before out", "menu added in", "dialog before out", "dialog added in", "dialog layout"}));
  EXPECT_EQ(manager.mWidgets.back(), dialog->control().widget());

  // The modal dialog's root counts every event handled for the menu below.
  processor().MouseDown(1, 1, 1);
  // dialog.child does not handle the press, so it logs no handler. The menu's child then sees a
  // handler that is no LogControl, the dialog's root, and such a handler is logged as a question
  // mark.
  EXPECT_EQ(take(), (Strings{"dialog.child:SelectPress", "menu.child:SelectPress<?"}));

  screens.layout_screens();
  EXPECT_EQ(take(), (Strings{"menu layout", "dialog layout"}));

  dialog->close();
  screens.calculate();
  EXPECT_EQ(take(), (Strings{"dialog removed out"}));
  EXPECT_FALSE(manager.HasWidget(dialog->control().widget()));
  processor().MouseDown(1, 1, 1);
  EXPECT_EQ(take(), (Strings{"menu.child:SelectPress"}));
}

TEST_F(ScreenSystemTest, AScreenWithoutRootControlRaises) {
  // show accepts a screen without a root; the failure comes when calculate applies the command. It
  // is caught by hand because its text is compared.
  screens.show(std::make_shared<BasicScreen>("", nullptr));
  try {
    screens.calculate();
    FAIL() << "no failure";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "There is no control installed.");
  }
}

// Holds queued commands back while allow is false and logs what the screen system tells it. closed
// is kept to compare addresses and owns nothing.
class TestEffect : public ChangeScreenEffect {
 public:
  explicit TestEffect(Strings& log) : log_(log) {}
  bool can_change() override { return allow; }
  void on_changes_applied() override { log_.push_back("applied"); }
  void update(float) override { log_.push_back("update"); }
  void on_screen_closed(BasicScreen& screen) override {
    log_.push_back("closing");
    closed = &screen;
  }

  bool allow = false;
  BasicScreen* closed = nullptr;

 private:
  Strings& log_;
};

// While can_change says no, calculate still updates the effect but leaves the show queued, so the
// system is not idle. Once allowed, the stack changes first, then on_changes_applied runs, then
// update. On closing, the effect hears of the screen before it is detached.
TEST_F(ScreenSystemTest, TheChangeEffectHoldsCommandsAndHearsTheStack) {
  auto effect = std::make_shared<TestEffect>(log);
  screens.set_change_effect(effect);
  auto screen = std::make_shared<TestScreen>("S", log);
  screens.show(screen);
  screens.calculate();
  EXPECT_EQ(take(), (Strings{"update"}));
  EXPECT_FALSE(screens.idle());
  effect->allow = true;
  screens.calculate();
  EXPECT_EQ(take(), (Strings{"S before out", "S added in", "applied", "update"}));
  screens.close_top();
  screens.calculate();
  EXPECT_EQ(take(), (Strings{"closing", "S removed out", "applied", "update"}));
  EXPECT_EQ(effect->closed, screen.get());
}

class TestTooltip : public Tooltip {
 public:
  explicit TestTooltip(Strings& log) : log_(log) {}
  void on_hide() override { log_.push_back("tooltip hidden"); }

 private:
  Strings& log_;
};

TEST_F(ScreenSystemTest, TooltipsArePlacedBesideTheCursorAndInsideTheWindow) {
  struct Case {
    int x, y, width, height;
    math::Point2<int> offset, expected;
  };
  // The tooltip is centred on the cursor, kept inside the window and then moved by minus the
  // offset, hence -3, -4 in the second case. For 400, 300 and size 100 x 30, x = 400 - 50 = 350
  // and y = 300 - 30 + 2 = 272. At 790 it would span 740 to 840, so it is pulled back to 700. Half
  // of 101 is cut to 50, giving 351.
  const Case cases[] = {
      {10, 20, 100, 30, {0, 0}, {0, 0}},        // not at -40, not at -8
      {10, 20, 100, 30, {3, 4}, {-3, -4}},      // less the offset
      {400, 300, 100, 30, {0, 0}, {350, 272}},  // bottom edge 2 below the cursor
      {790, 300, 100, 30, {0, 0}, {700, 272}},  // the window's right edge
      {401, 300, 101, 30, {0, 0}, {351, 272}},  // x + w / -2 truncates
  };
  for (const Case& c : cases) {
    Tooltip tooltip;
    tooltip.set_dimensions({c.width, c.height});
    tooltip.set_offset(c.offset);
    place_tooltip(tooltip, c.x, c.y, 800);
    EXPECT_EQ(tooltip.position(), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(ScreenSystemTest, HoverShowsKeepsAndHidesTooltips) {
  LogControl& with = add("with", 0, 0, 100, 100);
  add("without", 200, 200, 100, 100);
  auto tooltip = std::make_shared<TestTooltip>(log);
  tooltip->set_dimensions({40, 20});
  with.set_tooltip(tooltip);

  screens.on_mouse_hover(50, 50);
  EXPECT_EQ(screens.shown_tooltip(), tooltip);
  EXPECT_EQ(manager.mPopupWidget, tooltip->widget());
  // Centred: 50 - 40 / 2 = 30, and 50 - 20 + 2 = 32. The tooltip covers x 30 to 69 and y 32 to 51,
  // so 35, 40 is on it while 90, 90 is off it though still over the control.
  EXPECT_EQ(tooltip->position(), (math::Point2<int>{30, 32}));
  // On the tooltip itself it stays.
  screens.on_mouse_hover(35, 40);
  EXPECT_EQ(screens.shown_tooltip(), tooltip);
  EXPECT_EQ(take(), Strings{});

  screens.on_mouse_hover(250, 250);
  EXPECT_EQ(take(), (Strings{"tooltip hidden"}));
  EXPECT_EQ(screens.shown_tooltip(), nullptr);
  EXPECT_EQ(manager.mPopupWidget, nullptr);

  // Moving off it hides it; so does a move over the frame.
  screens.show_tooltip_at(tooltip, 50, 50);
  screens.on_mouse_move(35, 40);
  EXPECT_EQ(screens.shown_tooltip(), tooltip);
  screens.on_mouse_move(90, 90);
  EXPECT_EQ(take(), (Strings{"tooltip hidden"}));
  screens.show_tooltip_at(tooltip, 50, 50);
  screens.window_message(platform::WM_NCMOUSEMOVE, 0, platform::MAKELPARAM(700, 10));
  EXPECT_EQ(take(), (Strings{"tooltip hidden"}));

  // Nothing while the developer overlay holds the input.
  LarkVisualHoldersManager overlay;
  // The overlay is reached through a global instance, which has to be cleared before the local
  // overlay goes out of scope.
  LarkVisualHoldersManager::set_instance(&overlay);
  overlay.show();
  screens.on_mouse_hover(50, 50);
  LarkVisualHoldersManager::set_instance(nullptr);
  EXPECT_EQ(screens.shown_tooltip(), nullptr);

  // A tooltip destroyed elsewhere counts as not shown.
  screens.show_tooltip(tooltip);
  with.set_tooltip(nullptr);
  tooltip.reset();
  screens.hide_tooltip();
  EXPECT_EQ(take(), Strings{});
}

// A control may make its tooltip when asked; nothing but the screen system
// holds it then, and it must stay while shown and go once hidden.
TEST_F(ScreenSystemTest, ATooltipMadeWhenAskedStaysWhileShown) {
  // Weak pointers, so that recording the tooltips does not keep them alive: expired() tells when
  // the screen system has let one go.
  std::vector<std::weak_ptr<Tooltip>> made;
  const auto maker = [this, &made] {
    auto tooltip = std::make_shared<TestTooltip>(log);
    tooltip->set_dimensions({40, 20});
    made.push_back(tooltip);
    return tooltip;
  };
  add("first", 0, 0, 100, 100).make_tooltip = maker;
  add("second", 200, 200, 100, 100).make_tooltip = maker;

  screens.on_mouse_hover(50, 50);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_FALSE(made[0].expired());
  EXPECT_EQ(screens.shown_tooltip(), made[0].lock());
  EXPECT_EQ(manager.mPopupWidget, made[0].lock()->widget());
  // On the tooltip itself it is neither asked for again nor hidden.
  screens.on_mouse_hover(35, 40);
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(screens.shown_tooltip(), made[0].lock());
  // Showing it again by hand keeps it too.
  screens.show_tooltip(screens.shown_tooltip());
  EXPECT_FALSE(made[0].expired());

  // Another control's tooltip replaces it, and the first one goes.
  screens.on_mouse_hover(250, 250);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[0].expired());
  EXPECT_EQ(manager.mPopupWidget, made[1].lock()->widget());

  // Moving off hides it, and it goes.
  screens.on_mouse_move(10, 10);
  // A single entry since the test began: the first tooltip was replaced by the second without
  // on_hide being called.
  EXPECT_EQ(take(), (Strings{"tooltip hidden"}));
  EXPECT_TRUE(made[1].expired());
  EXPECT_EQ(manager.mPopupWidget, nullptr);

  // The framework closes the popup on a click outside: the next hover lets
  // the tooltip go.
  screens.on_mouse_hover(50, 50);
  manager.RemovePopup();
  // 150, 150 lies between the two controls, so no fourth tooltip is made and the hover just clears
  // up the one whose popup is already gone.
  screens.on_mouse_hover(150, 150);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_TRUE(made[2].expired());
  EXPECT_EQ(screens.shown_tooltip(), nullptr);
}

// A tooltip stands over the pointer and over its control's neighbours:
// sliding onto a neighbour under it brings the neighbour's own.
TEST_F(ScreenSystemTest, TheTooltipFollowsThePointerOntoANeighbourUnderIt) {
  std::vector<std::pair<std::string, std::weak_ptr<Tooltip>>> made;
  const auto maker_for = [this, &made](const std::string& name) {
    // name is captured by value because the returned function outlives the argument it came from.
    return [this, &made, name] {
      auto tooltip = std::make_shared<TestTooltip>(log);
      tooltip->set_dimensions({300, 60});
      made.emplace_back(name, tooltip);
      return tooltip;
    };
  };
  add("left", 0, 100, 100, 100).make_tooltip = maker_for("left");
  add("right", 100, 100, 100, 100).make_tooltip = maker_for("right");
  const auto shown_is = [&](const std::string& name) {
    return !made.empty() && made.back().first == name && screens.shown_tooltip() == made.back().second.lock() &&
           manager.mPopupWidget == screens.shown_tooltip()->widget();
  };

  // 90 - 150 is below 0, so x is 0; y is 150 - 60 + 2 = 92. The tooltip covers x 0 to 299 and y 92
  // to 151. It therefore lies over both cells, and also over the strip above them, which start at
  // y 100.
  screens.on_mouse_hover(90, 150);
  EXPECT_TRUE(shown_is("left"));
  // Still on the tooltip, now over the right cell.
  ASSERT_TRUE(screens.shown_tooltip()->hit_test({110, 150}));
  screens.on_mouse_hover(110, 150);
  EXPECT_TRUE(shown_is("right"));
  EXPECT_TRUE(made.front().second.expired());
  // Over its own control it stays, not asked for again.
  screens.on_mouse_hover(120, 150);
  EXPECT_EQ(made.size(), 2u);
  screens.on_mouse_hover(60, 150);
  EXPECT_TRUE(shown_is("left"));
  // Over no control with a tooltip it stays while the pointer is on it.
  screens.on_mouse_hover(60, 95);
  EXPECT_TRUE(shown_is("left"));
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(ScreenSystemTest, AClosingScreenTakesItsControlsTooltipWithIt) {
  auto menu = std::make_shared<TestScreen>("menu", log);
  auto dialog = std::make_shared<TestScreen>("dialog", log);
  auto menu_tooltip = std::make_shared<TestTooltip>(log);
  auto dialog_tooltip = std::make_shared<TestTooltip>(log);
  menu->child->set_tooltip(menu_tooltip);
  dialog->child->set_tooltip(dialog_tooltip);
  screens.show(menu);
  screens.calculate();
  screens.show(dialog);
  screens.calculate();
  screens.on_mouse_hover(5, 5);
  ASSERT_EQ(screens.shown_tooltip(), dialog_tooltip);
  take();

  dialog->close();
  screens.calculate();
  // The tooltip is hidden before its screen is detached, while the control it belongs to is still
  // in the widget manager.
  EXPECT_EQ(take(), (Strings{"tooltip hidden", "dialog removed out"}));
  EXPECT_EQ(screens.shown_tooltip(), nullptr);
  EXPECT_EQ(manager.mPopupWidget, nullptr);

  // A screen that comes and goes over the menu leaves the menu's tooltip.
  screens.on_mouse_hover(5, 5);
  ASSERT_EQ(screens.shown_tooltip(), menu_tooltip);
  auto other = std::make_shared<TestScreen>("other", log);
  screens.show(other);
  screens.calculate();
  other->close();
  screens.calculate();
  EXPECT_EQ(screens.shown_tooltip(), menu_tooltip);
  EXPECT_EQ(manager.mPopupWidget, menu_tooltip->widget());
}

TEST_F(ScreenSystemTest, NoTooltipComesFromBelowTheFrontScreen) {
  LogControl& behind = add("behind", 0, 0, 100, 100);
  behind.set_tooltip(std::make_shared<Tooltip>());
  auto screen = std::make_shared<TestScreen>("S", log);
  screens.show(screen);
  screens.calculate();
  // The child covers just 10 x 10, so 50, 50 hits the screen's bare root. The search ends there
  // instead of going on to behind, which does cover the point. A disabled child does not let the
  // search fall through either.
  EXPECT_EQ(find_tooltip_at(manager, 50, 50), nullptr);
  auto own = std::make_shared<Tooltip>();
  screen->child->set_tooltip(own);
  EXPECT_EQ(find_tooltip_at(manager, 5, 5), own);
  screen->child->disable();
  EXPECT_EQ(find_tooltip_at(manager, 5, 5), nullptr);
}

// Counts mode switches and takes over the flag without touching a window.
class ModeApp : public Lark::LarkAppBase {
 public:
  void SwitchScreenMode(bool windowed, bool, bool) override {
    ++switches;
    mWindowed = windowed;
  }
  int switches = 0;
};

TEST(ScreenSystemHelpers, CursorAndScreenModeGoToTheApplicationOnlyOnChange) {
  ModeApp app;
  Lark::WidgetManager manager(&app);
  ScreenSystem screens(&manager, 7);
  EXPECT_EQ(screens.creation_value(), 7);
  screens.set_screen_mode(app.mWindowed, true);
  EXPECT_EQ(app.switches, 0);
  screens.set_screen_mode(!app.mWindowed, true);
  EXPECT_EQ(app.switches, 1);
  EXPECT_EQ(screens.is_windowed(), app.mWindowed);

  screens.set_cursor(1);
  // Passing false puts up the wait cursor; passing true brings back the cursor set before, here 1.
  screens.set_wait_cursor(false);
  EXPECT_EQ(screens.cursor(), ScreenSystem::wait_cursor);
  screens.set_wait_cursor(true);
  EXPECT_EQ(screens.cursor(), 1);
}

TEST(ScreenSystemHelpers, TheProcessorLeavesTheWidgetManagerWithItsSystem) {
  Lark::LarkAppBase app;
  Lark::WidgetManager manager(&app);
  { ScreenSystem screens(&manager); }
  // The system takes its processor out of the manager when it goes. A pointer left behind would
  // make the KeyDown below call a destroyed object.
  EXPECT_EQ(manager.mInputProcessor, nullptr);
  manager.KeyDown(65);  // reaches no processor
}

TEST(ScreenSystemHelpers, KeyWasDownIsBitThirty) {
  // 0x40000001 has bit 30 set besides bit 0; 0xBFFFFFFF has every bit except bit 30, so the other
  // bits do not count.
  EXPECT_TRUE(key_was_down(0x40000001u));
  EXPECT_FALSE(key_was_down(0xBFFFFFFFu));
}

}  // namespace
}  // namespace nurax::lark::test
