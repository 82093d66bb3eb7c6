/*
 * Checks the static string and static image controls against a skin built from small XML texts.
 * The fixture writes the image files, makes the skin and reads some geometry from it; a control
 * constructed with a node path then picks up position, size, text, font, colour or image from that
 * node. Later changes to a control are followed to the spot it owns, which does the drawing. Fonts
 * are fakes 10 pixels wide per character, so text sizes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "lark/gui/image_spot.h"
#include "lark/gui/skinned_fixture.h"
#include "lark/gui/static_image.h"
#include "lark/gui/static_string.h"
#include "lark/gui/string_spot.h"

namespace nurax::lark {
namespace {

// The nodes differ in what they leave out. "fallback" has an empty font id, "bare" no font element
// and "missing" a font id that the manifest lacks; "by_id" has no path but an image under its own
// node path, and "none" has neither.
const char* const static_controls_skin_xml =
    "<menu>"
    "<title position='5,6' dimensions='300,40' color='10,20,30'><font id='Title'/></title>"
    "<fallback dimensions='100,20'><font id=''/></fallback>"
    "<bare dimensions='100,20'/>"
    "<missing><font id='Nope'/></missing>"
    "<logo position='1,2' dimensions='40,30' path='images/logo.png'/>"
    "<by_id dimensions='40,30'/>"
    "<none dimensions='40,30'/>"
    "</menu>";

const char* const static_controls_texts_xml = "<menu><title>Play</title></menu>";

// The second font's id is the node path "menu/fallback" plus "/font", the name tried when the node
// gives no font id.
const char* const manifest =
    "<Resources id='Init'><Font id='Title' path='!sys:Fake' size='20'/>"
    "<Font id='menu/fallback/font' path='!sys:Fake' size='12'/>"
    "<Image id='menu/by_id' path='data/images/id.png'/></Resources>\n";

class StaticControlsTest : public test::SkinnedTest {
 protected:
  StaticControlsTest() {
    WritePng("data/images/logo.png", 8, 6, 0xFF112233);
    WritePng("data/images/id.png", 5, 4, 0xFF445566);
    // The image files come first because making the skin loads the group "Init", which names
    // id.png.
    MakeSkin(static_controls_skin_xml, static_controls_texts_xml, manifest);
    // Reading the skin's geometry registers it as the properties that the
    // controls bind.
    for (const char* node : {"menu/title", "menu/logo"}) {
      // Called for the registration alone; the results are not needed.
      skin()->position(node);
      skin()->dimensions(node);
    }
  }
};

TEST_F(StaticControlsTest, AStaticStringReadsItsTextFontAndColourFromTheSkin) {
  StaticString title(nullptr, "menu/title");
  EXPECT_EQ(title.position(), (math::Point2<int>(5, 6)));
  EXPECT_EQ(title.text(), L"Play");
  EXPECT_EQ(title.spot().font(), skin()->find_font("Title"));
  EXPECT_EQ(title.spot().color(), Lark::Color(10, 20, 30, 255));
  // At construction the spot takes the node's size, not the text's. Only a later resize of the
  // control fits it to the text.
  EXPECT_EQ(title.spot().dimensions(), (math::Dimensions2<int>(300, 40)));
  EXPECT_EQ(title.text_dimensions(), (math::Dimensions2<int>(60, 20)));  // 4 * 10 + 20, the font's height
}

TEST_F(StaticControlsTest, AStaticStringFallsBackToTheFontNamedByItsPath) {
  StaticString fallback(nullptr, "menu/fallback");
  EXPECT_EQ(fallback.spot().font(), skin()->find_font("menu/fallback/font"));
  StaticString bare(nullptr, "menu/bare");
  EXPECT_EQ(bare.spot().font(), nullptr);
  EXPECT_EQ(bare.text(), L"menu/bare");  // a missing text shows its path
  // A font id that is given but unknown is an error, whereas a node without any font merely ends
  // up with none.
  EXPECT_THROW(StaticString(nullptr, "menu/missing"), std::runtime_error);
}

TEST_F(StaticControlsTest, AStaticStringWithoutSkinPathReadsNothing) {
  // Declared before its children, so it is destroyed after them.
  Control root;
  StaticString none;
  StaticString under(&root);
  StaticString under_empty(&root, "");
  // The braces matter: with parentheses this line would declare a function.
  StaticString empty{std::string()};
  for (const StaticString* s : {&none, &under, &under_empty, &empty}) {
    EXPECT_EQ(s->text(), L"");
    EXPECT_EQ(s->spot().font(), nullptr);
    EXPECT_EQ(s->spot().color(), Lark::Color(0, 0, 0, 255));
    EXPECT_EQ(s->property_holder(), nullptr);
  }
  EXPECT_EQ(under.parent(), &root);
}

TEST_F(StaticControlsTest, ResizingAStaticStringGivesItsSpotTheTextSize) {
  StaticString title(nullptr, "menu/title");
  title.set_dimensions({200, 50});
  EXPECT_EQ(title.dimensions(), (math::Dimensions2<int>(200, 50)));
  // The control keeps the 200 x 50 it was given while its spot shrinks to the text: 4 * 10 + 20
  // wide and 20 high.
  EXPECT_EQ(title.spot().dimensions(), (math::Dimensions2<int>(60, 20)));
  title.set_text(L"Quit now");
  // "Quit now" would measure 8 * 10 + 20, or 100, but setting the text does not resize the spot
  // and an unchanged size returns early, so the spot stays at 60.
  title.set_dimensions({200, 50});  // the current size: nothing changes
  EXPECT_EQ(title.spot().dimensions(), (math::Dimensions2<int>(60, 20)));

  title.center_text();
  EXPECT_TRUE(title.spot().centered());
  // The spot's left edge goes to half the control's width, 200 / 2, because a centred string spot
  // draws around its left edge.
  EXPECT_EQ(title.spot().rect().left, 100);
}

TEST_F(StaticControlsTest, AStaticStringDrawsItsSpot) {
  StaticString title(nullptr, "menu/title");
  Lark::MemoryImage target;
  target.Create(320, 60);
  Lark::Graphics g(&target);
  title.widget()->Draw(&g);
  // The fake font records the call instead of painting, so the target's pixels are not examined.
  ASSERT_EQ(Font("Title").draws.size(), 1u);
  EXPECT_EQ(Font("Title").draws[0].text, L"Play");
}

TEST_F(StaticControlsTest, AStaticImageShowsTheFileOfItsNodeElseTheImageOfItsId) {
  StaticImage logo(nullptr, "menu/logo", lang_property_manager_id);
  ASSERT_NE(logo.image(), nullptr);
  EXPECT_EQ(logo.image_dimensions(), (math::Dimensions2<int>(8, 6)));
  // The path in the node is relative to the data folder, and asking the skin for the full path
  // gives the same image.
  EXPECT_EQ(logo.image(), skin()->get_image("data/images/logo.png"));
  // The size in the node wins over the 8 x 6 of the picture when the control is built from a skin.
  EXPECT_EQ(logo.dimensions(), (math::Dimensions2<int>(40, 30)));
  EXPECT_EQ(logo.spot().dimensions(), (math::Dimensions2<int>(40, 30)));

  StaticImage by_id("menu/by_id", lang_property_manager_id);
  // With no path in the node, the node path itself serves as the image id.
  EXPECT_EQ(by_id.image(), skin()->find_image("menu/by_id"));
  EXPECT_EQ(by_id.image_name(), "menu/by_id");

  StaticImage none(nullptr, "menu/none", lang_property_manager_id);
  EXPECT_EQ(none.image(), nullptr);
  EXPECT_EQ(none.image_dimensions(), (math::Dimensions2<int>(0, 0)));
}

TEST_F(StaticControlsTest, AStaticImageFollowsItsNameImageAndSize) {
  StaticImage image;
  EXPECT_EQ(image.image(), nullptr);
  image.set_image_name("menu/by_id");
  EXPECT_EQ(image.image(), skin()->find_image("menu/by_id"));

  image.set_dimensions({70, 80});
  EXPECT_EQ(image.spot().dimensions(), (math::Dimensions2<int>(70, 80)));

  // A given image sizes the control; an empty one leaves the size.
  image.set_image(skin()->get_image("data/images/logo.png"));
  // The picture's size replaces the 70 x 80 set before, for the control and its spot alike.
  EXPECT_EQ(image.dimensions(), (math::Dimensions2<int>(8, 6)));
  EXPECT_EQ(image.spot().dimensions(), (math::Dimensions2<int>(8, 6)));
  image.set_image(nullptr);
  EXPECT_EQ(image.dimensions(), (math::Dimensions2<int>(8, 6)));

  image.set_scale(0.5f);
  image.set_mirror(true);
  EXPECT_EQ(image.scale(), 0.5f);
  EXPECT_TRUE(image.mirror());
}

}  // namespace
}  // namespace nurax::lark
