// The game's data beside the built program: every image, font, sound and text
// that the screens and the in-game view ask for by name is there and loads
// through the game's own skin over the resource manifest.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/properties.h"
#include "config/property.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/sub_level_descriptor.h"
#include "core/sub_level_graphics.h"
#include "foundation/text.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/resource/resource_test_support.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/confirm_remove_player_screen.h"
#include "gui/screens/confirm_remove_results_screen.h"
#include "gui/screens/continue_saved_game_screen.h"
#include "gui/screens/credits_screen.h"
#include "gui/screens/game_break_screen.h"
#include "gui/screens/game_pause_screen.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/screens/mission_failed_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/view/game_desktop.h"
#include "gui/view/star_effect_images.h"
#include "lark/app/screen_system.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/control.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/path_manager.h"
#include "lark/plain_name.h"
#include "lark/property_managers.h"
#include "logic/game/medals.h"
#include "pak/pak_test_support.h"

namespace nurax::ob::gui {
namespace {

namespace fs = std::filesystem;

// The names the game builds its image ids from.
const std::vector<std::string> colours = [] {
  // Colour numbers run from 1 to 8 inclusive, so the list gets eight names. Every id built from a
  // colour in the tests below comes from this list.
  std::vector<std::string> names;
  for (std::int32_t colour = 1; colour <= 8; ++colour) names.emplace_back(color_name(colour));
  return names;
}();
const std::vector<std::string> medals = [] {
  // Medal kinds count from 0 up to but not including medal_kind_count, so a new kind is picked up
  // by each medal check below without an edit here.
  std::vector<std::string> names;
  for (std::int32_t kind = 0; kind < logic::medal_kind_count; ++kind) names.emplace_back(logic::medal_name(kind));
  return names;
}();
// Dialogs with a title and a text: their skin keys.
const std::vector<std::string> dialogs = {"menu/confirm-close-game",
                                          "menu/confirm-remove-player",
                                          "menu/confirm-remove-results",
                                          "menu/continue-saved-game",
                                          "menu/game-break",
                                          "menu/game-pause",
                                          "menu/lose-life",
                                          "menu/mission-failed",
                                          "menu/select-gamemode"};
// The screens' own resource groups, named by their skin keys.
const std::vector<std::string> screen_groups = {
    "menu/loading",       "menu/main", "menu/campaign",      "menu/best-results",     "menu/credits",
    "menu/trophy-room",   "menu/help", "menu/options",       "menu/mission-complete", "menu/new-player",
    "menu/select-player", "menu/game", "menu/dialogs/small", "menu/dialogs/normal"};

// Reads the whole file in binary mode, so no line ending is changed. A file that can't be opened
// gives an empty string rather than an error, so callers that look at the first bytes fail there
// with the file's name.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every element of the document with its skin path ("menu/main/play").
void visit(const pugi::xml_node& node, const std::string& path,
           const std::function<void(const pugi::xml_node&, const std::string&)>& f) {
  // Depth first, with the parent handed to f before its children. Text and comment nodes are
  // skipped. Siblings with the same name get the same path, so a path doesn't always single out
  // one node.
  for (const pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    // The document itself is passed with an empty path, which keeps a leading slash off the root:
    // "menu", then "menu/main", then "menu/main/play".
    const std::string child_path = path.empty() ? child.name() : path + "/" + child.name();
    f(child, child_path);
    visit(child, child_path, f);
  }
}

// The built program's data folder made current, with the game's property
// files and both skins over the manifest, every group loaded as the game
// loads them.
class SampleData : public testing::Test {
 protected:
  // GoogleTest runs this once, before the first fixture object is built. That order matters: the
  // member initialisers of mCurrent and mProperties already read sFolder and sData.
  static void SetUpTestSuite() {
    sFolder = lark::PathManager::process_path();
    sData = fs::path(sFolder) / "data";
  }

