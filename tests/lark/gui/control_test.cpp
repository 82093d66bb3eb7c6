/*
 * Checks controls step by step through a shared log: probes and fake effects append a line for
 * each callback, and a test takes the log after a step and compares both its content and its
 * order. The fixture supplies an application and a widget manager, so input, updates and
 * activation can arrive through the same calls a running program would use, or directly through
 * the control's widget. The later tests do without the log and check the link to stored
 * properties, alignment from the skin, the top screen and the skin reading flag.
 */
#include "lark/gui/control.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "a3d/render/animation_render.h"
#include "config/properties.h"
#include "config/property.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/control_effect.h"
#include "lark/gui/control_property_holder.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/screens/screen.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;
using test::PropertyManagers;
using Log = std::vector<std::string>;

std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Writes every hook it gets into a log shared by the controls of a test.
class Probe : public Control {
 public:
  // The log is kept by reference and must outlive the probe, since a child is still told
  // "detached" while its parent is being destroyed. The fixture's log does, because the probes are
  // locals of the test bodies.
  Probe(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  Probe(std::string name, Log& log, const std::string& skin_path, const std::string& id)
      : Control(skin_path, id), name_(std::move(name)), log_(log) {}

  // The line is written before the base call, so a parent's entry comes ahead of whatever that
  // call sets off in its children.
  void activate() override {
    write("activate");
    Control::activate();
  }
  void deactivate() override {
    write("deactivate");
    Control::deactivate();
  }

  bool refuse_moves = false;
  bool keep_width = false;
  bool wants_presses = false;

 protected:
  // With wants_presses off every event is declined. With it on, only a SelectPressEvent passes, so
  // a release shows that the type is really checked.
  events::InterestFlag accepts_event(const events::Event& event) override {
    return wants_presses && dynamic_cast<const SelectPressEvent*>(&event) != nullptr;
  }
  events::HandledFlag handle_event(const events::Event&) override {
    write("handle");
    return true;
  }
  // Seconds are logged as whole milliseconds, so the fixture's mUpdateTime of 20 appears as
  // "update 20".
  void on_update(float seconds) override { write("update " + std::to_string(static_cast<int>(seconds * 1000))); }
  // Logs the translation of the graphics object, which tells where the control's origin falls on
  // the target.
  void on_draw(Lark::Graphics* g) override {
    write("draw " + xy(static_cast<int>(g->mTransX), static_cast<int>(g->mTransY)));
  }
  void on_child_added() override { write("child_added"); }
  void on_attached() override { write("attached"); }
  void on_detached() override { write("detached"); }
  // The entry is made before the request is judged, so a refused move leaves "adjust_position"
  // without a "moved" after it.
  void adjust_position(Point2<int>& requested) override {
    write("adjust_position");
    if (refuse_moves) requested = position();
  }
  void on_moved() override { write("moved"); }
  // Only the width is turned back; a new height would still go through and cause "resized".
  void adjust_dimensions(Dimensions2<int>& requested) override {
    write("adjust_dimensions");
    if (keep_width) requested.width = dimensions().width;
  }
  void on_resized() override { write("resized"); }
  void on_visibility_changed() override { write("visibility"); }
  void on_enabled_changed() override { write("enabled"); }
  void on_mouse_move(int x, int y) override { write("move " + xy(x, y)); }
  void on_mouse_enter() override { write("enter"); }
  void on_mouse_leave() override { write("leave"); }
  void on_left_down(int x, int y) override { write("left_down " + xy(x, y)); }
  void on_left_up(int x, int y) override { write("left_up " + xy(x, y)); }
  void on_left_double_click(int x, int y) override { write("left_double " + xy(x, y)); }
  void on_right_down(int x, int y) override { write("right_down " + xy(x, y)); }
  void on_right_up(int x, int y) override { write("right_up " + xy(x, y)); }
  void on_right_double_click(int x, int y) override { write("right_double " + xy(x, y)); }

 private:
  void write(const std::string& text) { log_.push_back(name_ + " " + text); }

  std::string name_;
  Log& log_;
};

// Finishes at the update after `finish_next` is set.
class FakeControlEffect : public ControlEffect {
 public:
  explicit FakeControlEffect(Log& log) : log_(log) {}

