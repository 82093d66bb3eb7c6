/*
 * Screens are run through a screen system to check placement, widget flags, show and close
 * effects, the loading screen and resource groups. Showing and closing are only queued, and
 * calculate carries them out, so tests request, calculate and then check. The first fixtures use a
 * system that also attaches root widgets to a widget manager, as far as input and updates need it.
 * The resource group tests use a plain system, and the last fixture builds a skin to tie a group's
 * lifetime to a screen.
 */
#include "lark/gui/basic_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "framework/resource/resource_test_support.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_flags.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/group_loading_screen.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/screen_effect.h"
#include "lark/gui/screen_effect_control.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"
#include "resources/fake_resources.h"
#include "resources/group_resource_manager.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

using Strings = std::vector<std::string>;

// Six low bits set: what root_flags gives for a shown screen with nothing switched off.
constexpr std::int32_t all_flags = 63;

// A root that counts its activations and updates.
class CountingRoot : public ScreenControl {
 public:
  explicit CountingRoot(screens::Screen* screen = nullptr) : ScreenControl("", screen) {}
  void activate() override {
    ++activations;
    ScreenControl::activate();
  }
  int activations = 0;
  int updates = 0;

 protected:
  void on_update(float) override { ++updates; }
};

// The test decides when the effect ends by clearing runs. Start and stop go to the screen's own
// log, so their order against the finished hooks can be checked.
class FakeEffect : public ScreenEffect {
 public:
  explicit FakeEffect(Strings& log) : log_(log) {}
  void start() override { log_.push_back("start"); }
  void stop() override { log_.push_back("stop"); }
  bool is_running() override { return runs; }
  bool runs = true;

 private:
  Strings& log_;
};

class TestScreen : public BasicScreen {
 public:
  TestScreen() : BasicScreen("", std::make_unique<CountingRoot>()) {}
  // A null pointer means no effect. The effects are local objects of the tests, so the screen must
  // not delete what it gets here.
  ScreenEffect* create_show_effect() override { return show_effect; }
  ScreenEffect* create_close_effect() override { return close_effect; }
  void on_show_effect_finished() override { log.push_back("show finished"); }
  void on_close_effect_finished() override { log.push_back("close finished"); }
  // The cast holds because the constructor installs a CountingRoot.
  CountingRoot& root() { return static_cast<CountingRoot&>(control()); }

  ScreenEffect* show_effect = nullptr;
  ScreenEffect* close_effect = nullptr;
  Strings log;
};

// The stack with the adapter's attaching of root widgets.
class AttachingSystem : public screens::ScreenSystem {
 public:
  explicit AttachingSystem(Lark::WidgetManager& manager) : manager_(manager) {}

 protected:
  // Only a BasicScreen has a root widget to attach; other screens are passed over. The two hooks
  // must enclose AddWidget, one before the widget is in the manager and one after.
  void on_screen_shown(const std::shared_ptr<screens::Screen>& screen) override {
    auto* basic = dynamic_cast<BasicScreen*>(screen.get());
    if (!basic) return;
    basic->on_before_widget_added();
    manager_.AddWidget(basic->control().widget());
    basic->on_widget_added();
  }
  void on_modal_shown(const std::shared_ptr<screens::Screen>& screen) override { on_screen_shown(screen); }
  void on_screen_closed() override {
    // This relies on the closing screen still being on top of the stack when the hook runs.
    auto* basic = dynamic_cast<BasicScreen*>(top().get());
    if (!basic) return;
    manager_.RemoveWidget(basic->control().widget());
    basic->on_widget_removed();
  }

 private:
  Lark::WidgetManager& manager_;
};

class BasicScreenTest : public ::testing::Test {
 protected:
  // The screen size is a global setting, so the destructor sets it back to 0 x 0 for other tests.
  BasicScreenTest() { set_screen_size(800, 600); }
  ~BasicScreenTest() override { set_screen_size(0, 0); }

