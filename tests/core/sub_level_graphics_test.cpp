/*
 * Feeds small XML files to SubLevelGraphics and checks the sprites, animations, portals and scene
 * settings it takes from them, the input it refuses and what its copies share. The fixture puts a
 * frame file with two sprites into a temporary folder; Read() wraps a body in a sub-level element,
 * loads it as a value map and passes the folder in which the frame file is looked up. A missing
 * frame or a path that leaves the folder makes the read return false, while a number that does not
 * convert, or an index out of range, throws.
 */
#include "core/sub_level_graphics.h"

#include <gtest/gtest.h>

#include "level_files_fixture.h"

namespace nurax::ob::core {
namespace {

using test::error_of;
using test::level_map;

class SubLevelGraphicsRead : public ::testing::Test {
 protected:
  // Two sprites, so a successful read that names this file gives a frame_sprite_count of 2.
  SubLevelGraphicsRead() {
    dir.write("frame.xml", test::xml("<frame><sub-level><sprites>"
                                     "<sprite0 id='top.png' position='0;0' level='100'/>"
                                     "<sprite1 id='left.png' position='0;16' level='100'/>"
                                     "</sprites></sub-level></frame>"));
  }

  // Reads a graphics settings file whose sub-level element holds the body.
  bool Read(SubLevelGraphics& graphics, const std::string& body) {
    return graphics.read(level_map(dir, "graphics.xml", "<sub-level>" + body + "</sub-level>"), dir.path().string());
  }