  void draw(Lark::Graphics*) override { log_.push_back("effect draw"); }
  // The effect finishes inside an update, so that last update is still logged, and the control
  // sees the end of the effect in the same frame.
  void update(float) override {
    log_.push_back("effect update");
    if (finish_next) finished = true;
  }
  bool draws_control() override { return draws; }
  bool updates_control() override { return updates; }
  bool is_finished() override { return finished; }
  void begin(bool show) override { log_.push_back(show ? "effect begin show" : "effect begin hide"); }
  void start() override { log_.push_back("effect start"); }

  bool finished = false;
  bool finish_next = false;
  // By default the control goes on drawing and updating beneath the effect. A test clears one of
  // these to see the control held back.
  bool draws = true;
  bool updates = true;

 private:
  Log& log_;
};

class ControlTest : public ::testing::Test {
 protected:
  // The manager takes the address of app, so app has to be declared before it. The mouse mapping
  // is one to one, which lets tests give mouse points directly in screen pixels.
  ControlTest() : manager(&app) {
    manager.SetMouseMapping(Lark::Rect(0, 0, 800, 600), Lark::Rect(0, 0, 800, 600));
    app.mUpdateTime = 20;
  }
  ~ControlTest() override { manager.RemoveAllWidgets(false, true); }

  // Swapping empties the log, so each comparison covers only what happened since the previous
  // call.
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }

  Lark::LarkAppBase app;
  Lark::WidgetManager manager;
  Log log;
};

TEST_F(ControlTest, GeometryChangesRunHooksOnlyForRealChanges) {
  Probe c("c", log);
  // These four requests match the state of a new control, so not even the adjust hooks run.
  c.set_position({0, 0});
  c.set_dimensions({0, 0});
  c.set_visible(true);
  c.set_enabled(true);
  EXPECT_EQ(take(), Log{});

  c.set_position({5, 6});
  c.refuse_moves = true;
  c.set_position({7, 8});  // turned back into the current position
  EXPECT_EQ(take(), (Log{"c adjust_position", "c moved", "c adjust_position"}));
  EXPECT_EQ(c.position(), Point2<int>(5, 6));
  EXPECT_EQ(c.widget()->mX, 5);

  // The height changes from 0 to 30, so this is a real change although the width of -4 is clamped
  // to the 0 it already was.
  c.set_dimensions({-4, 30});
  EXPECT_EQ(c.dimensions(), Dimensions2<int>(0, 30));
  c.keep_width = true;
  c.set_dimensions({50, 30});  // turned back into the current size
  EXPECT_EQ(take(), (Log{"c adjust_dimensions", "c resized", "c adjust_dimensions"}));

  c.set_visible(false);
  c.disable();
  // The second call finds the control disabled already and adds no entry.
  c.disable();
  EXPECT_EQ(take(), (Log{"c visibility", "c enabled"}));
  EXPECT_FALSE(c.widget()->mVisible);
  EXPECT_TRUE(c.widget()->mDisabled);
  EXPECT_FALSE(c.enabled());
}

TEST_F(ControlTest, CenterInParentUsesIntegerHalves) {
  Probe parent("p", log);
  Probe child("c", log);
  child.center_in_parent();  // no parent: nothing
  EXPECT_EQ(child.position(), Point2<int>(0, 0));
  parent.set_dimensions({101, 50});
  parent.add_child(&child);
  child.set_dimensions({20, 51});
  child.center_in_parent();
  // The spare width is 101 - 20 = 81, and its half, 40.5, is cut to 40. The child is one pixel
  // taller than the parent, and that half pixel is cut to 0 rather than rounded down to -1.
  EXPECT_EQ(child.position(), Point2<int>(40, 0));
}

