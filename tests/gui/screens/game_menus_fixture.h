// The player screens' fixture with the main menu, its dialogs, the help
// screen and the trophy room added to the skin: every button placed, the
// medal pictures and the help's sprite in the manifest, and the shared
// results kept in the test's own folder.
#pragma once

#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/session.h"
#include "gui/screens/screens_fixture.h"
#include "logic/game/medals.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::gui::test {

// Set before the session is made, so its results file lands here.
class CommonDataFolder {
 protected:
  // Members are built in the order they are declared, so the folder has to come first: the
  // initializer of common_data below reads its path. With the two swapped, the path would be read
  // from an object not yet built.
  nurax::test::TempDir common_folder;
  // Sets the variable as part of construction, with no call needed from a test. On destruction the
  // order is reversed, so this object goes while the folder object still exists.
  nurax::test::ScopedEnv common_data{"NURAX_COMMON_DATA", common_folder.path().string()};
};

// Extends the screens fixture's skin by cutting off its closing tag, appending the nodes for the
// menus, dialogs, help and trophy room as further children of the same root, and closing the root
// again. A test can take the returned string and alter it before handing it to the GameMenusTest
// constructor.
inline std::string game_menus_skin() {
  std::string skin = screens_skin;
  // Cuts by length, not by search: the last 7 characters, the size of "</menu>", are dropped
  // whatever they are. So screens_skin has to end exactly with that tag; a newline after it would
  // leave a broken "<" in the middle of the document.
  skin.resize(skin.size() - std::string("</menu>").size());
  // The sizes and positions here are what the tests' clicks and checks work against, so a change
  // to a number can move a button away from where a test expects it. The last literal puts back
  // the closing tag removed above.
  return skin +
         "<main dimensions='800,600'>"
         "<play position='10,10' dimensions='60,30'/><options position='10,50' dimensions='60,30'/>"
         "<results position='10,90' dimensions='60,30'/><exit position='10,130' dimensions='60,30'/>"
         "<help position='10,170' dimensions='60,30'/><logoff position='10,210' dimensions='60,30'/>"
         "<trophy_room position='10,250' dimensions='60,30'/><publisher_button position='10,290' dimensions='60,30'/>"
         "<welcome color='1,2,3' position='0,114'><font id='dialog/font'/></welcome>"
         "<publisher_text position='10,500' color='9,9,9'/></main>"
         "<confirm-close-game type='yes-no'>"
         "<ok position='20,150' dimensions='60,30'/><cancel position='200,150' "
         "dimensions='60,30'/></confirm-close-game>"
         "<continue-saved-game type='yes-no'><score position='5,100'><font id='dialog/font'/></score>"
         "<game-stage position='5,120'><font id='dialog/font'/></game-stage>"
         "<load-saved-game position='10,150' dimensions='60,30'/><start-new-game position='100,150' "
         "dimensions='60,30'/>"
         "<cancel position='200,150' dimensions='60,30'/></continue-saved-game>"
         "<select-gamemode type='yes-no'><campaign position='10,150' dimensions='60,30'/>"
         "<single position='100,150' dimensions='60,30'/><back position='200,150' "
         "dimensions='60,30'/></select-gamemode>"
         "<help dimensions='400,300' static_effects_size='1' movable_effects_size='1'>"
         "<ok position='20,250' dimensions='60,30'/><show-again position='200,250' dimensions='20,20'/>"
         "<static_effect0 position='5,5' play_time='1' start_time='0.5'/>"
         "<movable_effect0 quantity='3' position='100,80' random_dispersion='0' play_time='1' speed_y='-20'/></help>"
         "<trophy-room dimensions='800,600'><ok position='370,550' dimensions='60,30'/>"
         "<tooltip><text color='1,1,1'/><font id='dialog/font'/></tooltip>"
         "<medals><num color='4,5,6' offset='2,14'/><chain><level2 position='100,100' dimensions='40,40'/></chain>"
         "</medals></trophy-room>"
         "</menu>";
}

// The texts that go with the skin above, under the same node names. Words between percent signs,
// such as %name%, are placeholders, not text to show as it stands. The attributes are delimited by
// single quotes, so an apostrophe inside one has to be written as &apos; or it would end the value
// early.
inline const char* const game_menus_texts =
    "<menu>"
    "<main publisher_text='Tavrisk'><welcome>Hello, %name%!</welcome></main>"
    "<confirm-close-game title='Quit' text='Leave?'/>"
    "<continue-saved-game title='Back' text='Go on?'><stage>Stage</stage><score>Score</score></continue-saved-game>"
    "<select-gamemode title='Mode' text='Which?'/>"
    "<trophy-room><medals>"
    "<chain2 exist='Chains of %count%' not_exist='No chain of %count% yet'/>"
    "<play_time0 exist='Played %time% min, now %curtime% min' not_exist='Play longer'/>"
    "<prize_place1 exist='Place 2: %name%' not_exist='Place 2 is %name%&apos;s'/>"
    "</medals></trophy-room>"
    "</menu>";