  // A failed ASSERT here returns early and GoogleTest skips the test body, but TearDown still
  // runs. mSkin is set only once the skin exists, which is how TearDown tells the two cases apart.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(sData / "resources.xml")) << "build the target game_data first: " << sData;
    // This second parse of the skin file is only for walking its nodes and reading their
    // attributes as written. Lookups of pictures, fonts and values go through mSkin.
    ASSERT_TRUE(mSkinXml.load_file((sData / "Skin.xml").c_str()));
    // These names are process-wide settings, not fixture members, so they are given before the
    // skins are created and set back in TearDown. The relative paths resolve because mCurrent has
    // already made the program's folder current.
    lark::set_skin_file("data/Skin.xml");
    lark::set_data_folder("data/");
    lark::set_localization("en");
    lark::set_localized_skin_file("data/en.xml");
    lark::set_resources_file("data/resources.xml");
    lark::create_skin(&mApp.Manifest(), "Init");
    lark::set_common_skin_file("data/common_skin.xml");
    lark::create_common_skin(&mApp.Manifest());
    ASSERT_NE(lark::skin(), nullptr);
    mSkin = lark::skin();
    // The Init group was named in create_skin. Common and the screens' groups are loaded here, and
    // TearDown has to delete the same set, so a group added on one side belongs on the other too.
    mSkin->load_resources("Common");
    for (const std::string& group : screen_groups) mSkin->load_resources(group);
  }

  // Runs while mApp and the other members are still alive, since GoogleTest destroys the fixture
  // object only afterwards. The order is groups, then skins, then the global file names.
  void TearDown() override {
    // The groups give their pictures back before the loaders shut down.
    if (mSkin != nullptr) {
      for (const std::string& group : screen_groups) mSkin->delete_resources(group);
      mSkin->delete_resources("Common");
      mSkin->delete_resources("Init");
    }
    lark::destroy_common_skin();
    lark::destroy_skin();
    lark::set_skin_file("");
    lark::set_common_skin_file("");
    lark::set_localized_skin_file("");
    lark::set_localization("");
    lark::set_resources_file("properties/resources.xml");
  }

  // The manifest image of the id, loaded, with at least that many cels.
  void expect_image(const std::string& id, int cels = 1) {
    // ASSERT leaves only this helper, not the test that called it. The caller goes on to its next
    // id, so one run can report several missing pictures.
    const boost::shared_ptr<Lark::Image> image = mSkin->find_image(id);
    ASSERT_NE(image, nullptr) << id;
    EXPECT_GT(image->GetWidth(), 0) << id;
    // The cels are the grid's columns times its rows, and the number asked for is a minimum. With
    // cels = 16 a 4 by 4 grid passes, while 5 by 3 gives 15 and fails.
    EXPECT_GE(image->mNumCols * image->mNumRows, cels) << id;
  }

  // A known id is not enough: the font also has to measure a sample with letters, digits, a space
  // and punctuation as wider than zero.
  void expect_font(const std::string& id) {
    const boost::shared_ptr<Lark::Font> font = mSkin->find_font(id);
    ASSERT_NE(font, nullptr) << id;
    EXPECT_GT(font->StringWidth(L"Stage 1-2: 12345"), 0) << id;
  }

  // Callers pass the path of a node, such as "menu/bonus_word", or one whose last step starts with
  // @, such as "menu/main/@publisher_text".
  void expect_text(const std::string& path) { EXPECT_TRUE(mSkin->text_exists(path)) << path; }