TEST_F(ControlTest, AddChildTakesTheChildFromTheRootAndFromItsFormerParent) {
  Probe first("first", log);
  Probe second("second", log);
  Probe child("child", log);
  manager.AddWidget(first.widget());
  manager.AddWidget(child.widget());
  first.add_child(&child);
  // Becoming a child takes the widget off the manager's root list, but it still points to the
  // manager, now by way of its new parent.
  EXPECT_FALSE(manager.HasWidget(child.widget()));
  EXPECT_EQ(child.widget()->mParent, first.widget());
  EXPECT_EQ(child.widget()->mWidgetManager, &manager);
  // The order matters to the hooks: the child leaves its former parent first, then the new parent
  // hears of it, and the child's own "attached" comes last.
  second.add_child(&child);
  EXPECT_EQ(take(),
            (Log{"first child_added", "child attached", "child detached", "second child_added", "child attached"}));
  EXPECT_EQ(child.parent(), &second);
  EXPECT_TRUE(first.widget()->mWidgets.empty());
  // The second parent was never added to the manager, so the child loses its manager along with
  // its former parent.
  EXPECT_EQ(child.widget()->mWidgetManager, nullptr);

  child.detach();
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_EQ(child.widget()->mParent, nullptr);
  EXPECT_EQ(take(), Log{"child detached"});
}

TEST_F(ControlTest, DestroyingAParentLeavesTheChildrenAliveAndDetached) {
  auto parent = std::make_unique<Probe>("parent", log);
  Probe a("a", log);
  Probe b("b", log);
  manager.AddWidget(parent->widget());
  parent->add_child(&a);
  parent->add_child(&b);
  // The observers must outlive the control they watch, hence the parent on the heap, which can be
  // destroyed while they remain in scope. A copy follows the same control as the observer it was
  // made from.
  const VitalityObserver watch(*parent);
  const VitalityObserver copy = watch;
  EXPECT_TRUE(copy.alive());
  take();

  parent.reset();
  EXPECT_FALSE(watch.alive());
  EXPECT_FALSE(copy.alive());
  EXPECT_TRUE(manager.mWidgets.empty());
  // The children are locals that the parent does not own. After its death they must hold no
  // pointer to it or to the manager, or their own destructors would run into a dead object.
  for (const Probe* child : {&a, &b}) {
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->widget()->mParent, nullptr);
    EXPECT_EQ(child->widget()->mWidgetManager, nullptr);
  }
  EXPECT_EQ(take(), (Log{"a detached", "b detached"}));

  {
    // The opposite order: here the child dies first, and its parent must drop the widget from its
    // list.
    Probe gone("gone", log);
    a.add_child(&gone);
  }
  EXPECT_TRUE(a.widget()->mWidgets.empty());
}

TEST_F(ControlTest, WidgetCallbacksReachTheMouseHooks) {
  Probe c("c", log);
  Lark::Widget* w = c.widget();
  struct Press {
    bool down;
    int button;
    int count;
  };
  // A left double click: press, release, second press (count 2), release.
  const Press presses[] = {{true, 0, 1}, {false, 0, 1}, {true, 0, 2}, {false, 0, 1}, {true, 1, 1},  {false, 1, 1},
                           {true, 1, 2}, {false, 1, 2}, {true, 2, 1}, {false, 2, 1}, {false, 0, 2}, {true, 0, 3}};
  // Seven of the twelve entries reach a hook. The silent ones are both events of button 2, the
  // releases with a count of 2 and the press with a count of 3. A second press gives the double
  // click in place of a further "down", not in addition to it.
  for (const Press& p : presses) {
    if (p.down) {
      w->MouseDown(3, 4, p.button, p.count);
    } else {
      w->MouseUp(3, 4, p.button, p.count);
    }
  }
  w->MouseEnter();
  w->MouseMove(7, 8);
  w->MouseLeave();
  EXPECT_EQ(take(), (Log{"c left_down 3,4", "c left_up 3,4", "c left_double 3,4", "c left_up 3,4", "c right_down 3,4",
                         "c right_up 3,4", "c right_double 3,4", "c enter", "c move 7,8", "c leave"}));
}

TEST_F(ControlTest, TheManagerDeliversMouseInputInWidgetCoordinates) {
  Probe c("c", log);
  c.set_position({100, 50});
  c.set_dimensions({40, 40});
  manager.AddWidget(c.widget());
  take();
  // The control starts at (100, 50), so the screen point (110, 60) arrives as (10, 10). The first
  // move also brings the mouse onto the control, and "enter" comes before "move".
  manager.MouseMove(110, 60);
  manager.MouseDown(110, 60, 1);
  manager.MouseUp(110, 60, 1);
  manager.MouseDown(110, 60, 3);  // middle
  manager.MouseUp(110, 60, 3);
  EXPECT_EQ(take(), (Log{"c enter", "c move 10,10", "c left_down 10,10", "c left_up 10,10"}));
}

