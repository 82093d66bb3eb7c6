#include "lark/gui/screen_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "a3d/animation.h"
#include "a3d/render/animation_render.h"
#include "framework/app/app_debug.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "framework/widget/widgets_fader_effect.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skinned_fixture.h"
#include "lark/resource/resource_a3d.h"

namespace nurax::lark {
namespace {

using Strings = std::vector<std::string>;

// Logs the hooks the root control calls.
class HookScreen : public BasicScreen {
 public:
  explicit HookScreen(Strings& log) : log_(log) {}
  void on_cancel() override { log_.push_back("cancel"); }
  void on_accept() override { log_.push_back("accept"); }
  void on_click() override { log_.push_back("click"); }
  void draw(Lark::Graphics*) override { log_.push_back("draw"); }
  void on_mouse_move(int x, int y) override { log_.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }

  ScreenControl& root() { return static_cast<ScreenControl&>(control()); }

 private:
  Strings& log_;
};

std::shared_ptr<BasicScreen> make_screen() {
  auto screen = std::make_shared<BasicScreen>();
  screen->set_control(std::make_unique<ScreenControl>("", screen.get()));
  return screen;
}

bool handles(BasicScreen& screen) {
  const Input input;
  const SelectPressEvent event(input);
  Control& root = screen.control();
  return root.query_event(event) && root.deliver_event(event);
}

// The root counts events handled only while its screen has the focus and is
// modal or on top.
TEST(ScreenControlTest, HandlesWhileItsScreenHasTheFocus) {
  screens::ScreenSystem system;
  auto menu = make_screen();
  auto dialog = make_screen();
  EXPECT_FALSE(handles(*menu));  // on no system
  system.show(menu);
  system.calculate();
  EXPECT_TRUE(handles(*menu));
  system.show_modal(dialog);
  system.calculate();
  EXPECT_TRUE(handles(*dialog));
  EXPECT_FALSE(handles(*menu));  // shown below the modal, without the focus
  system.lock();
  EXPECT_FALSE(handles(*dialog));
  system.unlock();
  EXPECT_EQ(static_cast<ScreenControl&>(dialog->control()).screen(), dialog.get());
}

// Only a key press of Enter or Escape, or a select press, that no control
// took reaches the focused top screen.
TEST(ScreenControlTest, KeysAndClicksReachTheTopScreenUnlessAControlTookThem) {
  Strings log;
  screens::ScreenSystem system;
  auto screen = std::make_shared<HookScreen>(log);
  system.show(screen);
  system.calculate();
  const Input input;
  const auto deliver = [&](const events::Event& event) { screen->control().deliver_event(event); };
  deliver(KeyPressEvent(input, 27, 0));
  deliver(KeyPressEvent(input, 13, 0));
  deliver(KeyPressEvent(input, 32, 0));
  deliver(KeyReleaseEvent(input, 27));
  deliver(SelectPressEvent(input));
  deliver(SelectReleaseEvent(input));
  EXPECT_EQ(log, (Strings{"cancel", "accept", "click"}));
  log.clear();
  Control other;
  const SelectPressEvent taken(input);
  taken.set_handled(&other);
  deliver(taken);
  EXPECT_EQ(log, Strings{});
}

class FakeFader : public Lark::WidgetsFaderEffect {
 public:
  bool IsActive() override { return false; }
  void DrawFade(Lark::Graphics*) override {}
  void DrawWidget(Lark::WidgetContainer*) override {}
  void BeginFrame() override {}
  void Update(float) override {}
};

class ScreenControlDrawTest : public ::testing::Test {
 protected:
  ScreenControlDrawTest() { target.Create(40, 40); }
  ~ScreenControlDrawTest() override { system.reset(); }

  // Shown (or shown modal) with its root in the widget manager.
  std::shared_ptr<HookScreen> show(bool modal) {
    auto screen = std::make_shared<HookScreen>(log);
    screen->control().set_dimensions({20, 20});
    modal ? system.show_modal(screen) : system.show(screen);
    system.calculate();
    manager.AddWidget(screen->control().widget());
    return screen;
  }
  void draw(Control& control) {
    Lark::Graphics g(&target);
    control.draw_to(&g, 0, 0);
  }