  // Static because they are filled before any fixture object exists and are shared by all the
  // tests of the suite.
  static inline std::string sFolder;
  static inline fs::path sData;
  // Declared ahead of the other instance members on purpose: members are built in order and
  // destroyed in reverse, so the folder is current for the whole life of mApp and the rest. Don't
  // move it down.
  const Lark::test::ScopedCurrentFolder mCurrent{sFolder};
  // The game's two property files, as its start-up loads them.
  lark::test::PropertyManagers mProperties{read_file(sData / "properties.xml"), read_file(sData / "properties_en.xml")};
  Lark::test::ResourceApp mApp;
  pugi::xml_document mSkinXml;
  // Borrowed from lark::skin(); the fixture never deletes it directly. Null means that SetUp
  // stopped before the skin was there.
  lark::Skin* mSkin = nullptr;
};

TEST_F(SampleData, TheInGameViewFindsEveryPictureAndFont) {
  // A copy with "wild" added, because the wild ball shares the ball, platform and consuming
  // pictures but has no colour bomb. The plain colours list is used where it must stay out.
  std::vector<std::string> balls = colours;
  balls.push_back("wild");
  for (const std::string& colour : balls) {
    // The minimum differs by kind: "ball-wild" needs 2 cels, and each coloured ball needs 16.
    expect_image("ball-" + colour, colour == "wild" ? 2 : 16);
    expect_image("platform_ball_" + colour);
    expect_image("consuming_" + colour, 2);
  }
  for (const std::string& colour : colours) expect_image("colorbomb-" + colour, 2);
  // Each special ball needs three pictures, for example "ball-bomb", "ball-bomb_intensive" and
  // "platform_ball_bomb". The first two must have 16 cels, the last just one.
  for (const char* special : {"bomb", "lightning", "aiming_hit"}) {
    expect_image(std::string("ball-") + special, 16);
    expect_image(std::string("ball-") + special + "_intensive", 16);
    expect_image(std::string("platform_ball_") + special);
  }
  for (const char* id :
       {"ball_shadow", "ball_glowing_active", "ball_glowing_passive", "wild_ball_stars", "platform", "platform_shadow",
        "ostrel_head", "ostrel_tail", "door", "lift", "star_tail", "star_shining"}) {
    expect_image(id);
  }
  for (const std::string& id : test::star_effect_images) expect_image(id);

  // Falling bonuses and their shadows; one letter picture per letter of the
  // bonus word; the launcher's lightnings as many as the skin counts.
  std::vector<std::string> bonuses = {"wild_ball", "slowing",   "go_back",    "stop",
                                      "bomb",      "lightning", "pull_in",    "intensifier",
                                      "progress",  "coin",      "aiming_hit", "sequence_acceleration",
                                      "colorbomb"};
  // The jewels join the bonus list for their plain and shadow pictures. Only the glowing one is
  // checked here, since no other bonus has it.
  for (int jewel = 0; jewel < 3; ++jewel) {
    bonuses.push_back("jewel" + std::to_string(jewel));
    expect_image("jewel" + std::to_string(jewel) + "_glowing");
  }
  const std::string word = to_narrow(mSkin->text("menu/bonus_word"));
  // An empty word would make the letter loop check nothing and still pass, so the test stops here
  // instead.
  ASSERT_FALSE(word.empty());
  // Pictures are numbered by position in the word, not named after the letter. A word of five
  // letters asks for letter_0 to letter_4, even when a letter occurs twice.
  for (std::size_t letter = 0; letter < word.size(); ++letter) bonuses.push_back("letter_" + std::to_string(letter));
  for (const std::string& bonus : bonuses) {
    // The colour bomb's own pictures come one per colour and were checked above as "colorbomb-"
    // plus the colour. Only its shadow has the plain name.
    if (bonus != "colorbomb") expect_image(bonus, 2);
    expect_image(bonus + "_shadow");
  }
  const std::string lightnings = "menu/game/platform_lightnings";
  const int count = mSkin->int_value(lightnings, "num_lightnings");
  // Strictly greater, so equal bounds fail as well.
  EXPECT_GT(mSkin->float_value(lightnings, "dtime_max"), mSkin->float_value(lightnings, "dtime_min"));
  // The skin's own count drives the loop: raising num_lightnings also demands the next picture and
  // a node with a positive time. A count of 3 asks for platform_lightning0 to platform_lightning2.
  for (int i = 0; i < count; ++i) {
    expect_image("platform_lightning" + std::to_string(i), 2);
    EXPECT_GT(mSkin->float_value(lightnings + "/lightning" + std::to_string(i), "time"), 0.0f);
  }

  for (const char* id : {"DebugFont", "Points", "BonusName", "level_complete_effect_points", "menu/game/medals/font"}) {
    expect_font(id);
  }
  for (const char* id :
       {"menu/game/interface/life-image", "menu/game/interface/coin-image", "menu/game/interface/level-progress"}) {
    expect_image(id);
  }
  for (const char* node : {"menu/game/background_shift", "menu/game/ball_shadow", "menu/game/platform_shadow"}) {
    EXPECT_TRUE(mSkin->attribute_exist(node, "offset")) << node;
  }
  EXPECT_GT(mSkin->int_value("menu/game/medals/game-screen", "num_at_row"), 0);
  // Starts from the balls list, so "wild" needs a text colour too. Eight colours, "wild" and the
  // three names added below make twelve.
  std::vector<std::string> text_colours = balls;
  text_colours.insert(text_colours.end(), {"bonus_catch", "level_complete_effect_points", "debug"});
  for (const std::string& colour : text_colours) {
    EXPECT_TRUE(mSkin->attribute_exist("menu/game/text_colors/" + colour, "color")) << colour;
  }

  // The scenery the sub-levels name: animated sprites and portals are
  // manifest images, backgrounds and sprites files.
  const core::Levels levels("data/levels-xml", "data/levels-xml/GraphicsSettings");
  // Without a level the loops below would have nothing to check and would pass, so an empty set
  // counts as a failure.
  ASSERT_GT(levels.count(), 0u);
  for (unsigned l = 0; l < levels.count(); ++l) {
    for (unsigned s = 0; s < levels.get(l).sub_level_count(); ++s) {
      const core::SubLevelGraphics& graphics = levels.get(l).get(s).graphics();
      // Files are looked for on disk, relative to the current folder. Backgrounds have a folder of
      // their own, while the way and contour names are taken relative to data itself.
      EXPECT_TRUE(fs::exists("data/Gui/Backgrounds/" + graphics.background_image())) << graphics.background_image();
      EXPECT_TRUE(fs::exists("data/" + graphics.way_file())) << graphics.way_file();
      EXPECT_TRUE(fs::exists("data/" + graphics.contour_file())) << graphics.contour_file();
      for (unsigned i = 0; i < graphics.sprite_count(); ++i) {
        EXPECT_TRUE(fs::exists("data/Gui/Sprites/" + graphics.sprite(i).id())) << graphics.sprite(i).id();
      }
      for (unsigned i = 0; i < graphics.frame_sprite_count(); ++i) {
        EXPECT_TRUE(fs::exists("data/Gui/Sprites/" + graphics.frame_sprite(i).id())) << graphics.frame_sprite(i).id();
      }
      // From here the names are manifest ids, so they go through the skin and are really loaded.
      // At least 2 cels are required, so a still picture fails.
      for (unsigned i = 0; i < graphics.animated_sprite_count(); ++i) expect_image(graphics.animated_sprite(i).id, 2);
      for (unsigned i = 0; i < graphics.portal_count(); ++i) {
        // A portal descriptor is a pair, and each half names a picture of its own.
        expect_image(graphics.portal_descriptor(i).first.id, 2);
        expect_image(graphics.portal_descriptor(i).second.id, 2);
      }
    }
  }
}

// Draws on three sources: mSkin for pictures, fonts and texts, a walk over mSkinXml to find every
// font and button without listing them, and the property files for positions.
TEST_F(SampleData, TheScreensFindTheirPicturesFontsAndPlaces) {
  for (const char* cursor : {"pointer", "hand", "dragging", "aiming"}) expect_image(std::string("cursor/") + cursor);
  // The menus and the playfield turn grey under a dialog.
  for (const char* screen : {"menu/main", "menu/campaign", "menu/game"}) {
    // The last argument is the value used when the setting is missing, so a missing node fails
    // just as one switched off does.
    EXPECT_TRUE(
        lark::common_skin()->bool_value(std::string(screen) + "/InactiveScreenDrawer/BlackAndWhite", "enabled", false))
        << screen;
  }
  // Screens and dialogs take their size from their background.
  for (const std::string& group : screen_groups) {
    // menu/game is left out because the playfield has no single background: each sub-level names
    // its own file, which the in-game test checks.
    if (group != "menu/game") expect_image(group + "/background");
  }
  for (const char* id :
       {"menu/loading/progress", "menu/loading/progress-background", "menu/new-player/edit", "menu/options/music/thumb",
        "menu/options/sound/thumb", "menu/options/music/track", "menu/options/sound/track",
        "menu/campaign/sublevel-button/tooltip", "menu/mission-complete/tooltip", "menu/trophy-room/tooltip"}) {
    expect_image(id);
  }
  for (const char* button :
       {"play", "options", "results", "exit", "help", "logoff", "trophy_room", "publisher_button"}) {
    expect_image(std::string("menu/main/") + button + "/normal");
  }
  for (const char* box : {"menu/options/full-screen", "menu/options/acceleration", "menu/options/custom-cursors",
                          "menu/help/show-again"}) {
    // A check box needs a normal and an active picture for both the unchecked and the checked
    // state, so four each.
    for (const char* state : {"normal", "active", "checked-normal", "checked-active"}) {
      expect_image(std::string(box) + "/" + state);
    }
  }
  const std::string scroll = "menu/select-player/list-box/scrollbar";
  for (const char* state : {"normal", "active", "selected"}) {
    // The two parts join the state differently: "thumb_normal" has an underscore, while
    // "buttons/up/normal" has a slash.
    expect_image(scroll + "/thumb_" + state);
    expect_image(scroll + "/buttons/up/" + state);
    expect_image(scroll + "/buttons/down/" + state);
  }
  for (const char* id :
       {"menu/select-player/list-box/font", "menu/new-player/edit/font", "menu/campaign/sublevel-button/tooltip/font",
        "menu/mission-complete/tooltip/font", "menu/trophy-room/tooltip/font"}) {
    expect_font(id);
  }
  for (const std::string& medal : medals) {
    // Grades count from 0, and the digit follows the medal's name with nothing between, so the ids
    // end in 0, 1 and 2.
    for (int grade = 0; grade < 3; ++grade) expect_image("menu/game/medals/" + medal + std::to_string(grade));
  }
  for (const char* sub_node : {"static_effect", "movable_effect"}) {
    // The count sits in an attribute with the plural name while the pictures use the singular. If
    // static_effects_size is 2, the loop asks for static_effect0 and static_effect1.
    const int count = mSkin->int_value("menu/help", std::string(sub_node) + "s_size");
    for (int i = 0; i < count; ++i) expect_image("menu/help/" + std::string(sub_node) + std::to_string(i), 2);
  }

  // The campaign map: one level button per level, one marker per sub-level.
  const core::Levels levels("data/levels-xml", "data/levels-xml/GraphicsSettings");
  for (unsigned l = 0; l < levels.count(); ++l) {
    // Skin paths number levels and sub-levels from 0, so the second sub-level of the first level
    // is "stage0-1". Adding 1 here would look up the wrong nodes.
    const std::string level = "menu/campaign/level-button/stage" + std::to_string(l);
    for (const char* part : {"/light_on", "/shine_static"}) expect_image(level + part);
    expect_image(level + "/shine_dynamic", 2);
    EXPECT_GT(mSkin->float_value(level + "/image", "shine_dynamic_play_time"), 0.0f) << level;
    for (unsigned s = 0; s < levels.get(l).sub_level_count(); ++s) {
      const std::string marker = "menu/campaign/sublevel-button/stage" + std::to_string(l) + "-" + std::to_string(s);
      for (const char* part : {"/image", "/image_record", "/shine_static"}) expect_image(marker + part);
      expect_image(marker + "/shine_dynamic", 2);
      expect_image(marker + "/animation", 2);
      EXPECT_GT(mSkin->float_value(marker + "/animation", "play_time"), 0.0f) << marker;
    }
  }

  // Every font node names a font; every skinned button has a known type,
  // a caption and a place; every dialog has its layout, title and text.
  int fonts = 0;
  // Both counters exist only for the checks after the walk, which prove that the walk found
  // something.
  int buttons = 0;
  const lark::LarkPropertyManager& places = mProperties.lang();
  // The callback runs for each element of the skin, including nested ones. The EXPECT checks let
  // it carry on after a failure, with the path in the message to tell which node is wrong.
  visit(mSkinXml, "", [&](const pugi::xml_node& node, const std::string& path) {
    if (std::string(node.name()) == "font") {
      ++fonts;
      boost::shared_ptr<Lark::Font> font;
      // Keeps an exception from font_at inside this one check, so the walk goes on to the next
      // node. The pointer is declared outside the macro because the next line needs it, and it
      // stays null after a throw.
      EXPECT_NO_THROW(font = mSkin->font_at(path)) << path;
      EXPECT_NE(font, nullptr) << path;
    }
    // Having a text_path is what marks a node as a skinned button here. Returning leaves just this
    // node: visit still goes down into its children.
    if (!node.attribute("text_path")) return;
    ++buttons;
    // Size, state pictures and font belong to the button's type and are shared by all buttons of
    // that type. The caption and the position are the button's own.
    const std::string type = std::string("menu/buttons/") + node.attribute("type").value();
    EXPECT_TRUE(mSkin->attribute_exist(type, "dimensions")) << path;
    for (const char* state : {"normal", "active", "selected", "disabled"}) expect_image(type + "/" + state);
    expect_font(type + "/font");
    expect_text(std::string("menu/buttons/") + node.attribute("text_path").value());
    const properties::Properties* place = places.find_properties(path);
    // The null check comes first, so a button without any properties is reported instead of
    // dereferenced.
    EXPECT_TRUE(place != nullptr && place->property("position") != nullptr) << path;
  });
  // Lower bounds, not exact counts. They catch a renamed node or attribute, which would leave the
  // walk with nothing to check and every expectation inside it unused.
  EXPECT_GT(fonts, 20);
  EXPECT_GT(buttons, 30);
  for (const std::string& dialog : dialogs) {
    // The dialog's type picks a shared layout under menu/dialogs. Both fonts and the title's
    // position come from that layout, while the text's position and the two texts come from the
    // dialog's own node.
    const std::string layout = "menu/dialogs/" + mSkin->value(dialog, "type", "");
    for (const char* part : {"/title/font", "/text/font"}) expect_font(layout + part);
    EXPECT_TRUE(mSkin->attribute_exist(layout + "/title", "position")) << dialog;
    EXPECT_TRUE(mSkin->attribute_exist(dialog + "/text", "position")) << dialog;
    expect_text(dialog + "/@title");
    expect_text(dialog + "/@text");
  }
  // Controls that are not skinned buttons have a place too.
  std::vector<std::string> controls = {"menu/game/interface", "menu/options/full-screen", "menu/help/show-again",
                                       "menu/loading/progress", "menu/main/publisher_text"};
  // These are the buttons whose pictures were checked above. A button added to the main menu has
  // to be put in both lists.
  for (const char* button :
       {"play", "options", "results", "exit", "help", "logoff", "trophy_room", "publisher_button"}) {
    controls.push_back(std::string("menu/main/") + button);
  }
  for (const std::string& medal : medals) {
    for (int grade = 0; grade < 3; ++grade) {
      // The trophy room has its own naming: the place ends in "/level0", while the picture of the
      // same grade ends in the bare digit.
      controls.push_back("menu/trophy-room/medals/" + medal + "/level" + std::to_string(grade));
    }
  }
  for (unsigned l = 0; l < levels.count(); ++l) {
    controls.push_back("menu/campaign/level-button/stage" + std::to_string(l));
    for (unsigned s = 0; s < levels.get(l).sub_level_count(); ++s) {
      controls.push_back("menu/campaign/sublevel-button/stage" + std::to_string(l) + "-" + std::to_string(s));
    }
  }
  for (const std::string& control : controls) {
    const properties::Properties* place = places.find_properties(control);
    // ASSERT rather than EXPECT, because the next line dereferences place. The first control
    // without properties therefore ends the test.
    ASSERT_NE(place, nullptr) << control;
    EXPECT_NE(place->property("position"), nullptr) << control;
  }
}

// Shown for real, each screen takes the size of its picture and every control
// on it stands inside it.
TEST_F(SampleData, TheDialogsControlsStandInsideTheirPictures) {
  // The screen size is a global setting, given before any screen is made and put back to 0 by 0 at
  // the end.
  lark::set_screen_size(800, 600);
  Lark::WidgetManager widgets(&mApp);
  lark::ScreenSystem system(&widgets);
  // The vector owns the screens for the whole loop, so closing one on the system doesn't destroy
  // it while it is still being looked at.
  const std::vector<std::shared_ptr<lark::BasicScreen>> screens = {ConfirmCloseGameScreen::create(nullptr),
                                                                   ConfirmRemovePlayerScreen::create(nullptr, "Tavrik"),
                                                                   ConfirmRemoveResultsScreen::create(nullptr),
                                                                   ContinueSavedGameScreen::create(nullptr),
                                                                   GameBreakScreen::create(nullptr),
                                                                   GamePauseScreen::create(nullptr),
                                                                   LoseLifeScreen::create(nullptr),
                                                                   MissionFailedScreen::create(nullptr),
                                                                   SelectGameModeScreen::create(nullptr),
                                                                   NewPlayerScreen::create(nullptr, true),
                                                                   CreditsScreen::create(nullptr)};
  for (const std::shared_ptr<lark::BasicScreen>& screen : screens) {
    // The failure messages below name at most a control, so the trace adds which screen was being
    // checked.
    SCOPED_TRACE(screen->skin_path());
    system.show_modal(screen);
    // Sizes and positions are read only after both the screen system and the widget manager have
    // run once with the screen shown. Keep the measuring below these two calls.
    system.calculate();
    widgets.UpdateFrame();
    const lark::Control& root = screen->control();
    const boost::shared_ptr<Lark::Image> picture = mSkin->find_image(screen->skin_path() + "/background");
    ASSERT_NE(picture, nullptr);
    const math::Dimensions2<int> size = root.dimensions();
    EXPECT_EQ(size, math::Dimensions2<int>(picture->GetWidth(), picture->GetHeight()));
    int controls = 0;
    for (Lark::Widget* widget : root.widget()->mWidgets) {
      // Only direct children of the root are looked at, so their positions can be compared with
      // the root's size. Widgets that belong to no lark control and hidden controls are passed
      // over.
      const lark::Control* control = lark::control_of_widget(widget);
      if (control == nullptr || !control->visible()) continue;
      ++controls;
      const math::Point2<int> at = control->position();
      const math::Dimensions2<int> extent = control->dimensions();
      // Touching the edge is allowed. On a picture 400 wide, a control at x = 300 may be 100 wide,
      // since 300 + 100 <= 400, but not 101.
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + extent.width <= size.width && at.y + extent.height <= size.height)
          << control->skin_path() << " at " << at.x << ", " << at.y;
    }
    // Guards against a screen whose children were all passed over, which would otherwise count as
    // a success.
    EXPECT_GT(controls, 0);
    // Takes the screen off again before the next one, so each is measured without the previous one
    // beneath it.
    system.close_top();
    system.calculate();
  }
  system.reset();
  lark::set_screen_size(0, 0);
}