TEST_F(ControlTest, HitTestChecksTheRectangleTheMaskAndEveryAncestor) {
  Probe parent("p", log);
  Probe child("c", log);
  parent.set_position({100, 100});
  parent.set_dimensions({50, 50});
  // On the screen the child starts at (120, 120) and would reach to 160, but the parent ends at
  // 150, so points beyond that are refused even though they lie in the child.
  child.set_position({20, 20});
  child.set_dimensions({40, 40});
  parent.add_child(&child);

  auto mask = boost::shared_ptr<Lark::MemoryImage>(new Lark::MemoryImage(nullptr));
  // The mask is smaller than the child: from (120, 120) it covers 20 by 25 pixels. Point (145,
  // 145) is at (25, 25) in the mask, past both edges, and a point off the mask counts as no hit.
  mask->Create(20, 25);
  std::uint32_t* bits = mask->GetBits();
  std::fill(bits, bits + 20 * 25, 0xFF000000u);
  // Pixels are stored row by row, so (x, y) is at y * 20 + x, here 62. The top byte is the alpha,
  // and it alone decides: the colour may be white and the pixel still misses.
  bits[3 * 20 + 2] = 0x00FFFFFFu;  // (2, 3): white but transparent
  bits[4 * 20 + 2] = 0x01000000u;  // (2, 4): faint but there

  struct Case {
    Point2<int> point;
    bool without_mask;
    bool with_mask;
  };
  const Case cases[] = {
      {{125, 125}, true, true},    // inside both
      {{119, 125}, false, false},  // left of the child
      {{145, 145}, true, false},   // inside the parent, outside the mask
      {{155, 130}, false, false},  // inside the child, outside the parent
      {{122, 123}, true, false},   // transparent mask pixel
      {{122, 124}, true, true},    // alpha 1 counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(child.hit_test(c.point), c.without_mask) << xy(c.point.x, c.point.y);
  }
  child.set_input_mask(mask);
  for (const Case& c : cases) EXPECT_EQ(child.hit_test(c.point), c.with_mask) << xy(c.point.x, c.point.y);

  // The image form copies: later changes of the image do not reach the mask.
  child.set_input_mask(mask.get());
  // Makes the source pixel opaque. The child still misses there, so its mask must be a copy of its
  // own.
  bits[3 * 20 + 2] = 0xFF000000u;
  EXPECT_FALSE(child.hit_test({122, 123}));
  EXPECT_TRUE(child.hit_test({125, 125}));
  // The cast picks the image overload, as a bare nullptr would fit the shared pointer too. A null
  // image takes the mask away, and the whole rectangle can be hit again.
  child.set_input_mask(static_cast<Lark::Image*>(nullptr));
  EXPECT_TRUE(child.hit_test({145, 145}));

  // A hit animation without an animation shows nothing to hit.
  child.set_hit_animation(boost::make_shared<a3d::AnimationRender>());
  EXPECT_FALSE(child.hit_test({125, 125}));
}

TEST_F(ControlTest, EventFilterAndHandlerStandInForTheVirtualsUntilEmptied) {
  Probe c("c", log);
  c.wants_presses = true;
  Input input;
  const SelectPressEvent press(input);
  const SelectReleaseEvent release(input);
  EXPECT_TRUE(c.query_event(press));
  EXPECT_FALSE(c.query_event(release));
  EXPECT_TRUE(c.deliver_event(press));
  EXPECT_EQ(take(), Log{"c handle"});

  Control* seen = nullptr;
  // The filter replaces accepts_event altogether: it takes releases and declines presses, the
  // reverse of what the probe would answer. It also receives the control it is asked for.
  c.set_event_filter([&seen](const events::Event& event, Control& control) {
    seen = &control;
    return events::InterestFlag(dynamic_cast<const SelectReleaseEvent*>(&event) != nullptr);
  });
  // The handler's false is passed back to the caller, and the empty log below shows that
  // handle_event did not run as well.
  c.set_event_handler([](const events::Event&, Control&) { return events::HandledFlag(false); });
  EXPECT_FALSE(c.query_event(press));
  EXPECT_TRUE(c.query_event(release));
  EXPECT_EQ(seen, &c);
  EXPECT_FALSE(c.deliver_event(press));
  EXPECT_EQ(take(), Log{});

  c.set_event_filter(nullptr);
  c.set_event_handler(nullptr);
  EXPECT_TRUE(c.query_event(press));
  EXPECT_TRUE(c.deliver_event(press));

  // Without a filter, a handler or overrides, a control declines events and reports them as not
  // handled.
  Control plain;
  EXPECT_FALSE(plain.query_event(press));
  EXPECT_FALSE(plain.deliver_event(press));
}