  nurax::test::TempDir dir;
};

// The least a body needs to be read: without a frame file the read fails.
const char* const frame_settings = "<settings><frame file='frame.xml'/></settings>";

TEST_F(SubLevelGraphicsRead, ReadsTheFrameSpritesAndTheScene) {
  SubLevelGraphics g;
  ASSERT_TRUE(Read(g,
                   "<settings background-image='meadow.jpg' desktop_lx='800' desktop_ly='600'>"
                   "<frame file='frame.xml'/><way file='Ways/m1.way'/><contour file='Ways/m1_contour.way'/>"
                   "<platform position_y='556.5' limit_left='60' limit_right='740'/></settings>"
                   // sprite2 missing: sprite3 is never read.
                   "<sprites><sprite0 id='tree.png' position='120;45' level='2'/><sprite1 id='rock.png'/>"
                   "<sprite3 id='late.png'/></sprites>"
                   "<animated_sprites><sprite0 id='anim_fly' position='12.5;40' level='3' angle='1.5'"
                   " play_time='4'/><sprite1 id='anim_dust' position='7'/></animated_sprites>"
                   // portal1 has no second end; portal2 has no first and ends the list.
                   "<portals><portal0><portal_first id='p' position='1;2' level='5'/>"
                   "<portal_second id='q' position='3.5;4' angle='3'/></portal0>"
                   "<portal1><portal_first id='r'/></portal1>"
                   "<portal2><portal_second id='s'/></portal2></portals>"));

  ASSERT_EQ(g.frame_sprite_count(), 2u);
  EXPECT_EQ(g.frame_sprite(1).id(), "left.png");
  EXPECT_EQ(g.frame_sprite(1).position(), math::Point2<std::int32_t>(0, 16));
  EXPECT_EQ(g.frame_sprite(1).level(), 100);

  ASSERT_EQ(g.sprite_count(), 2u);
  EXPECT_EQ(g.sprite(0).id(), "tree.png");
  EXPECT_EQ(g.sprite(0).position(), math::Point2<std::int32_t>(120, 45));
  EXPECT_EQ(g.sprite(0).level(), 2);
  EXPECT_EQ(g.sprite(1).id(), "rock.png");
  // rock.png has no position attribute and ends up at the origin.
  EXPECT_EQ(g.sprite(1).position(), math::Point2<std::int32_t>(0, 0));

  ASSERT_EQ(g.animated_sprite_count(), 2u);
  const AnimatedSpriteDescriptor& fly = g.animated_sprite(0);
  EXPECT_EQ(fly.id, "anim_fly");
  // The fractions used here, such as 12.5 and 1.5, are exact in binary, so plain equality needs no
  // tolerance.
  EXPECT_EQ(fly.position, math::Point2<float>(12.5f, 40.0f));
  EXPECT_EQ(fly.level, 3);
  EXPECT_EQ(fly.angle, 1.5f);
  EXPECT_EQ(fly.play_time, 4.0f);
  // A lone number fills x and leaves y at 0. A still sprite differs: there a single number gives
  // (0, 0).
  EXPECT_EQ(g.animated_sprite(1).position, math::Point2<float>(7.0f, 0.0f));

  // portal0 and portal1 count. A portal needs only its first end to be listed; the absent second
  // end of portal1 keeps an empty id and level 0.
  ASSERT_EQ(g.portal_count(), 2u);
  EXPECT_EQ(g.portal_descriptor(0).first.position, math::Point2<float>(1.0f, 2.0f));
  EXPECT_EQ(g.portal_descriptor(0).second.id, "q");
  EXPECT_EQ(g.portal_descriptor(0).second.position, math::Point2<float>(3.5f, 4.0f));
  EXPECT_EQ(g.portal_descriptor(0).second.angle, 3.0f);
  EXPECT_EQ(g.portal_descriptor(1).first.id, "r");
  EXPECT_EQ(g.portal_descriptor(1).second.id, "");
  EXPECT_EQ(g.portal_descriptor(1).second.level, 0);

  EXPECT_EQ(g.background_image(), "meadow.jpg");
  EXPECT_EQ(g.desktop_lx(), 800.0f);
  EXPECT_EQ(g.desktop_ly(), 600.0f);
  EXPECT_EQ(g.way_file(), "Ways/m1.way");
  EXPECT_EQ(g.contour_file(), "Ways/m1_contour.way");
  EXPECT_EQ(g.platform_position_y(), 556.5f);
  EXPECT_EQ(g.platform_limit_left(), 60.0f);
  EXPECT_EQ(g.platform_limit_right(), 740.0f);
}

// A malformed position does not fail the read: read() still returns true and the sprite is placed
// at (0, 0).
TEST_F(SubLevelGraphicsRead, ASpritePositionNeedsExactlyTwoIntegers) {
  struct Case {
    const char* position;
    math::Point2<std::int32_t> expected;
  };
  // Both ";" and ", " part the numbers, and negative ones are accepted. A third number voids the
  // whole value: "120;45;7" gives (0, 0), not (120, 45).
  const Case cases[] = {
      {"120;45", {120, 45}}, {"-3, 7", {-3, 7}}, {"120;45;7", {0, 0}}, {"120", {0, 0}}, {"", {0, 0}}, {"x;1", {0, 0}},
  };
  for (const Case& c : cases) {
    const lark::XmlValueMap map = level_map(dir, "s.xml", std::string("<s id='a' position='") + c.position + "'/>");
    SubLevelSpriteDescriptor sprite;
    EXPECT_TRUE(sprite.read(map, "s"));
    EXPECT_EQ(sprite.position(), c.expected) << c.position;
  }
}

// With only the frame named, the lists are empty, texts are empty and sizes are 0; the read itself
// succeeds.
TEST_F(SubLevelGraphicsRead, AnEmptySceneReadsWithEmptyLists) {
  SubLevelGraphics g;
  ASSERT_TRUE(Read(g, frame_settings));
  EXPECT_EQ(g.frame_sprite_count(), 2u);
  EXPECT_EQ(g.sprite_count(), 0u);
  EXPECT_EQ(g.animated_sprite_count(), 0u);
  EXPECT_EQ(g.portal_count(), 0u);
  EXPECT_EQ(g.way_file(), "");
  EXPECT_EQ(g.desktop_lx(), 0.0f);

  struct Case {
    const char* message;
    void (*take)(const SubLevelGraphics&);
  };
  // Each index is the first one out of range: 2 for the two frame sprites, 0 for the empty lists.
  // The lambdas capture nothing, which lets them convert to the function pointer.
  const Case cases[] = {
      {"Attempt to take non-existent frame sprite", [](const SubLevelGraphics& x) { x.frame_sprite(2); }},
      {"Attempt to take non-existent sprite", [](const SubLevelGraphics& x) { x.sprite(0); }},
      {"Attempt to take non-existent animated_sprite", [](const SubLevelGraphics& x) { x.animated_sprite(0); }},
      {"Attempt to take non-existent portal", [](const SubLevelGraphics& x) { x.portal_descriptor(0); }},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of([&] { c.take(g); }), c.message);
}

TEST_F(SubLevelGraphicsRead, FailsWithoutTheFrameFileOrWithAPathOutsideItsFolder) {
  // Makes inner/ a real folder, so that inner/../frame.xml leads to an existing file and is
  // refused for its ".." part, not for being absent.
  dir.write("inner/frame.xml", "<frame/>");
  // After the two bodies without a usable frame, each has one bad path: a ".." part, after a slash
  // or a backslash, or an absolute path. Frame, background, way, contour and sprite names are all
  // held to this.
  const char* const cases[] = {
      "<settings/>",  // no frame attribute: the folder itself does not load
      "<settings><frame file='missing.xml'/></settings>",
      "<settings><frame file='../frame.xml'/></settings>",
      "<settings><frame file='inner/../frame.xml'/></settings>",
      "<settings><frame file='/etc/hostname'/></settings>",
      "<settings background-image='..\\bg.jpg'><frame file='frame.xml'/></settings>",
      "<settings><frame file='frame.xml'/><way file='/tmp/w.way'/></settings>",
      "<settings><frame file='frame.xml'/><contour file='Ways/../../c.way'/></settings>",
      "<settings><frame file='frame.xml'/></settings><sprites><sprite0 id='../../secret.png'/></sprites>",
  };
  // A failed read must leave no frame sprites behind, even when the frame file is good and the
  // fault lies in a later path, such as that of the way or a sprite.
  for (const char* body : cases) {
    SubLevelGraphics g;
    EXPECT_FALSE(Read(g, body)) << body;
    EXPECT_EQ(g.frame_sprite_count(), 0u) << body;
  }
  // Names that merely contain dots stay inside.
  SubLevelGraphics g;
  // Only a whole ".." part leaves the folder: "..bg.jpg" is an ordinary name and "." stays where
  // it is.
  EXPECT_TRUE(Read(g, "<settings background-image='..bg.jpg'><frame file='inner/./frame.xml'/></settings>"));
}

// Here the read throws instead of returning false. The message follows the wanted type: desktop_lx
// is a float, a sprite's level an integer.
TEST_F(SubLevelGraphicsRead, NumbersThatDoNotConvertRaise) {
  SubLevelGraphics g;
  EXPECT_EQ(error_of([&] { Read(g, "<settings desktop_lx='wide'><frame file='frame.xml'/></settings>"); }),
            "Cannot convert value to float");
  EXPECT_EQ(
      error_of([&] { Read(g, std::string(frame_settings) + "<sprites><sprite0 id='a' level='top'/></sprites>"); }),
      "Cannot convert value to Int");
}

// Addresses are compared, not values: copying and assigning both keep the same descriptor objects,
// so a change made to one in place would show in each copy.
TEST_F(SubLevelGraphicsRead, CopiesShareTheirSpriteDescriptors) {
  SubLevelGraphics g;
  ASSERT_TRUE(Read(g, std::string(frame_settings) + "<sprites><sprite0 id='a.png'/></sprites>"));
  SubLevelGraphics copy(g);
  EXPECT_EQ(&copy.sprite(0), &g.sprite(0));
  EXPECT_EQ(&copy.frame_sprite(0), &g.frame_sprite(0));
  SubLevelGraphics assigned;
  assigned = g;
  EXPECT_EQ(&assigned.sprite(0), &g.sprite(0));
}

}  // namespace
}  // namespace nurax::ob::core