TEST_F(SampleData, EveryTextShownIsInTheTextFile) {
  std::vector<std::string> texts = {"menu/window_name",
                                    "menu/bonus_word",
                                    "menu/ostrel-back-home-word",
                                    "menu/main/@publisher_text",
                                    "menu/main/welcome",
                                    "menu/campaign/your",
                                    "menu/campaign/best",
                                    "menu/game/interface/stage",
                                    "menu/mission-complete/game-stage",
                                    "menu/mission-complete/game-stage-complete",
                                    "menu/continue-saved-game/stage",
                                    "menu/continue-saved-game/score"};
  // The keys are spelled exactly as here, and XML names are case-sensitive: "ColorBomb" and
  // "PullIn" are text keys, while the pictures use "colorbomb" and "pull_in".
  for (const char* bonus : {"wild_ball", "slowing", "go_back", "stop", "bomb", "lightning", "ColorBomb", "PullIn",
                            "Intensifier", "Progress", "aiming_hit", "SequenceAcceleration"}) {
    texts.push_back(std::string("menu/bonuses/") + bonus);
  }
  for (const char* points : {"chain", "combo", "indirect", "sniper_shot", "high-speed"}) {
    texts.push_back(std::string("menu/points/") + points);
  }
  for (const char* row : {"statistics", "type", "your", "best", "score", "chains_number", "combos_number",
                          "indirect_number", "sniper_number", "coins_number", "words_number", "chain_max", "combo_max",
                          "indirect_max", "lifes_expend", "time_expend"}) {
    texts.push_back(std::string("menu/stats-screen/") + row);
  }
  for (const std::string& medal : medals) {
    for (int grade = 0; grade < 3; ++grade) {
      const std::string node = "menu/trophy-room/medals/" + medal + std::to_string(grade);
      // Each grade has two texts, one for having the medal and one for not having it, which makes
      // six per medal.
      texts.push_back(node + "/@exist");
      texts.push_back(node + "/@not_exist");
    }
    // Medals are graded by three norms.
    const std::string norm = "menu/trophy-room/medals/" + medal + "/norm";
    // A norm is held either in "value" or, failing that, in "time". With neither, the text is
    // empty and the count below fails.
    const std::string text = mSkin->value(norm, "value", mSkin->value(norm, "time", ""));
    // Three norms are parted by two semicolons, as in "5;10;20".
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 2) << medal;
  }
  for (const std::string& text : texts) expect_text(text);

  // The default record holders and the default best results have names.
  const pugi::xml_document records = [] {
    pugi::xml_document document;
    document.load_file("data/records.xml");
    return document;
  }();
  // The records file holds only keys. The name shown for each is a text, found under the record's
  // name attribute.
  for (const pugi::xml_node record : records.document_element().children()) {
    expect_text(std::string("menu/best-results/default/") + record.attribute("name").value());
  }
  const std::string first_default = "menu/best-results/default/player1";
  EXPECT_GT(mSkin->int_value(first_default, "score"), 0);
  expect_text(first_default);
}

