/*
 * Exercises the drawer that shows a greyed copy of a screen while a modal screen covers it. Small
 * painted screens go onto a screen system, which is calculated after each change of the stack and
 * before the drawer is updated, and the drawer's image and alpha are then read back. Other tests
 * record what it draws, check its place among the widgets of a manager, and build it from a common
 * skin written to a file. That skin is shared by whatever runs in the process, so the skin fixture
 * takes it down again.
 */
#include "lark/gui/inactive_screen_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/recording_image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_flags.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "skinned_fixture.h"

namespace nurax::lark {
namespace {

// A root filling itself with one opaque colour.
class ScreenPainter : public ScreenControl {
 public:
  explicit ScreenPainter(screens::Screen* screen) : ScreenControl("", screen) { set_dimensions({4, 3}); }
  Lark::Color color{255, 0, 0};

 protected:
  void on_draw(Lark::Graphics* g) override {
    g->SetColor(color);
    g->FillRect(0, 0, 4, 3);
  }
};

// The screen owns the root control, and painter is a plain pointer to it that lets a test change
// the colour later. It stays valid only while the screen keeps this control.
struct PaintedScreen {
  PaintedScreen() : screen(std::make_shared<BasicScreen>()) {
    auto root = std::make_unique<ScreenPainter>(screen.get());
    painter = root.get();
    screen->set_control(std::move(root));
  }
  std::shared_ptr<BasicScreen> screen;
  ScreenPainter* painter;
};

// Makes the update and draw hooks public, so a test can choose the seconds of each step and draw
// without a running application.
class TestDrawer : public InactiveScreenDrawer_BlackAndWhite {
 public:
  using InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite;
  using InactiveScreenDrawer_BlackAndWhite::on_draw;
  using InactiveScreenDrawer_BlackAndWhite::on_update;
};

std::uint32_t first_pixel(Lark::MemoryImage& image) { return image.GetBits()[0]; }

TEST(InactiveScreenDrawerTest, GreyKeepsAlphaAndTruncates) {
  Lark::MemoryImage image;
  image.Create(2, 1);
  // Red gives 0.3 x 10 = 3, green 0.6 x 20 = 12 and blue the remaining 3: 18, or 0x12, in each
  // colour channel. The alpha 0x28 stays.
  image.GetBits()[0] = 0x280A141E;  // alpha 40, red 10, green 20, blue 30
  image.GetBits()[1] = 0xFFFF0000;
  convert_to_grey(image);
  EXPECT_EQ(image.GetBits()[0], 0x28121212u);
  EXPECT_EQ(image.GetBits()[1], 0xFF4C4C4Cu);  // 0.3 x 255 = 76.5
}

TEST(InactiveScreenDrawerTest, CapturesOnceUnderAModalAndFadesIn) {
  screens::ScreenSystem system;
  PaintedScreen menu;
  PaintedScreen dialog;
  PaintedScreen other;
  TestDrawer drawer(*menu.screen, 0.5f);

  drawer.on_update(0.1f);
  EXPECT_FALSE(drawer.image());  // on no system
  system.show(menu.screen);
  system.calculate();
  drawer.on_update(0.1f);
  EXPECT_FALSE(drawer.image());  // on top

  system.show_modal(dialog.screen);
  system.calculate();
  // Half of the 0.5 s fade has passed in the update that also captures, so alpha is already 0.25 /
  // 0.5 x 255 = 127.5.
  drawer.on_update(0.25f);
  ASSERT_TRUE(drawer.image());
  EXPECT_EQ(first_pixel(*drawer.image()), 0xFF4C4C4Cu);
  EXPECT_FLOAT_EQ(drawer.alpha(), 127.5f);
  // Held, so that a new capture cannot take this one's freed address.
  const boost::shared_ptr<Lark::MemoryImage> captured = drawer.image();
  // The root would now paint green, so a second capture would read 0x99 instead of 0x4C and give
  // itself away.
  menu.painter->color = Lark::Color(0, 255, 0);
  drawer.on_update(0.25f);
  EXPECT_FLOAT_EQ(drawer.alpha(), 255.0f);  // opaque after the fade time
  // Twice the fade time in one step must not carry alpha past 255.
  drawer.on_update(1.0f);
  EXPECT_FLOAT_EQ(drawer.alpha(), 255.0f);
  EXPECT_EQ(drawer.image(), captured);  // the screen as it was covered
  EXPECT_EQ(first_pixel(*drawer.image()), 0xFF4C4C4Cu);

  system.close_top();
  system.calculate();
  // Back on top, the screen needs no copy. Dropping it here is what makes the next cover capture
  // afresh and fade from zero: 0.1 / 0.5 x 255 = 51.
  drawer.on_update(0.1f);
  EXPECT_FALSE(drawer.image());

  system.show_modal(dialog.screen);
  system.calculate();
  drawer.on_update(0.1f);
  ASSERT_TRUE(drawer.image());
  EXPECT_EQ(first_pixel(*drawer.image()), 0xFF999999u);  // a fresh capture: 0.6 x 255 = 153
  EXPECT_FLOAT_EQ(drawer.alpha(), 51.0f);

  // Both changes happen before the next drawer update, so the drawer goes straight from covered by
  // a modal to hidden while it still holds an image.
  system.close_top();
  system.show(other.screen);  // hides the menu: no grey copy
  system.calculate();
  drawer.on_update(0.1f);
  EXPECT_FALSE(drawer.image());
}

TEST(InactiveScreenDrawerTest, DrawsTheCopyFadedAndRestoresTheContext) {
  screens::ScreenSystem system;
  PaintedScreen menu;
  PaintedScreen dialog;
  TestDrawer drawer(*menu.screen, 0.0f);  // no fade: opaque at once
  system.show(menu.screen);
  system.show_modal(dialog.screen);
  system.calculate();
  // Zero seconds over a zero fade time must count as finished, not as a division of zero by zero.
  drawer.on_update(0.0f);
  ASSERT_TRUE(drawer.image());
  EXPECT_FLOAT_EQ(drawer.alpha(), 255.0f);
  // The recorded draw names its image by this path, which the log check below looks for.
  drawer.image()->mFilePath = "grey";

  Lark::RecordingImage screen(10, 10);
  Lark::Graphics g(&screen);
  // A colour unlike the one used for the copy, so that a context left unrestored shows up.
  g.SetColor(Lark::Color(1, 2, 3, 4));
  drawer.on_draw(&g);
  const std::vector<std::string> log = screen.Take();
  ASSERT_EQ(log.size(), 2u);  // the context's begin_draw, then one draw
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(log[1].rfind("Blt grey 0,0", 0), 0u) << log[1];
  EXPECT_NE(log[1].find("ffffffff"), std::string::npos) << log[1];
  EXPECT_EQ(g.GetColor(), Lark::Color(1, 2, 3, 4));
  EXPECT_FALSE(g.GetColorizeImages());
}

// The drawer joins the root's container right after the root, so a later
// sibling (a modal screen's root) stays in front of it.
TEST(InactiveScreenDrawerTest, StandsJustInFrontOfTheRoot) {
  Lark::LarkAppBase app;
  Lark::WidgetManager widgets(&app);
  PaintedScreen menu;
  PaintedScreen dialog;
  Lark::Widget* root = menu.screen->control().widget();
  widgets.AddWidget(root);
  widgets.AddWidget(dialog.screen->control().widget());
  {
    // Both roots are already in the manager, so a drawer that was merely appended would come third
    // and fail the order check.
    TestDrawer drawer(*menu.screen, 1.0f);
    const std::vector<Lark::Widget*> order(widgets.mWidgets.begin(), widgets.mWidgets.end());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], root);
    EXPECT_EQ(order[1], drawer.widget());
    EXPECT_EQ(order[2], dialog.screen->control().widget());
    // The mouse passes through it to the root.
    drawer.set_dimensions({4, 3});
    // Both roots are 4 by 3, so the dialog's would otherwise also cover the point (1, 1) looked up
    // below.
    dialog.painter->set_position({50, 50});
    // A screen keeps its root hidden and off until shown.
    menu.painter->set_visible(true);
    root->mWidgetFlagsMod = Lark::FlagsModifier();
    bool found = false;
    int x = 0;
    int y = 0;
    EXPECT_EQ(widgets.FindWidgetAt(1, 1, Lark::FLAG_ALLOW_MOUSE, &found, &x, &y), root);
  }
  EXPECT_EQ(widgets.mWidgets.size(), 2u);  // gone with the drawer
  // The screens are destroyed before the manager, being declared after it, so their roots must
  // leave it first.
  widgets.RemoveWidget(root);
  widgets.RemoveWidget(dialog.screen->control().widget());
}