  Lark::LarkAppBase app;
  Lark::WidgetManager manager{&app};
  screens::ScreenSystem system;
  Lark::MemoryImage target{nullptr};
  Strings log;
};

// The fader goes under the modal top screen once, not under other screens.
TEST_F(ScreenControlDrawTest, TheFaderIsSetUnderTheModalTopScreenOnce) {
  int made = 0;
  const auto factory = [&made] {
    ++made;
    return boost::shared_ptr<Lark::WidgetsFaderEffect>(new FakeFader);
  };
  auto menu = show(false);
  menu->root().set_fader_factory(factory);
  draw(menu->root());
  EXPECT_EQ(manager.mEffectContainer, nullptr);

  auto dialog = show(true);
  dialog->root().set_fader_factory(factory);
  draw(menu->root());  // below the modal
  draw(dialog->root());
  draw(dialog->root());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(manager.mEffectContainer, static_cast<Lark::WidgetContainer*>(dialog->root().widget()));
  ASSERT_TRUE(manager.mScreenEffect);
  EXPECT_NE(dynamic_cast<FakeFader*>(manager.mScreenEffect.get()), nullptr);
  EXPECT_EQ(log, (Strings{"draw", "draw", "draw", "draw"}));  // the screen draws after the background

  auto other = show(true);
  other->root().clear_use_fader();
  draw(other->root());
  EXPECT_EQ(manager.mEffectContainer, static_cast<Lark::WidgetContainer*>(dialog->root().widget()));
}

// With the developer outlines on, the root fills its rectangle grey first.
TEST_F(ScreenControlDrawTest, DeveloperOutlinesFillTheRootGrey) {
  auto screen = show(false);
  draw(screen->root());
  EXPECT_EQ(target.GetBits()[5] & 0xFFFFFFu, 0u);
  app.SetDebug(std::make_unique<Lark::AppDebug>());
  app.mDebug->mDrawOutlines = true;
  draw(screen->root());
  EXPECT_EQ(target.GetBits()[5] & 0xFFFFFFu, 0x646464u);
  EXPECT_EQ(target.GetBits()[25 * 40 + 25] & 0xFFFFFFu, 0u);  // outside the 20 by 20 root
}

TEST_F(ScreenControlDrawTest, MouseMovesGoToTheScreen) {
  auto screen = show(false);
  screen->root().widget()->MouseMove(3, 4);
  EXPECT_EQ(log, Strings{"move 3,4"});
}

// The hook is asked on the first update; an empty answer is final until the
// drawer is allowed again.
TEST_F(ScreenControlDrawTest, TheInactiveDrawerComesFromTheHook) {
  auto screen = show(false);
  ScreenControl& root = screen->root();
  int asked = 0;
  std::shared_ptr<Control> answer;
  set_inactive_drawer_factory([&](BasicScreen& for_screen) {
    EXPECT_EQ(&for_screen, screen.get());
    ++asked;
    return answer;
  });
  root.widget()->Update();
  root.widget()->Update();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(root.inactive_drawer_allowed());

  answer = std::make_shared<Control>();
  root.allow_inactive_drawer();
  root.widget()->Update();
  root.widget()->Update();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(root.inactive_drawer(), answer);
  root.forbid_inactive_drawer();
  EXPECT_FALSE(answer->visible());
  EXPECT_FALSE(answer->enabled());
  root.allow_inactive_drawer();
  EXPECT_TRUE(answer->visible());
  EXPECT_TRUE(answer->enabled());
  set_inactive_drawer_factory(nullptr);
}

const char* const screen_control_skin_xml =
    "<menu>"
    "<stretched dimensions='20,10'><background-image path='images/bg.png'/></stretched>"
    "<sized><background-image path='images/bg.png'/></sized>"
    "<by_id/>"
    "<none dimensions='7,7'/>"
    "<outside><background-image path='images/bg.png'/></outside>"
    "</menu>";

class ScreenControlBackgroundTest : public test::SkinnedTest {
 protected:
  ScreenControlBackgroundTest() {
    WritePng("data/images/bg.png", 8, 6, 0xFF112233);
    WritePng("data/images/id.png", 5, 4, 0xFF445566);
    MakeSkin(screen_control_skin_xml, "<menu/>",
             "<Resources id='Init'><Image id='menu/by_id/background' path='data/images/id.png'/></Resources>\n");
    skin()->dimensions("menu/stretched");
    skin()->dimensions("menu/none");
  }
};

// A background of another size is stretched over the root; a root without
// skin size takes the image's.
TEST_F(ScreenControlBackgroundTest, TheBackgroundIsStretchedOrGivesTheSize) {
  ScreenControl stretched("menu/stretched", nullptr);
  stretched.activate();
  ASSERT_TRUE(stretched.background_image());
  EXPECT_EQ(stretched.dimensions(), (math::Dimensions2<int>(20, 10)));
  Lark::MemoryImage target(nullptr);
  target.Create(30, 30);
  Lark::Graphics g(&target);
  stretched.draw_to(&g, 0, 0);
  const std::uint32_t* bits = target.GetBits();
  EXPECT_NE(bits[0], 0u);
  EXPECT_EQ(bits[9 * 30 + 19], bits[0]);
  EXPECT_EQ(bits[10 * 30 + 20], 0u);

  ScreenControl sized("menu/sized", nullptr);
  sized.activate();
  EXPECT_EQ(sized.dimensions(), (math::Dimensions2<int>(8, 6)));
  ScreenControl by_id("menu/by_id", nullptr);
  by_id.activate();
  EXPECT_EQ(by_id.dimensions(), (math::Dimensions2<int>(5, 4)));
  EXPECT_EQ(by_id.background_image(), skin()->find_image("menu/by_id/background"));

  // A background already set stays when the skin names none.
  ScreenControl none("menu/none", nullptr);
  none.set_background_image(sized.background_image());
  none.activate();
  EXPECT_EQ(none.background_image(), sized.background_image());
  EXPECT_EQ(none.dimensions(), (math::Dimensions2<int>(7, 7)));
}

// The common skin's animated background: its node's animation, else the
// file its path names, an animation for ".a3d" exactly (also found by
// adding ".a3d"), an image otherwise.
TEST_F(ScreenControlBackgroundTest, TheCommonSkinGivesAnAnimationOrAnImage) {
  Strings loads;
  A3dFunctions functions;
  functions.load = [&loads](const std::string& path) -> std::shared_ptr<a3d::Animation> {
    loads.push_back(path);
    return std::filesystem::exists(path) ? std::make_shared<a3d::Animation>() : nullptr;
  };
  mApp.Group().register_loader(ResourceA3d::type_name, std::make_shared<ResourceA3dLoader>(functions));
  mDir.write("data/spin.a3d", "a3d");
  WritePng("data/images/caps.A3D", 6, 2, 0xFF112233);
  std::string xml =
      "<menu>"
      "<node><backgroundA3D-image path='spin.a3d'/></node>"
      "<bare><backgroundA3D-image path='data/spin'/></bare>"
      "<caps><backgroundA3D-image path='data/images/caps.A3D'/></caps>"
      "<outside><backgroundA3D-image path='../spin.a3d'/></outside>"
      "</menu>";
  std::replace(xml.begin(), xml.end(), '\'', '"');
  mDir.write("data/Common.xml", xml);
  set_common_skin_file("data/Common.xml");
  create_common_skin(nullptr);

  for (const char* path : {"menu/node", "menu/bare"}) {
    ScreenControl root(path, nullptr);
    root.activate();
    EXPECT_TRUE(root.animation_render().has_animation()) << path;
    EXPECT_FALSE(root.background_image()) << path;
  }
  ScreenControl caps("menu/caps", nullptr);
  caps.activate();
  // Taken as an image (which this loader does not decode), never as an
  // animation.
  EXPECT_FALSE(caps.animation_render().has_animation());
  EXPECT_EQ(std::count(loads.begin(), loads.end(), "data/images/caps.A3D"), 0) << loads.back();
  // A name that leaves the data root counts as none.
  ScreenControl outside("menu/outside", nullptr);
  outside.activate();
  EXPECT_FALSE(outside.animation_render().has_animation());
  ASSERT_TRUE(outside.background_image());
  EXPECT_EQ(outside.background_image()->GetWidth(), 8);
  destroy_common_skin();
  set_common_skin_file("");
}

}  // namespace
}  // namespace nurax::lark