  void set_offset(int x, int y) {
    app.GetScreenOffset()->x = x;
    app.GetScreenOffset()->y = y;
  }
  // The root's modifier is applied to the manager's flags, giving what the tree would really run
  // with. 0 means that it neither updates, draws nor takes input.
  std::int32_t root_flags(BasicScreen& screen) {
    return screen.control().widget()->mWidgetFlagsMod.Apply(manager.mWidgetFlags);
  }

  // The manager points to the application and the system refers to the manager, so this order
  // keeps each alive as long as its user.
  Lark::LarkAppBase app;
  Lark::WidgetManager manager{&app};
  AttachingSystem system{manager};
};

// A modal root goes to half the screen minus half its own size, less the screen offset. Each half
// is truncated by itself: 800 / 2 - 401 / 2 = 200, while (800 - 401) / 2 would be 199. A root
// larger than the screen gets a negative position, 400 - 450 = -50.
TEST_F(BasicScreenTest, ModalScreensAreCentredOthersSitAtTheOrigin) {
  struct Case {
    math::Dimensions2<int> size;
    math::Point2<int> offset;
    bool modal;
    math::Point2<int> expected;
  };
  const Case cases[] = {
      {{400, 300}, {0, 0}, true, {200, 150}},    {{401, 301}, {0, 0}, true, {200, 150}},  // halves truncate
      {{400, 300}, {10, 20}, true, {190, 130}},  {{900, 700}, {0, 0}, true, {-50, -50}},
      {{400, 300}, {10, 20}, false, {-10, -20}},
  };
  for (const Case& c : cases) {
    // Set before the screen is built, because the constructor already places the root at the
    // negated offset.
    set_offset(c.offset.x, c.offset.y);
    auto screen = std::make_shared<BasicScreen>();
    EXPECT_EQ(screen->control().position(), -c.offset);
    screen->control().set_dimensions(c.size);
    if (c.modal) {
      system.show_modal(screen);
    } else {
      system.show(screen);
    }
    system.calculate();
    // Focusing places a modal root; layout places every root.
    EXPECT_EQ(screen->control().position(), c.modal ? c.expected : -c.offset);
    // Moved away on purpose, so that the next check sees the work of layout and not the position
    // left by showing.
    screen->control().set_position({1, 1});
    screen->layout();
    EXPECT_EQ(screen->control().position(), c.expected) << c.size.width << " modal " << c.modal;
    system.reset();
  }
}

// Only the top screen takes the focus, which centres a modal root: a modal
// shown under another in the same step is placed when it shows.
TEST_F(BasicScreenTest, AModalShownUnderAnotherInOneStepIsCentredToo) {
  auto lower = std::make_shared<BasicScreen>();
  auto upper = std::make_shared<BasicScreen>();
  lower->control().set_dimensions({400, 300});
  upper->control().set_dimensions({200, 100});
  system.show_modal(lower);
  system.show_modal(upper);
  // One step carries out both requests, so the lower screen is shown without ever being focused.
  system.calculate();
  EXPECT_TRUE(lower->is_shown());
  EXPECT_FALSE(lower->is_focused());
  EXPECT_EQ(lower->control().position(), (math::Point2<int>{200, 150}));
  EXPECT_EQ(upper->control().position(), (math::Point2<int>{300, 250}));
  system.reset();
}