TEST_F(ControlTest, UpdateRunsOnUpdateWithTheFrameTimeUnlessDisabled) {
  Probe c("c", log);
  manager.AddWidget(c.widget());
  // The first frame activates the control before it updates it.
  manager.UpdateFrame();
  EXPECT_EQ(take(), (Log{"c activate", "c update 20"}));
  c.disable();
  take();
  // Called on the widget directly, so it is the control's own check that stops on_update, not the
  // manager passing over a disabled widget.
  c.widget()->Update();
  EXPECT_EQ(take(), Log{});

  Probe loose("loose", log);
  loose.widget()->Update();  // outside any application no time passes
  EXPECT_EQ(take(), (Log{"loose activate", "loose update 0"}));
}

TEST_F(ControlTest, ActivationRunsEachControlsActivateOnce) {
  Probe parent("p", log);
  Probe child("c", log);
  parent.add_child(&child);
  manager.AddWidget(parent.widget());
  take();
  // Activation comes with the first frame and goes through the whole tree, parent first, before
  // any update. The second frame brings updates only.
  manager.UpdateFrame();
  manager.UpdateFrame();
  EXPECT_EQ(take(), (Log{"p activate", "c activate", "p update 20", "c update 20", "p update 20", "c update 20"}));
  parent.deactivate_if_active();
  // Nothing is active any more, so neither control gets a second deactivate.
  parent.deactivate_if_active();
  EXPECT_EQ(take(), (Log{"p deactivate", "c deactivate"}));
}

TEST_F(ControlTest, AHideTransitionKeepsTheWidgetVisibleUntilTheEffectEnds) {
  Probe c("c", log);
  auto effect = std::make_shared<FakeControlEffect>(log);
  c.set_effect(effect);
  EXPECT_EQ(effect->control, &c);
  manager.AddWidget(c.widget());
  manager.UpdateFrame();
  take();

  // Hiding only starts the effect. The visibility hook runs at once, yet visible() stays true
  // until the effect is over, so code that reacts to the hook cannot expect the widget to be gone.
  c.set_visible(false);
  EXPECT_TRUE(c.visible());
  EXPECT_TRUE(effect->hiding);
  EXPECT_TRUE(c.transition_running());
  c.set_visible(true);  // still visible: nothing happens
  EXPECT_EQ(take(), (Log{"effect begin hide", "effect start", "c visibility"}));

  // While the effect refuses updates for the control, the frame reaches the effect alone and
  // on_update is skipped.
  effect->updates = false;
  manager.UpdateFrame();
  EXPECT_EQ(take(), Log{"effect update"});
  effect->updates = true;
  // The update that finishes the effect also carries out the delayed hide. The control still gets
  // its own update in that frame, since the effect allows it.
  effect->finish_next = true;
  manager.UpdateFrame();
  EXPECT_FALSE(c.visible());
  EXPECT_FALSE(effect->hiding);
  EXPECT_FALSE(c.transition_running());
  EXPECT_EQ(take(), (Log{"effect update", "c update 20"}));

  // A finished effect no longer stands between the control and its widget.
  c.set_visible(true);
  EXPECT_TRUE(c.visible());
  EXPECT_EQ(take(), Log{"c visibility"});
}

