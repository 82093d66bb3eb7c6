// A main skin with the playfield's pictures and values that the object
// renderers and the star effects ask for (balls, bonuses, launcher, creature,
// door, lift, stars, portal), over the heads-up display's skin: 16-cel balls and bonuses, 8-cel
// animations, a 10-cel door and red 8 x 8 single pictures.
#pragma once

#include <string>
#include <vector>

#include "config/config.h"
#include "gui/view/hud_skin_fixture.h"
#include "gui/view/star_effect_images.h"

namespace nurax::ob::gui::test {

// The node and resource strings are needed by the base constructor, before this class's own part
// exists, so the helpers that build them are static. The sheets are written afterwards, and the
// Playfield group is loaded last because its images point at them.
class PlayfieldSkinTest : public HudSkinTest {
 protected:
  // The arguments as HudSkinTest takes them.
  explicit PlayfieldSkinTest(const std::string& extra_game_nodes = "", const std::string& extra_resources = "",
                             const std::string& extra_sounds = "", const std::string& extra_menu_nodes = "")
      : HudSkinTest(playfield_nodes() + extra_game_nodes, extra_resources + playfield_resources(), extra_sounds,
                    extra_menu_nodes) {
    // Each sheet is one row of 4 x 4 cels: 64 / 16, 32 / 8 and 40 / 10 are all 4. They are green
    // and the single picture is red, so a test can tell a single picture by its red channel.
    WritePng("data/sheet16.png", 64, 4, 0xFF00FF00);
    WritePng("data/sheet8.png", 32, 4, 0xFF00FF00);
    WritePng("data/sheet10.png", 40, 4, 0xFF00FF00);
    WritePng("data/single.png", 8, 8, 0xFFFF0000);
    EXPECT_TRUE(mFonts.LoadResources("Playfield"));
    // The view's settings at their defaults.
    static_cast<void>(lark::Config::application().load_values());
  }

 private:
  // The renderer tests expect these offsets and the count of 2 lightnings. Each lightning node has
  // its picture, platform_lightning0 and platform_lightning1, in the list below.
  static std::string playfield_nodes() {
    return "<ball_shadow offset='-12,-4'/><platform_shadow offset='-66,-16'/>"
           "<platform_lightnings num_lightnings='2' dtime_min='0.5' dtime_max='1.5'>"
           "<lightning0 time='0.4' offset='35,13'/><lightning1 time='0.4' offset='100,13'/></platform_lightnings>";
  }

  // Gives many ids the same file, so one small sheet can stand for a whole family of pictures.
  static std::string images(const std::vector<std::string>& ids, const std::string& file, int cols) {
    std::string out;
    for (const auto& id : ids) {
      out += "<Image id='" + id + "' path='" + file + "' cols='" + std::to_string(cols) + "'/>";
    }
    return out;
  }

  // A group of its own after the caller's, loaded once the files exist.
  static std::string playfield_resources() {
    const std::vector<std::string> colours = {"red", "green", "blue", "yellow", "black", "grey", "purple", "white"};
    std::vector<std::string> bonuses = {"wild_ball", "slowing",   "go_back",    "stop",
                                        "bomb",      "lightning", "pull_in",    "intensifier",
                                        "progress",  "coin",      "aiming_hit", "sequence_acceleration"};
    std::vector<std::string> sheets16;
    // Colour bombs share a single shadow, unlike the bonuses, which each get their own.
    std::vector<std::string> singles = {"ball_shadow", "platform", "platform_shadow", "lift", "colorbomb_shadow"};
    for (const auto& colour : colours) {
      sheets16.push_back("ball-" + colour);
      sheets16.push_back("colorbomb-" + colour);
      singles.push_back("platform_ball_" + colour);
    }
    // These balls come in a plain and an intensive form, but with one launcher picture for both:
    // ball-bomb, ball-bomb_intensive and platform_ball_bomb.
    for (const char* special : {"bomb", "lightning", "aiming_hit"}) {
      sheets16.push_back(std::string("ball-") + special);
      sheets16.push_back(std::string("ball-") + special + "_intensive");
      singles.push_back(std::string("platform_ball_") + special);
    }
    // Added apart from the colours because the wild ball has no 16-cel sheet; ball-wild is an
    // 8-cel animation.
    singles.push_back("platform_ball_wild");
    // Jewels and letters join the list before the loop below, so that they get a shadow too:
    // letter_1 brings letter_1_shadow.
    for (int n = 0; n < 3; ++n) bonuses.push_back("jewel" + std::to_string(n));
    for (int n = 0; n < 6; ++n) bonuses.push_back("letter_" + std::to_string(n));
    for (const auto& bonus : bonuses) {
      sheets16.push_back(bonus);
      singles.push_back(bonus + "_shadow");
    }
    // Works on a copy, so the shared list doesn't grow with each fixture that is built.
    std::vector<std::string> effects = star_effect_images;
    effects.push_back("consuming_wild");
    for (const auto& colour : colours) effects.push_back("consuming_" + colour);
    // The string first closes the group that is open where it is inserted and leaves its own group
    // open. The text around it has to supply the last closing tag, and the caller's resources stay
    // in the earlier group.
    return "</Resources><Resources id='Playfield'>" + images(sheets16, "data/sheet16.png", 16) +
           images(effects, "data/sheet8.png", 8) +
           images({"ball_glowing_active", "ball_glowing_passive", "ball-wild", "wild_ball_stars", "star_tail",
                   "star_shining", "jewel0_glowing", "jewel1_glowing", "jewel2_glowing", "ostrel_head", "ostrel_tail",
                   "anim_portal", "platform_lightning0", "platform_lightning1"},
                  "data/sheet8.png", 8) +
           images({"door"}, "data/sheet10.png", 10) + images(singles, "data/single.png", 1);
  }
};

}  // namespace nurax::ob::gui::test