class DrawerSkinTest : public test::SkinnedTest {
 protected:
  ~DrawerSkinTest() override {
    destroy_common_skin();
    set_common_skin_file("");
  }
  // Single quotes become double ones so the XML can sit in a C++ literal without escapes; an
  // apostrophe in the text would change too. The file must exist and be named before the skin is
  // created.
  void MakeCommonSkin(const std::string& xml) {
    std::string text = xml;
    std::replace(text.begin(), text.end(), '\'', '"');
    mDir.write("data/Common.xml", text);
    set_common_skin_file("data/Common.xml");
    create_common_skin(nullptr);
  }
};

TEST_F(DrawerSkinTest, MadeOnlyWhenTheCommonSkinEnablesIt) {
  MakeCommonSkin(
      "<s>"
      "<on><InactiveScreenDrawer><BlackAndWhite enabled='TRUE' alpha_inc_time='0.5'/></InactiveScreenDrawer></on>"
      "<off><InactiveScreenDrawer><BlackAndWhite enabled='false'/></InactiveScreenDrawer></off>"
      "<bare><InactiveScreenDrawer><BlackAndWhite/></InactiveScreenDrawer></bare>"
      "<default><InactiveScreenDrawer><BlackAndWhite enabled='true'/></InactiveScreenDrawer></default>"
      "</s>");
  const auto screen_at = [](const std::string& path) {
    auto screen = std::make_shared<BasicScreen>(path, nullptr);
    auto root = std::make_unique<ScreenControl>("", screen.get());
    root->set_position({7, 8});
    root->set_dimensions({30, 20});
    screen->set_control(std::move(root));
    return screen;
  };
  const auto on = screen_at("s/on");
  EXPECT_EQ(inactive_screen_drawer_node(*on), "s/on/InactiveScreenDrawer/BlackAndWhite");
  const std::shared_ptr<InactiveScreenDrawer> drawer = create_inactive_screen_drawer(*on);
  ASSERT_TRUE(drawer);
  // A cast to a reference throws on a drawer of another type, so the test cannot go on with the
  // wrong one.
  const auto& grey = dynamic_cast<const InactiveScreenDrawer_BlackAndWhite&>(*drawer);
  EXPECT_FLOAT_EQ(grey.alpha_inc_time(), 0.5f);
  EXPECT_FALSE(grey.image());
  EXPECT_EQ(&drawer->screen(), on.get());
  EXPECT_EQ(drawer->dimensions(), (math::Dimensions2<int>{30, 20}));
  EXPECT_EQ(drawer->position().x, on->control().position().x);
  EXPECT_EQ(drawer->position().y, on->control().position().y);

  // A node without the enabled attribute, or no node at all, counts as disabled.
  for (const char* path : {"s/off", "s/bare", "s/missing"}) {
    EXPECT_FALSE(create_inactive_screen_drawer(*screen_at(path))) << path;
  }
  const auto made = create_inactive_screen_drawer(*screen_at("s/default"));
  ASSERT_TRUE(made);
  // Without alpha_inc_time the fade lasts one second.
  EXPECT_FLOAT_EQ(dynamic_cast<const InactiveScreenDrawer_BlackAndWhite&>(*made).alpha_inc_time(), 1.0f);
}

// Without a hook of its own, the root control makes the skin's drawer on its
// first update.
TEST_F(DrawerSkinTest, TheRootControlMakesItOnItsFirstUpdate) {
  MakeCommonSkin("<s><on><InactiveScreenDrawer><BlackAndWhite enabled='true'/></InactiveScreenDrawer></on></s>");
  // This skin has no node for "s/off", so that root must end up without the drawer.
  for (const char* path : {"s/on", "s/off"}) {
    auto screen = std::make_shared<BasicScreen>(path, nullptr);
    screen->set_control(std::make_unique<ScreenControl>("", screen.get()));
    auto& root = dynamic_cast<ScreenControl&>(screen->control());
    root.widget()->Update();
    const bool enabled = std::string(path) == "s/on";
    // The pointer cast yields null both for no drawer and for one of another type.
    EXPECT_EQ(dynamic_cast<InactiveScreenDrawer_BlackAndWhite*>(root.inactive_drawer().get()) != nullptr, enabled)
        << path;
    EXPECT_EQ(root.inactive_drawer_allowed(), enabled) << path;
  }
}

}  // namespace
}  // namespace nurax::lark
