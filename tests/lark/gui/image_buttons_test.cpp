/*
 * Checks push, check and captioned buttons from skin to pixels. The fixture writes plain coloured
 * pictures, registers an animation loader and then makes the skin, after which each test builds a
 * button under the shared root. Tests move the button between states by delivering events that
 * read the shared input, and draw it to a small picture whose corner pixel tells which state image
 * was used. Since each state image of a button has its own colour, one pixel is enough to tell the
 * states apart. Captions are checked through a font that records its draws.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "a3d/animation.h"
#include "a3d/render/animation_render.h"
#include "foundation/log_capture.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/image_check_button.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skinned_fixture.h"
#include "lark/resource/resource_a3d.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;

// Nodes under buttons are types, and nodes under main are buttons that may name one with the type
// attribute. The type "plain" has no dimensions, which puts its button in centre mode; "sneaky"
// holds one path that climbs out of the data folder and one absolute path.
const char* const image_buttons_skin_xml =
    "<menu>"
    "<buttons>"
    "<big dimensions='120,50' sound_path='snd/big_%state%.ogg'><normal color='1,2,3'/><active color='4,5,6'/></big>"
    "<sneaky sound_path='../outside.ogg'><normal animation_3d_path='/abs.a3d'/></sneaky><plain/>"
    "<spinning dimensions='10,10'><normal animation_3d_path='data/spin.a3d'/></spinning>"
    "</buttons>"
    "<main>"
    "<play type='big' text_path='play'><active color='9,9,9'/></play>"
    "<auto type='plain' position='100,200' text_path='play'/>"
    "<bare text_path='play'/>"
    "<sneaky type='sneaky'/><spinning type='spinning'/>"
    "</main>"
    "</menu>";

// The text_path "play" of the buttons above is looked up here, under menu/buttons, and gives
// "Play".
const char* const image_buttons_texts_xml = "<menu><buttons><play>Play</play></buttons></menu>";

// Each state image has a colour of its own.
const char* const manifest =
    "<Resources id='Init'>"
    "<Image id='menu/buttons/big/normal' path='data/big.png'/>"
    "<Font id='menu/buttons/big/font' path='!sys:Fake' size='20'/>"
    "<Font id='menu/buttons/big/selected/font' path='!sys:Fake' size='16'/>"
    "<Font id='menu/buttons/plain/font' path='!sys:Fake' size='20'/>"
    "<Image id='push/normal' path='data/red.png'/><Image id='push/active' path='data/green.png'/>"
    "<Image id='push/selected' path='data/blue.png'/><Image id='push/disabled' path='data/white.png'/>"
    "<Image id='check/normal' path='data/red.png'/><Image id='check/active' path='data/green.png'/>"
    "<Image id='check/checked-normal' path='data/blue.png'/><Image id='check/checked-active' path='data/white.png'/>"
    "<Image id='check/checked-disabled' path='data/black.png'/>"
    "</Resources>\n";

// Colours are alpha, red, green, blue from the highest byte down. Channels are 0 or 255
// throughout, so the rounding in drawn() maps a slightly blended colour back to one of these.
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t green = 0xFF00FF00;
constexpr std::uint32_t blue = 0xFF0000FF;
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t black = 0xFF000000;

// Gives the tests one skin, one input state and one root of 800 by 600. Buttons are locals of the
// tests, so they are destroyed before the root and the input.
class ImageButtonsTest : public test::SkinnedTest {
 protected:
  ImageButtonsTest() {
    WritePng("data/big.png", 120, 50, red);
    WritePng("data/red.png", 4, 4, red);
    WritePng("data/green.png", 4, 4, green);
    WritePng("data/blue.png", 4, 4, blue);
    WritePng("data/white.png", 4, 4, white);
    WritePng("data/black.png", 4, 4, black);
    // Animations load as empty ones, which have no opaque pixel.
    mDir.write("data/spin.a3d", "a3d");
    // The loader looks at whether the file exists and not at what it contains: a present file
    // gives an empty animation, a missing one gives null.
    A3dFunctions functions;
    functions.load = [](const std::string& path) -> std::shared_ptr<a3d::Animation> {
      return std::filesystem::exists(path) ? std::make_shared<a3d::Animation>() : nullptr;
    };
    // Registered ahead of MakeSkin, so the loader is in place whenever the skin's animation is
    // asked for.
    mApp.Group().register_loader(ResourceA3d::type_name, std::make_shared<ResourceA3dLoader>(functions));
    MakeSkin(image_buttons_skin_xml, image_buttons_texts_xml, manifest);
    skin()->position("menu/main/auto");  // registered for the binding
    root.set_dimensions({800, 600});
  }

  // Sends one event of type E to the button with the cursor at (x, y). The cursor is set first
  // because the event reads its position from the input.
  template <class E>
  void deliver(BasicButton& button, int x, int y) {
    input.set_cursor(x, y);
    // A PositionEvent also needs a movement, given as zero; the other events do not take one, so
    // the choice has to be made at compile time for both branches to compile.
    if constexpr (std::is_same_v<E, PositionEvent>) {
      button.deliver_event(E(input, 0, 0));
    } else {
      button.deliver_event(E(input));
    }
  }
  // Draws the control on a cleared 8 x 8 picture and gives its corner
  // pixel, each channel rounded to 0 or 255.
  std::uint32_t drawn(Control& control) {
    Lark::MemoryImage target;
    target.Create(8, 8);
    {
      Lark::Graphics g(&target);
      control.widget()->Draw(&g);
    }
    // The corner is enough, as the state images are of one colour; a control that draws nothing
    // leaves 0 here.
    const std::uint32_t pixel = target.GetBits()[0];
    std::uint32_t rounded = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      // A channel from 0x80 up becomes 0xFF and a lower one 0, so 0xFFFE0000 comes out as
      // 0xFFFF0000, the plain red.
      if (((pixel >> shift) & 0xFFu) >= 0x80u) rounded |= 0xFFu << shift;
    }
    return rounded;
  }

  Input input;
  Control root;
};

TEST_F(ImageButtonsTest, AButtonOfATypeTakesItsLooksFromTheTypeAndItsColoursAndCaptionFromItself) {
  ImageTextPushButton play(&root, "menu/main/play");
  EXPECT_EQ(play.dimensions(), (Dimensions2<int>(120, 50)));
  EXPECT_FALSE(play.centre_mode());
  EXPECT_EQ(play.sound_path(), "snd/big_%state%.ogg");  // as written
  // The manifest has an image for the type's normal state but none for the others, so states 1 and
  // 4 give null instead of falling back to it.
  EXPECT_EQ(play.state_image(0), skin()->find_image("menu/buttons/big/normal"));
  EXPECT_EQ(play.state_image(1), nullptr);
  EXPECT_EQ(play.state_image(4), nullptr);
  EXPECT_EQ(play.look(0).color, Lark::Color(1, 2, 3));
  EXPECT_EQ(play.look(1).color, Lark::Color(9, 9, 9));  // the button's own node wins
  EXPECT_EQ(play.look(2).color, Lark::Color(0, 0, 0));  // neither has one
  EXPECT_EQ(play.look(0).font, skin()->find_font("menu/buttons/big/font"));
  // Fonts do fall back, unlike images: state 3 has none of its own and uses the type's font, while
  // state 2 finds the one under "selected".
  EXPECT_EQ(play.look(3).font, skin()->find_font("menu/buttons/big/font"));
  EXPECT_EQ(play.look(2).font, skin()->find_font("menu/buttons/big/selected/font"));
  EXPECT_EQ(play.text(), L"Play");
}

TEST_F(ImageButtonsTest, TheCaptionIsCentredOverTheStretchedImage) {
  ImageTextPushButton play(&root, "menu/main/play");
  EXPECT_EQ(drawn(play), red);
  // The draw above must come first, as it fills this record. In this font "Play" is 40 wide and 20
  // high.
  const auto& draws = Font("menu/buttons/big/font").draws;
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].text, L"Play");
  EXPECT_EQ(draws[0].x, 40);       // (120 - 40) / 2
  EXPECT_EQ(draws[0].y, 15 + 16);  // (50 - 20) / 2 + the ascent
  EXPECT_EQ(draws[0].color, Lark::Color(1, 2, 3));
}

// Only a type node can lack dimensions: a control's own node gets the
// property binding's default size.
TEST_F(ImageButtonsTest, AButtonWithoutDimensionsTakesItsLooksSizeAroundAFixedCentre) {
  ImageTextPushButton button(&root, "menu/main/auto");
  ASSERT_TRUE(button.centre_mode());
  EXPECT_EQ(button.dimensions(), (Dimensions2<int>(40, 20)));  // the caption in the font
  // The skin places the button at (100, 200), and half of 40 x 20 is added: (120, 210).
  EXPECT_EQ(button.centre(), (Point2<int>(120, 210)));

  // Moving moves the centre.
  button.set_position({0, 0});
  // The size is still 40 x 20, so from (0, 0) the centre is at (20, 10).
  EXPECT_EQ(button.centre(), (Point2<int>(20, 10)));

  // A larger look grows around it.
  auto large = boost::make_shared<Lark::MemoryImage>();
  large->Create(60, 30);
  button.set_state_image(large, BasicButton::normal_state);
  // Drawn before the checks, so that a size worked out at drawing time is taken in. With 60 x 30
  // around (20, 10) the corner is at (20 - 30, 10 - 15).
  drawn(button);
  EXPECT_EQ(button.dimensions(), (Dimensions2<int>(60, 30)));
  EXPECT_EQ(button.position(), (Point2<int>(-10, -5)));
  EXPECT_EQ(button.centre(), (Point2<int>(20, 10)));
}

TEST_F(ImageButtonsTest, ACaptionWithoutAFontIsLoggedAndNotDrawn) {
  // Capturing starts before the button is built, so messages from its constructor are caught too.
  const nurax::test::LogCapture log(nurax::test::log_everything);
  ImageTextPushButton bare(&root, "menu/main/bare");
  // The caption is there but has no font to measure it with, and there is no image, so the look
  // has no size.
  EXPECT_EQ(bare.look_size(), (Dimensions2<int>(0, 0)));
  drawn(bare);
  EXPECT_NE(log.text().find("base = menu/main/bare"), std::string::npos);
}

TEST_F(ImageButtonsTest, SoundAndAnimationPathsLeavingTheDataFolderAreRefused) {
  const nurax::test::LogCapture log(nurax::test::log_everything);
  ImageTextPushButton sneaky(&root, "menu/main/sneaky");
  // A refused path does not stop the button from being built: the sound path stays empty, the
  // animation stays null, and the log names each refused path.
  EXPECT_EQ(sneaky.sound_path(), "");
  EXPECT_EQ(sneaky.look(0).animation, nullptr);
  EXPECT_NE(log.text().find("../outside.ogg"), std::string::npos);
  EXPECT_NE(log.text().find("/abs.a3d"), std::string::npos);
}

TEST_F(ImageButtonsTest, ALookWithAnAnimationIsHitOnlyOnItsOpaquePixels) {
  ImageTextPushButton spinning(&root, "menu/main/spinning");
  ASSERT_NE(spinning.look(0).animation, nullptr);
  // The animation counts as present even though it is empty; that is what switches the hit test
  // from the rectangle to pixels.
  EXPECT_TRUE(spinning.look(0).animation->has_animation());
  EXPECT_EQ(spinning.look(1).animation, nullptr);
  EXPECT_FALSE(spinning.hit_test({1, 1}));  // inside the rectangle, on no pixel
  // Without an animation in the look, the rectangle counts.
  ImageTextPushButton plain(&root, "menu/main/play");
  EXPECT_TRUE(plain.hit_test({1, 1}));
}

TEST_F(ImageButtonsTest, AnImagePushButtonShowsTheImageOfItsState) {
  ImagePushButton empty(&root, "", lang_property_manager_id);
  empty.set_dimensions({4, 4});
  EXPECT_EQ(empty.normal_image(), nullptr);
  EXPECT_EQ(drawn(empty), 0u);  // nothing drawn

  ImagePushButton push(&root, "push", lang_property_manager_id);
  push.set_dimensions({4, 4});
  EXPECT_EQ(drawn(push), red);
  // The button covers 4 x 4, so (1, 1) is over it and (7, 7) is not. Hovering shows the active
  // image, pressing the selected one, and releasing over the button goes back to active.
  deliver<PositionEvent>(push, 1, 1);
  EXPECT_EQ(drawn(push), green);
  deliver<SelectPressEvent>(push, 1, 1);
  EXPECT_EQ(drawn(push), blue);
  deliver<SelectReleaseEvent>(push, 1, 1);
  EXPECT_EQ(drawn(push), green);
  deliver<PositionEvent>(push, 7, 7);
  EXPECT_EQ(drawn(push), red);
  push.disable();
  EXPECT_EQ(drawn(push), white);

  // Setting the normal image makes it current.
  push.set_normal_image(skin()->find_image("push/active"));
  EXPECT_EQ(push.current_image(), push.active_image());
}

TEST_F(ImageButtonsTest, ACheckButtonTogglesOnAClickOverIt) {
  ImageCheckButton check(&root, "check");
  check.set_dimensions({4, 4});
  std::vector<std::string> log;
  // The click is reported before the toggle, so checked() still gives the old value here: the
  // first click logs "click unchecked" and then "now checked".
  check.set_on_click([&] { log.push_back(check.checked() ? "click checked" : "click unchecked"); });
  check.set_on_checked_changed([&](bool now) { log.push_back(now ? "now checked" : "now unchecked"); });
  EXPECT_EQ(drawn(check), red);

  deliver<PositionEvent>(check, 1, 1);
  deliver<SelectPressEvent>(check, 1, 1);
  deliver<SelectReleaseEvent>(check, 1, 1);
  EXPECT_TRUE(check.checked());
  EXPECT_EQ(log, (std::vector<std::string>{"click unchecked", "now checked"}));
  EXPECT_EQ(drawn(check), white);  // checked and hovered

  // Released away from it: no toggle.
  log.clear();
  // The press starts over the button but the release comes at (7, 7), so neither callback runs and
  // the button ends up checked and not hovered.
  deliver<SelectPressEvent>(check, 1, 1);
  deliver<PositionEvent>(check, 7, 7);
  deliver<SelectReleaseEvent>(check, 7, 7);
  EXPECT_TRUE(check.checked());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(drawn(check), blue);
}

TEST_F(ImageButtonsTest, SetCheckedReportsChangesAndDisabledDrawsTheCheckedDisabledImage) {
  ImageCheckButton check(&root, "check");
  int reports = 0;
  check.set_on_checked_changed([&](bool) { ++reports; });
  // The button starts unchecked, so this is no change; the next call is one, and the repeat after
  // it is not, which makes one report.
  check.set_checked(false);
  check.set_checked(true);
  check.set_checked(true);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(drawn(check), blue);
  check.disable();
  EXPECT_EQ(drawn(check), black);
  // No unchecked disabled image: the current one.
  check.set_checked(false);
  EXPECT_EQ(drawn(check), red);
}

}  // namespace
}  // namespace nurax::lark