// "1 creatures": a count of one names its thing in the singular, in every
// grade's text; the two words after a lone "1" end in no plural "s".
TEST_F(SampleData, NoMedalTextCountsOneInThePlural) {
  // A rough test for plurals: "balls" counts as one, "class" and "bonus" don't because of their
  // endings, and "is" is too short.
  const auto plural = [](const std::string& word) {
    return word.size() > 2 && word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us");
  };
  pugi::xml_document texts;
  ASSERT_TRUE(texts.load_file((sData / "en.xml").c_str()));
  int ones = 0;
  // If the path isn't found, pugixml gives a null node without children. The loop then does
  // nothing and the count of ones at the end fails.
  for (const pugi::xml_node medal : texts.first_element_by_path("menu/trophy-room/medals").children()) {
    for (const pugi::xml_attribute attribute : medal.attributes()) {
      const std::string text = attribute.value();
      for (std::size_t at = text.find("1 "); at != std::string::npos; at = text.find("1 ", at + 1)) {
        // A digit in front means that the 1 ends a larger number, such as "11 " or "21 ", where a
        // plural is right. The cast is needed because isdigit is undefined for negative char
        // values, which bytes outside ASCII can have.
        if (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1])) != 0) continue;
        ++ones;
        std::size_t start = at + 2;
        // Takes up to two words, so an adjective may stand before the noun: in "1 red balls" the
        // word "red" passes and "balls" fails.
        for (int word = 0; word < 2 && start < text.size(); ++word) {
          std::size_t end = start;
          while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) != 0) ++end;
          EXPECT_FALSE(plural(text.substr(start, end - start))) << medal.name() << ": " << text;
          // Anything but a space after the word ends the phrase. In "1 ball, chains" only "ball"
          // is checked, as the comma stops the loop.
          if (end >= text.size() || text[end] != ' ') break;
          start = end + 1;
        }
      }
    }
  }
  // At least one text must count a single thing, or the rule above was never tried.
  EXPECT_GT(ones, 0);
}

