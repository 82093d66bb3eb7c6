/*
 * Checks which pictures the level and sub-level buttons draw for their mode and flags, and when
 * their animations run. The fixture writes plain white pictures, builds a skin and a manifest that
 * name them, and draws through a Graphics onto an image that records the calls. Draw() shortens
 * the recorded calls to lines such as "light_on 5,6 0", which the tables compare in order, so a
 * change in layering fails as surely as a wrong picture. Other tests read the recorded lines or
 * the animation state directly.
 */
#include "gui/controls/level_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"
#include "lark/gui/animation_spot.h"
#include "lark/gui/control.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::ob::gui {
namespace {

using Lines = std::vector<std::string>;

// One level button "map/level" and one sub-level button "map/sub"; every
// picture is its own file so that the draw log names it. The two animated
// sheets hold two 20 x 20 cells.
const char* const buttons_skin =
    "<map>"
    "<level position='0,0' dimensions='40,40'><image position='5,6' shine_dynamic_play_time='1'/></level>"
    "<sub position='50,0' dimensions='40,40'><image position='7,8' shine_dynamic_play_time='1'/>"
    "<animation position='9,10' play_time='1'/></sub>"
    "</map>";

// Both buttons use the same two shine files, so a log line names the picture but not the button.
// The image positions in the skin, 5,6 and 7,8, tell them apart.
const char* const buttons_manifest =
    "<Resources id='Init'>"
    "<Image id='map/level/light_on' path='data/light_on.png'/>"
    "<Image id='map/level/shine_static' path='data/shine_static.png'/>"
    "<Image id='map/level/shine_dynamic' path='data/shine_dynamic.png' cols='2'/>"
    "<Image id='map/sub/image' path='data/image.png'/>"
    "<Image id='map/sub/image_record' path='data/image_record.png'/>"
    "<Image id='map/sub/shine_static' path='data/shine_static.png'/>"
    "<Image id='map/sub/shine_dynamic' path='data/shine_dynamic.png' cols='2'/>"
    "<Image id='map/sub/animation' path='data/animation.png' cols='2'/>"
    "</Resources>\n";

class LevelButtonsTest : public lark::test::SkinnedTest {
 protected:
  LevelButtonsTest() {
    for (const char* name : {"light_on", "shine_static", "image", "image_record"}) {
      WritePng(std::string("data/") + name + ".png", 20, 20, 0xFFFFFFFF);
    }
    // Twice as wide as the pictures above: cols='2' in the manifest cuts the 40 pixels into two
    // cells of 20.
    for (const char* name : {"shine_dynamic", "animation"}) {
      WritePng(std::string("data/") + name + ".png", 40, 20, 0xFFFFFFFF);
    }
    MakeSkin(buttons_skin, "<map/>", buttons_manifest);
    // Reading the geometry registers the properties the buttons bind.
    for (const char* node : {"map/level", "map/sub"}) {
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
  }
  // The application configuration is not part of the fixture, so a flag left on would change what
  // later tests draw.
  ~LevelButtonsTest() override {
    SetFlag("campaign_screen/@draw_level_dynamic_shine", false);
    SetFlag("debug/@draw_control_rect", false);
  }

  static void SetFlag(const char* key, bool value) {
    lark::Config::application().set<bool>(key, value);
    static_cast<void>(lark::Config::application().load_values());
  }

  // Each image draw as "file x,y mode", the file without its folder.
  template <class Button>
  Lines Draw(Button& button) {
    // Drops whatever was recorded earlier, so that the second Take() returns this button's calls
    // alone.
    screen.Take();
    button.draw_layers(&g);
    Lines drawn;
    for (const std::string& line : screen.Take()) {
      const std::size_t slash = line.find('/');
      // Calls that are not image draws stay whole; the outline test relies on this to read its
      // DrawRect line.
      if (line.rfind("Blt", 0) != 0 || slash == std::string::npos) {
        drawn.push_back(line);
        continue;
      }
      const std::size_t name_end = line.find(".png", slash);
      // The 5 steps over ".png" and the character after it, to the start of the position. For
      // light_on.png at 5,6 in mode 0 the parts join to "light_on 5,6 0", the mode being the last
      // word of the line. The source rectangle is left out.
      const std::size_t at_end = line.find(' ', name_end + 5);
      drawn.push_back(line.substr(slash + 1, name_end - slash - 1) + " " +
                      line.substr(name_end + 5, at_end - name_end - 5) + " " + line.substr(line.rfind(' ') + 1));
    }
    return drawn;
  }

  lark::Control root;
  // Must come before g, which is built with its address.
  Lark::RecordingImage screen{800, 600};
  Lark::Graphics g{&screen};
};

TEST_F(LevelButtonsTest, ALevelButtonDrawsWhatItsFlagsAndTheShineOptionAsk) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool locked;
    bool available;
    bool lit;
    bool dynamic_shine;
    Lines drawn;
  };
  // In mode 1 the flags change nothing. In mode 0 an unavailable button draws nothing, even when
  // locked and lit, and a locked available one draws light_on. For an unlocked available one the
  // option swaps the shines: off, reachable gets the dynamic sheet and selected the static
  // picture; on, it is the other way round. light_on lies below the shine when selected.
  const Case cases[] = {
      {"single game", 1, true, true, false, false, {"light_on 5,6 0"}},
      {"single game ignores the flags", 1, false, false, false, false, {"light_on 5,6 0"}},
      {"fixed campaign", 0, true, true, false, false, {"light_on 5,6 0"}},
      {"unavailable", 0, false, false, false, false, {}},
      {"locked but unavailable", 0, true, false, true, false, {}},
      // The shine's first cell, added to the map.
      {"reachable", 0, false, true, false, false, {"shine_dynamic 5,6 1"}},
      {"selected", 0, false, true, true, false, {"light_on 5,6 0", "shine_static 5,6 0"}},
      {"reachable, dynamic shine", 0, false, true, false, true, {"shine_static 5,6 0"}},
      {"selected, dynamic shine", 0, false, true, true, true, {"light_on 5,6 0", "shine_dynamic 5,6 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlag("campaign_screen/@draw_level_dynamic_shine", c.dynamic_shine);
    LevelButton button(&root, "map/level", c.mode);
    button.set_locked(c.locked);
    button.set_available(c.available);
    if (c.lit) button.light();
    EXPECT_EQ(Draw(button), c.drawn);
  }
}

TEST_F(LevelButtonsTest, TheFirstCellOfTheShineIsDrawnAdditivelyAndTheModeRestored) {
  LevelButton button(&root, "map/level", 0);
  button.set_locked(false);
  button.set_available(true);
  // Gives the last check a known mode to come back to: the shine itself is drawn in mode 1, so a
  // mode left behind would read 1.
  g.SetDrawMode(0);
  screen.Take();
  button.draw_layers(&g);
  const Lines lines = screen.Take();
  ASSERT_EQ(lines.size(), 1u);
  // Cell 0 of the two-cell sheet.
  EXPECT_NE(lines[0].find("(0,0,20,20)"), std::string::npos) << lines[0];
  EXPECT_EQ(g.GetDrawMode(), 0);
}

TEST_F(LevelButtonsTest, LightingPlaysTheShineFromTheStartAndUnlightingStopsIt) {
  LevelButton button(&root, "map/level", 0);
  EXPECT_TRUE(button.locked());
  EXPECT_FALSE(button.available());
  EXPECT_FALSE(button.shine().is_playing());
  button.light();
  EXPECT_TRUE(button.lit());
  EXPECT_TRUE(button.shine().is_playing());
  // With a play time of 1 over two cells, 0.6 x 2 = 1.2 falls in cell 1. Being past cell 0 also
  // makes the next check meaningful, as a restart would show 0 again.
  button.update(0.6f);
  EXPECT_EQ(button.shine().current_frame(), 1);
  // A second light does not restart it.
  button.light();
  EXPECT_EQ(button.shine().current_frame(), 1);
  button.unlight();
  EXPECT_FALSE(button.lit());
  EXPECT_FALSE(button.shine().is_playing());
}

// The picture appears when the button is open or its mode is 1, and a record swaps image for
// image_record. Selection adds the dynamic shine; without it the static one appears in mode 1
// alone. The animation comes last in every row, on top of the rest. The number ending a drawn line
// is the draw mode, not the button's mode.
TEST_F(LevelButtonsTest, ASubLevelButtonDrawsItsPictureByModeOpennessRecordAndSelection) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool open;
    bool record;
    bool selected;
    Lines drawn;
  };
  // The stopped animation still shows its first frame.
  const Case cases[] = {
      {"closed", 0, false, false, false, {"animation 9,10 1"}},
      {"open", 0, true, false, false, {"image 7,8 0", "animation 9,10 1"}},
      {"open record", 0, true, true, false, {"image_record 7,8 0", "animation 9,10 1"}},
      {"selected", 0, true, false, true, {"image 7,8 0", "shine_dynamic 7,8 1", "animation 9,10 1"}},
      {"single game", 1, false, false, false, {"image 7,8 0", "shine_static 7,8 0", "animation 9,10 1"}},
      {"single game selected", 1, true, true, true, {"image_record 7,8 0", "shine_dynamic 7,8 1", "animation 9,10 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubLevelButton button(&root, "map/sub", c.mode);
    button.set_open(c.open);
    button.set_record(c.record);
    if (c.selected) button.select();
    EXPECT_EQ(Draw(button), c.drawn);
  }
}

TEST_F(LevelButtonsTest, ClosingASubLevelButtonStopsBothAnimations) {
  SubLevelButton button(&root, "map/sub", 0);
  button.set_open(true);
  // Starts the shine, so that closing the button has a running animation to stop.
  button.select();
  EXPECT_TRUE(button.shine().is_playing());
  button.set_open(false);
  EXPECT_FALSE(button.open());
  EXPECT_FALSE(button.shine().is_playing());
  EXPECT_FALSE(button.animation().is_playing());
  // Still selected: the map deselects it on the next layout.
  EXPECT_TRUE(button.selected());
  button.deselect();
  EXPECT_FALSE(button.selected());
}

TEST_F(LevelButtonsTest, TheDebugOutlineIsWhiteAroundTheControl) {
  SetFlag("debug/@draw_control_rect", true);
  SubLevelButton button(&root, "map/sub", 0);
  const Lines drawn = Draw(button);
  // A closed button in mode 0 draws just its animation, so the outline makes two lines, and it
  // comes first, below the picture. Its rectangle is the position and dimensions of map/sub in the
  // skin. What follows the colour on the line is not compared.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].rfind("DrawRect (50,0,40,40) ffffffff", 0), 0u) << drawn[0];
}

}  // namespace
}  // namespace nurax::ob::gui