TEST_F(ControlTest, AShowTransitionShowsAtOnceAndDrawsAsTheEffectsSay) {
  Probe parent("p", log);
  Probe child("c", log);
  parent.add_child(&child);
  parent.set_dimensions({50, 50});
  child.set_position({10, 10});
  child.set_dimensions({10, 10});
  // Hidden before it has an effect, so the parent disappears without a transition and the next
  // show is the first one the effect sees.
  parent.hide();
  auto effect = std::make_shared<FakeControlEffect>(log);
  parent.set_effect(effect);
  take();

  parent.set_visible(true);
  EXPECT_TRUE(parent.visible());
  EXPECT_EQ(take(), (Log{"effect begin show", "effect start", "p visibility"}));
  // The child has no effect of its own; a transition on its parent counts for it too.
  EXPECT_TRUE(child.transition_running());

  Lark::MemoryImage target(nullptr);
  target.Create(60, 60);
  Lark::Graphics g(&target);
  // An effect that does not let the control be drawn holds back the children as well: neither "p
  // draw" nor "c draw" appears.
  effect->draws = false;
  parent.draw_to(&g, 0, 0);
  EXPECT_EQ(take(), (Log{"p activate", "c activate", "effect draw"}));
  effect->draws = true;
  parent.draw_to(&g, 0, 0);
  // The child's translation is the point passed to draw_to plus its position in the parent, 0 + 10
  // on both axes.
  EXPECT_EQ(take(), (Log{"effect draw", "p draw 0,0", "c draw 10,10"}));
}

TEST_F(ControlTest, DrawToDrawsTheTreeAtThePointAndRestoresEverything) {
  Probe c("c", log);
  manager.AddWidget(c.widget());
  c.set_dimensions({10, 10});
  // Takes drawing away from the widget in the normal way. The control must be drawn by draw_to all
  // the same, with this setting back in place afterwards.
  c.widget()->mWidgetFlagsMod.mRemoveFlags = Lark::FLAG_DRAW;
  take();
  Lark::MemoryImage target(nullptr);
  target.Create(40, 40);
  Lark::Graphics g(&target);
  // The point given to draw_to replaces this translation rather than adding to it: the control
  // draws at (20, 30), not (23, 34). The caller's translation and stretch setting must be as
  // before once the call returns.
  g.Translate(3, 4);
  g.SetFastStretch(true);
  c.draw_to(&g, 20, 30);
  EXPECT_EQ(take(), (Log{"c activate", "c draw 20,30"}));
  EXPECT_EQ(g.mTransX, 3);
  EXPECT_EQ(g.mTransY, 4);
  EXPECT_TRUE(g.mFastStretch);
  EXPECT_EQ(c.widget()->mWidgetFlagsMod.mRemoveFlags, Lark::FLAG_DRAW);
  EXPECT_EQ(c.widget()->mWidgetFlagsMod.mAddFlags, 0);
}

TEST_F(ControlTest, HandCursorAndControlOfWidget) {
  Control c;
  c.set_hand_cursor(true);
  EXPECT_TRUE(c.widget()->mDoFinger);
  c.disable_hand_cursor();
  EXPECT_FALSE(c.widget()->mDoFinger);
  EXPECT_EQ(control_of_widget(c.widget()), &c);
  Lark::Widget plain;
  // A widget that no control stands behind gives null, as does a null widget, so callers have to
  // test the result.
  EXPECT_EQ(control_of_widget(&plain), nullptr);
  EXPECT_EQ(control_of_widget(nullptr), nullptr);
}