TEST_F(BasicScreenTest, TheWidgetTreeIsOffUntilShownAndWhileHidden) {
  auto menu = std::make_shared<TestScreen>();
  EXPECT_EQ(root_flags(*menu), 0);
  // Even in the widget manager the tree neither updates nor draws.
  manager.AddWidget(menu->control().widget());
  manager.UpdateFrame();
  EXPECT_EQ(menu->root().updates, 0);
  // Taken out again because the system adds the widget itself when the screen is shown.
  manager.RemoveWidget(menu->control().widget());

  system.show(menu);
  system.calculate();
  EXPECT_EQ(root_flags(*menu), all_flags);
  manager.UpdateFrame();
  EXPECT_EQ(menu->root().updates, 1);

  // Blocking the mouse leaves the manager's other flags as they are.
  const std::int32_t usual = manager.mWidgetFlags;
  menu->block_mouse(true);
  EXPECT_EQ(root_flags(*menu), usual & ~Lark::FLAG_ALLOW_MOUSE);
  menu->block_mouse(false);
  EXPECT_EQ(root_flags(*menu), usual | Lark::FLAG_ALLOW_MOUSE);

  // Another screen hides it; unblocking a hidden screen leaves it off.
  system.show(std::make_shared<BasicScreen>());
  system.calculate();
  EXPECT_EQ(root_flags(*menu), 0);
  // Unblocking must not replace the modifier that keeps a hidden tree off, or the screen would
  // come back to life under the other one.
  menu->block_mouse(false);
  EXPECT_EQ(root_flags(*menu), 0);
}

// Records what the screen hands it and shows nothing of its own.
class FakeLoadingScreen : public GroupLoadingScreen {
 public:
  void set_groups(const std::set<std::string>& names) override { groups = names; }
  // The callback is only stored, so the test chooses the moment at which loading is done.
  void set_callback(std::function<void()> on_loaded) override { callback = std::move(on_loaded); }

  std::set<std::string> groups;
  std::function<void()> callback;
};

class LoadingScreenTest : public BasicScreenTest {
 protected:
  LoadingScreenTest() {
    set_loading_screen_factory([this] {
      // Kept in the fixture as well, so a test can reach the loading screen the factory handed
      // out. It stays null if the factory was never asked.
      loading = std::make_shared<FakeLoadingScreen>();
      return loading;
    });
  }
  // The factory is global and captures this fixture, so it must not outlive it.
  ~LoadingScreenTest() override { set_loading_screen_factory(nullptr); }

  std::shared_ptr<FakeLoadingScreen> loading;
};

TEST_F(LoadingScreenTest, AScreenWithGroupsStartsWhenTheLoadingScreenIsDone) {
  auto screen = std::make_shared<TestScreen>();
  screen->set_resource_group("Menu");
  system.show(screen);
  // This one step shows the screen and puts the loading screen on top of it. The root's activation
  // waits for the callback.
  system.calculate();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(system.top(), loading);
  EXPECT_EQ(loading->groups, (std::set<std::string>{"Menu"}));
  EXPECT_EQ(screen->resource_groups(), loading->groups);
  EXPECT_EQ(screen->root().activations, 0);

  loading->callback();
  EXPECT_EQ(screen->root().activations, 1);
  loading->callback();  // activates once
  EXPECT_EQ(screen->root().activations, 1);

  // A callback that outlives its screen does nothing.
  const std::function<void()> late = loading->callback;
  // The stack and the test both let go of the screen, so the late callback has to notice by itself
  // that its target is gone.
  system.reset();
  screen.reset();
  late();
}

TEST_F(LoadingScreenTest, WithoutGroupsOrWithoutAFactoryTheScreenStartsAtOnce) {
  auto plain = std::make_shared<TestScreen>();
  system.show(plain);
  system.calculate();
  EXPECT_EQ(loading, nullptr);
  EXPECT_EQ(plain->root().activations, 1);

  // Without a factory there is nothing to wait with, so even a screen with groups starts at once.
  set_loading_screen_factory(nullptr);
  auto grouped = std::make_shared<TestScreen>();
  grouped->set_resource_group("Menu");
  system.show(grouped);
  system.calculate();
  EXPECT_EQ(system.top(), grouped);
  EXPECT_EQ(grouped->root().activations, 1);

  grouped->stop();
  EXPECT_EQ(grouped->root().activations, 1);
  // Activation normally happens once per start. Stopping clears that, so this call counts again.
  grouped->activate_control();
  EXPECT_EQ(grouped->root().activations, 2);
}