// Every medal picture (a 3-cel strip), the help's sprites and the count's font.
inline std::string game_menus_manifest() {
  // Works on a copy, so the shared screens_manifest stays as it was for the other fixtures.
  std::string manifest = screens_manifest;
  // Drops the closing tag and whatever follows it, so trailing whitespace does no harm here,
  // unlike in the skin above. The tag must be present: without it find returns npos and resize
  // throws std::length_error.
  manifest.resize(manifest.find("</Resources>"));
  manifest +=
      "<Font id='menu/game/medals/font' path='!sys:Fake' size='10'/>"
      "<Image id='menu/help/static_effect0' path='data/bar.png'/>"
      "<Image id='menu/help/movable_effect0' path='data/bar.png'/>";
  // One picture is declared for each pair of kind and grade, so a new medal kind or grade is
  // covered as soon as its count in core grows. The same bar.png serves them all, as the tests
  // need the ids to resolve and not the pictures to differ.
  for (int kind = 0; kind < core::medal_kind_count; ++kind) {
    for (int grade = 0; grade < core::medal_grade_count; ++grade) {
      // The id is the medal's name directly followed by the grade's digit, counted from 0. A kind
      // named "chain", for example, would give "menu/game/medals/chain0", then "chain1" and so on.
      // The std::string around the name makes the + a string concatenation.
      manifest += "<Image id='menu/game/medals/" + std::string(logic::medal_name(kind)) + std::to_string(grade) +
                  "' path='data/bar.png'/>";
    }
  }
  return manifest + "</Resources>\n";
}

// Every node the screens below place, read before any screen is made.
inline const std::vector<std::string> game_menus_placed = {"menu/main",
                                                           "menu/main/play",
                                                           "menu/main/options",
                                                           "menu/main/results",
                                                           "menu/main/exit",
                                                           "menu/main/help",
                                                           "menu/main/logoff",
                                                           "menu/main/trophy_room",
                                                           "menu/main/publisher_button",
                                                           "menu/main/publisher_text",
                                                           "menu/dialogs/yes-no",
                                                           "menu/confirm-close-game/ok",
                                                           "menu/confirm-close-game/cancel",
                                                           "menu/continue-saved-game/load-saved-game",
                                                           "menu/continue-saved-game/start-new-game",
                                                           "menu/continue-saved-game/cancel",
                                                           "menu/select-gamemode/campaign",
                                                           "menu/select-gamemode/single",
                                                           "menu/select-gamemode/back",
                                                           "menu/help",
                                                           "menu/help/ok",
                                                           "menu/help/show-again",
                                                           "menu/trophy-room",
                                                           "menu/trophy-room/ok",
                                                           "menu/trophy-room/medals/chain/level2"};

// The order of the bases matters. CommonDataFolder is built before ScreensTest, so the environment
// variable is already set when the ScreensTest constructor runs, and it is destroyed after
// ScreensTest. The folder is a base and not a member because members are built too late, after all
// the bases.
class GameMenusTest : private CommonDataFolder, public ScreensTest {
 protected:
  // skin: game_menus_skin() or a variant of it.
  explicit GameMenusTest(const std::string& skin = game_menus_skin())
      : ScreensTest(skin, game_menus_texts, game_menus_manifest(), game_menus_placed) {
    // The application's settings at their defaults (a usual start).
    static_cast<void>(lark::Config::application().load_values());
  }

  // A current player of the name, made when missing.
  core::CampaignPlayer& LogIn(const std::string& name) {
    // Adds the profile just once, so a test can log in as the same player repeatedly, or switch
    // between players and back, without making duplicates.
    if (!profiles.contains(name)) AddProfiles({name.c_str()});
    session().set_profile(profiles.find(name));
    // The reference points into the current profile's own property, so changes made through it are
    // seen by the session. The pointer is dereferenced unchecked: the profile must exist and carry
    // a CampaignPlayer.
    return *session().current_profile()->property<core::CampaignPlayer>();
  }
  // The screen on top of the stack, as the type asked for; null otherwise.
  template <class T>
  T* Top() {
    // The plain pointer does not keep the screen alive. Use it while the screen is still on the
    // stack, and ask again after a step or click that may have closed it.
    return dynamic_cast<T*>(system->top().get());
  }
};

}  // namespace nurax::ob::gui::test