TEST_F(SampleData, SoundsMusicLogoAndPublisherFilesExist) {
  // Sounds named by the skin: nodes with a file "path", button templates
  // with the state in place of "%state%".
  std::set<std::string> sounds;
  // Collects the files in two ways. A node with a .wav path is resolved by the skin from the
  // node's own path, while sound_path is kept as written, placeholder included. The set drops
  // files named more than once.
  visit(mSkinXml, "", [&](const pugi::xml_node& node, const std::string& path) {
    if (std::string(node.attribute("path").value()).ends_with(".wav")) {
      sounds.insert(mSkin->file_path(path));
    }
    if (node.attribute("sound_path")) sounds.insert(node.attribute("sound_path").value());
  });
  for (const char* name :
       {"ball_consuming", "catch_bonus", "sequence_roll_in_complete", "lightning", "lightning_intensive", "intensify",
        "ballfree_hit", "bomb", "bomb_intensive", "sequences_connection", "sequence_roll", "shoot", "complete_effect",
        "complete_effect_start", "aiming_hit", "aiming_hit_intensive", "medal_start_fly", "medal_arrive"}) {
    // Looks in the collected set, so the key has to resolve to a file that the walk also found.
    // The loop below then opens that file.
    EXPECT_TRUE(sounds.contains(mSkin->file_path(std::string("menu/game/sounds/") + name))) << name;
  }
  EXPECT_TRUE(sounds.contains(mSkin->file_path("menu/options/measuring-sound")));
  for (std::string sound : sounds) {
    if (const auto at = sound.find("%state%"); at != std::string::npos) {
      for (const char* state : {"activated", "deactivated", "selected", "deselected"}) {
        std::string file = sound;
        // 7 is the length of "%state%". A name like "x_%state%.wav" becomes "x_activated.wav" and
        // so on, and all four files have to exist.
        file.replace(at, 7, state);
        EXPECT_EQ(read_file(file).substr(0, 4), "RIFF") << file;
      }
    } else {
      // A WAV file begins with the bytes "RIFF". A missing file reads as an empty string, so this
      // one comparison covers both absence and wrong content.
      EXPECT_EQ(read_file(sound).substr(0, 4), "RIFF") << sound;
    }
  }

  std::ifstream playlist("data/Music/playlist.txt");
  int tracks = 0;
  for (std::string line; std::getline(playlist, line); ++tracks) {
    // Each line is used whole as a path from the current folder. file_size throws if the file is
    // missing, which GoogleTest reports as a failure and which ends the test there.
    EXPECT_GT(fs::file_size(line), 1000u) << line;
  }
  // Also fails when the playlist can't be opened, since getline then never succeeds and the count
  // stays 0.
  EXPECT_GT(tracks, 0);

  int logos = 0;
  for (const auto& entry : fs::directory_iterator("data/logo")) {
    ++logos;
    // Every entry directly in the folder has to load as an image, so nothing else may be kept
    // there.
    EXPECT_NE(ImageLib::GetImage(entry.path().string()), nullptr) << entry.path();
  }
  EXPECT_GT(logos, 0);

  pugi::xml_document publisher;
  ASSERT_TRUE(publisher.load_file("data/publisher.xml"));
  // Checks the form of the folder's name only, not that such a folder exists.
  EXPECT_TRUE(lark::is_plain_name(publisher.document_element().child("path").attribute("folder").value()));
}

}  // namespace
}  // namespace nurax::ob::gui