TEST_F(BasicScreenTest, CloseRunsTheCloseEffectOrQueuesAtOnceWhenAsked) {
  auto screen = std::make_shared<TestScreen>();
  system.show(screen);
  system.calculate();

  // Without an effect close(false) queues nothing and the screen stays. Only close(true) asks the
  // system to close it.
  screen->close(false);  // no effect: nothing
  EXPECT_TRUE(system.idle());
  screen->close(true);
  EXPECT_FALSE(system.idle());
  system.calculate();
  EXPECT_TRUE(system.empty());

  FakeEffect effect(screen->log);
  screen->close_effect = &effect;
  system.show(screen);
  system.calculate();
  // The effect starts inside this call, before any calculate: the overlay is up and the root
  // hidden at once.
  screen->close(false);
  EXPECT_TRUE(screen->effect_overlay_shown());
  EXPECT_EQ(screen->effect_overlay().effect(), &effect);
  EXPECT_EQ(effect.control(), &screen->effect_overlay());
  EXPECT_TRUE(effect.running());
  EXPECT_FALSE(screen->control().visible());
  // The overlay takes the input while the effect runs.
  EXPECT_EQ(manager.mWidgets.back(), screen->effect_overlay().widget());

  // While the effect runs, a step neither ends it nor queues the close.
  system.calculate();
  EXPECT_TRUE(system.idle());
  effect.runs = false;
  system.calculate();  // ends the effect and queues the close
  system.calculate();
  EXPECT_TRUE(system.empty());
  EXPECT_FALSE(screen->effect_overlay_shown());
  EXPECT_FALSE(effect.running());
  EXPECT_EQ(screen->effect_overlay().effect(), nullptr);
  // The effect is stopped before the finished hook runs, so the hook sees it ended.
  EXPECT_EQ(screen->log, (Strings{"start", "stop", "close finished"}));
}

TEST_F(BasicScreenTest, TheShowEffectHidesTheRootUntilItEnds) {
  auto screen = std::make_shared<TestScreen>();
  FakeEffect effect(screen->log);
  screen->show_effect = &effect;
  system.show(screen);
  // The effect starts in the same step that shows the screen, so the root is already hidden when
  // the step returns.
  system.calculate();
  EXPECT_TRUE(screen->effect_overlay_shown());
  EXPECT_FALSE(screen->control().visible());
  EXPECT_TRUE(effect.running());

  effect.runs = false;
  system.calculate();
  EXPECT_TRUE(screen->control().visible());
  EXPECT_FALSE(screen->effect_overlay_shown());
  EXPECT_EQ(screen->log, (Strings{"start", "stop", "show finished"}));
}

TEST_F(BasicScreenTest, HidingTheScreenEndsItsShowEffect) {
  auto screen = std::make_shared<TestScreen>();
  FakeEffect effect(screen->log);
  screen->show_effect = &effect;
  system.show(screen);
  system.calculate();
  // The effect is still running when another screen covers this one. It is stopped early, and the
  // finished hook is left out because it never came to its end.
  system.show(std::make_shared<BasicScreen>());
  system.calculate();
  // The root's own visibility is restored although the tree is off. The two are separate: the
  // flags turn the tree off, and visible() is what the effect had changed.
  EXPECT_TRUE(screen->control().visible());
  EXPECT_EQ(root_flags(*screen), 0);
  EXPECT_FALSE(screen->effect_overlay_shown());
  EXPECT_FALSE(effect.running());
  EXPECT_EQ(screen->log, (Strings{"start", "stop"}));  // no finished hook
}

TEST_F(BasicScreenTest, OperationsOnTheRootNeedOne) {
  auto screen = std::make_shared<BasicScreen>("", nullptr);
  EXPECT_FALSE(screen->has_control());
  const std::function<void()> needs_root[] = {
      [&] { static_cast<void>(screen->control()); },
      [&] { screen->layout(); },
      [&] { screen->on_show(); },
      [&] { screen->on_hide(); },
      [&] { screen->hide_control(); },
  };
  for (const auto& call : needs_root) {
    try {
      call();
      // ADD_FAILURE notes the failure and goes on, so the remaining calls are still tried. The
      // text compared below is the same for all five.
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "There is no control installed.");
    }
  }
  EXPECT_NO_THROW(screen->close(false));  // no effect, no root needed
}