TEST(ControlBinding, TheSkinPathBindsPositionAndSizeAndLocksSharedPaths) {
  PropertyManagers files("<gui><b multi_instances=\"1\"/></gui>",
                         "<gui><b position=\"30; 40\" dimensions=\"120; 20\"/></gui>");
  // The constructor alone creates the holder and takes over the stored rectangle; no further call
  // is needed.
  Control bound("gui/b");
  ASSERT_NE(bound.property_holder(), nullptr);
  EXPECT_EQ(bound.position(), Point2<int>(30, 40));
  EXPECT_EQ(bound.dimensions(), Dimensions2<int>(120, 20));
  // The language file's control asks the common file whether it is shared.
  EXPECT_TRUE(files.common().find_properties("gui/b")->property("multi_instances")->is_read_only());

  // The binding stays live after construction, so an edit of the property moves the control.
  files.lang().find_properties("gui/b")->property("position")->set_value("7; 8");
  EXPECT_EQ(bound.position(), Point2<int>(7, 8));

  Control child(&bound, "gui/b/child");
  EXPECT_EQ(child.parent(), &bound);
  // Neither file has an entry for the child, so it starts at (0, 0) and its screen position is the
  // parent's (7, 8).
  EXPECT_EQ(child.absolute_position(), Point2<int>(7, 8));

  Control unbound;
  // An empty path is treated like no path and creates no holder.
  Control empty_path(std::string{});
  EXPECT_EQ(unbound.property_holder(), nullptr);
  EXPECT_EQ(empty_path.property_holder(), nullptr);
}

TEST(ControlAlign, CenterAndRightShiftTheSkinPositionByTheWidth) {
  PropertyManagers files;
  files.dir.write("Skin.xml",
                  "<gui><c align=\"center\" position=\"200,10\"/><r align=\"right\" position=\"200,10\"/>"
                  "<u align=\"Center\" position=\"200,10\"/><n position=\"200,10\"/><p align=\"center\"/></gui>");
  // The two file names outlast this test, so they are kept here and put back at the end for the
  // tests that follow.
  const std::string saved_skin_file = skin_file();
  const std::string saved_text_file = localized_skin_file();
  set_skin_file(files.dir / "Skin.xml");
  set_localized_skin_file("");
  // The skin is created only after both file names are set.
  create_skin(nullptr);
  struct Case {
    const char* path;
    int width;
    Point2<int> expected;
  };
  const Case cases[] = {
      {"gui/c", 101, {150, 10}},                             // 101 / -2 truncates to -50
      {"gui/r", 100, {100, 10}}, {"gui/u", 100, {200, 10}},  // letter case matters
      {"gui/n", 100, {-1, -1}},                              // no align: stays
      {"gui/p", 100, {-1, -1}},                              // no position: stays
  };
  for (const Case& c : cases) {
    Control control;
    // A start of (-1, -1) appears in no skin entry, so a control that was left alone can be told
    // from one that was placed.
    control.set_position({-1, -1});
    control.set_dimensions({c.width, 5});
    // The size has to be set first, as the shift depends on the width: centering 101 gives 200 -
    // 50 = 150, and right alignment of 100 gives 200 - 100 = 100. The y of 10 is taken unchanged.
    control.apply_align(c.path);
    EXPECT_EQ(control.position(), c.expected) << c.path;
  }
  destroy_skin();
  set_skin_file(saved_skin_file);
  set_localized_skin_file(saved_text_file);
}

TEST(ControlOnTopScreen, OnlyControlsUnderTheTopScreensRootAnswerTrue) {
  screens::ScreenSystem system;
  auto lower = std::make_shared<screens::Screen>();
  auto upper = std::make_shared<screens::Screen>();
  // The roots get plain pointers, while the shared pointers above keep the screens alive. Being
  // declared later, the roots are destroyed before those pointers.
  ScreenControl lower_root("", lower.get());
  ScreenControl upper_root("", upper.get());
  Control a;
  Control b;
  Control loose;
  lower_root.add_child(&a);
  upper_root.add_child(&b);
  system.show(lower);
  system.show(upper);
  // The screens are shown in order, so upper is on top, and the questions are asked only after
  // calculate has run.
  system.calculate();
  EXPECT_FALSE(control_on_top_screen(a));
  EXPECT_TRUE(control_on_top_screen(b));
  EXPECT_TRUE(control_on_top_screen(upper_root));
  // This control hangs under no screen root, so it cannot be on the top screen.
  EXPECT_FALSE(control_on_top_screen(loose));
}

TEST(SkinReading, TheFlagIsProcessWide) {
  EXPECT_FALSE(skin_reading_disabled());
  set_skin_reading_disabled(true);
  EXPECT_TRUE(skin_reading_disabled());
  // Puts the flag back, because it would otherwise stay set for every later test in the same
  // process.
  set_skin_reading_disabled(false);
}

}  // namespace
}  // namespace nurax::lark