// The application's group resource manager, started without loader threads
// so that requests made on this thread are recorded in the current group.
class ScreenGroupsTest : public ::testing::Test {
 protected:
  ScreenGroupsTest() {
    app.Group().set_loader_thread_count(0);
    app.Group().start(dir / "grm.dat", "", 0);
    app.Group().register_loader("fake", std::make_shared<resources::test::FakeLoader>());
  }

  // Asks for a resource; true when the group recorded it.
  bool recorded_in(const std::string& group) {
    // A fresh id for each call, so an earlier record in the group cannot answer for this request.
    const std::string id = "r" + std::to_string(++requests);
    static_cast<void>(app.Group().get("fake", id, ""));
    // The group may not exist, which counts as not recorded.
    const std::shared_ptr<resources::Group> found = app.Group().find_group(group);
    return found && found->delays().contains(resources::ResourceDescriptor::make_key("fake", id, ""));
  }

  nurax::test::TempDir dir;
  Lark::test::ResourceApp app;
  screens::ScreenSystem system;
  int requests = 0;
};

TEST_F(ScreenGroupsTest, TheScreensGroupIsCurrentWhilePushed) {
  auto menu = std::make_shared<BasicScreen>("", std::make_unique<CountingRoot>());
  menu->set_resource_group("Menu");
  system.show(menu);
  system.calculate();
  EXPECT_TRUE(recorded_in("Menu"));

  // A screen without a group pushes and pops nothing.
  auto plain = std::make_shared<BasicScreen>("", std::make_unique<CountingRoot>());
  system.show_modal(plain);
  system.calculate();
  EXPECT_TRUE(recorded_in("Menu"));
  // Had this screen popped a group it never pushed, "Menu" would no longer be current after the
  // step.
  plain->close();
  system.calculate();
  EXPECT_TRUE(recorded_in("Menu"));

  // Renaming the group while pushed moves the screen's place on the stack.
  menu->set_resource_group("Other");
  EXPECT_TRUE(recorded_in("Other"));
  // Closing must take off the group under its new name, so that neither name is current
  // afterwards.
  menu->close();
  system.calculate();
  EXPECT_FALSE(recorded_in("Other"));
  EXPECT_FALSE(recorded_in("Menu"));
}

// The skin's resource group named by the screen's path is loaded while the
// screen lives.
class SkinPathTest : public Lark::test::ResourceTest {
 protected:
  SkinPathTest() {
    set_skin_file("");
    set_localized_skin_file("");
    set_resources_file(mManifest);
    set_localized_resources_file("");
    WritePng("data/images/back.png", 4, 4, 0xFF336699);
    // The group id equals the skin path given to the screens below, which is how they find it.
    WriteManifest("<Resources id='menu/main'><Image id='Back' path='data/images/back.png'/></Resources>\n");
    create_skin(&mApp.Manifest());
  }
  ~SkinPathTest() override {
    destroy_skin();
    set_resources_file("properties/resources.xml");
  }

  test::PropertyManagers properties;
  Lark::test::ResourceApp mApp;
};

TEST_F(SkinPathTest, TheSkinGroupOfThePathLivesWithTheScreen) {
  {
    // The inner block ends the screens' lives before the last check. "Back" can be had while they
    // exist and is null once both are gone, so the group was unloaded with them.
    const BasicScreen screen("menu/main");
    EXPECT_EQ(screen.skin_path(), "menu/main");
    EXPECT_EQ(screen.control().skin_path(), "menu/main");
    EXPECT_NE(mApp.Manifest().GetImage("Back"), nullptr);

    // A given root is bound to the path as well.
    const BasicScreen given("menu/main", std::make_unique<CountingRoot>());
    EXPECT_EQ(given.control().skin_path(), "menu/main");
  }
  EXPECT_EQ(mApp.Manifest().GetImage("Back"), nullptr);
}

}  // namespace
}  // namespace nurax::lark
