/*
 * Drives the campaign map with simulated mouse and keys, over a session of four levels with two
 * sub-levels each. The fixture builds the skin, texts and images that the map, help and game
 * screens read, then hands the session to the controller. A test sets the player's mode and stage
 * first, opens the map, and reads it back through accessors or as a compact layout string.
 * Starting a sub-level queues a game screen that must not be applied here, so those tests press
 * without a step and inspect the stack the queued commands would leave.
 */
#include "gui/screens/campaign_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/campaign_player.h"
#include "core/campaign_run.h"
#include "core/records.h"
#include "core/session.h"
#include "core/stage.h"
#include "gui/controls/level_buttons.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/menu_screens_fixture.h"
#include "gui/screens/stats_screen.h"
#include "gui/view/session_fixture.h"
#include "lark/gui/animation_spot.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/text_tooltip.h"

namespace nurax::ob::gui {
namespace {

// The skin, the manifest, the registered nodes and the session's levels are all built from these
// two counts, while the expected layouts and ids in the tests are written out for 4 and 2.
constexpr int level_count = 4;
constexpr int sub_levels = 2;

// The last match is the one wanted: with "</menu>" it is the closing tag of the root, so the new
// nodes land inside it. The text must be present, since replace throws std::out_of_range when
// rfind finds nothing.
std::string replace_last(std::string text, const std::string& what, const std::string& with) {
  text.replace(text.rfind(what), what.size(), with);
  return text;
}

// Gives the quoted form of a position attribute, so at(100, 0) yields '100,0' with its quotes and
// can follow "position=" directly.
std::string at(int x, int y) { return "'" + std::to_string(x) + "," + std::to_string(y) + "'"; }

// What a new game screen reads when it is made: its heads-up display.
const std::string game_screen_skin =
    "<game dimensions='800,600'><interface position='0,0' dimensions='800,60'>"
    "<stage position='400,10'><font id='menu/font'/></stage><life-image position='10,10'/>"
    "<lives position='40,10'><font id='menu/font'/></lives><score position='200,10'><font id='menu/font'/></score>"
    "<coin-image position='600,10'/><coins position='630,10'><font id='menu/font'/></coins>"
    "<level-progress position='300,40'/>"
    "<word position='100,50'><font id='menu/font'/><active-color color='255,255,0'/>"
    "<inactive-color color='90,90,90'/></word><menu/></interface>"
    "<sounds><sequence_roll path='sounds/roll.ogg'/></sounds>"
    "<text_colors><debug color='200,200,200'/></text_colors></game>";

// Level i sits at (100 i, 0), 80 x 60; its sub-level j at (100 i + 40 j, 100),
// 30 x 30. The help page has no effects.
std::string campaign_skin() {
  std::string levels;
  std::string subs;
  for (int i = 0; i < level_count; ++i) {
    // The image repeats the position of its button. Level 2, for example, has both at (200, 0).
    levels += "<stage" + std::to_string(i) + " position=" + at(100 * i, 0) +
              " dimensions='80,60'><image position=" + at(100 * i, 0) + " shine_dynamic_play_time='1'/></stage" +
              std::to_string(i) + ">";
    for (int j = 0; j < sub_levels; ++j) {
      const std::string name = "stage" + std::to_string(i) + "-" + std::to_string(j);
      // Sub-level (1, 1) lands at 100 + 40 = 140, so its 30 pixels end at 170, before level 2's
      // first one at 200. No two buttons overlap, and a click reaches exactly one.
      const std::string where = at(100 * i + 40 * j, 100);
      subs += "<" + name + " position=" + where + " dimensions='30,30'><image position=" + where +
              " shine_dynamic_play_time='1'/><animation position=" + where + " play_time='1'/></" + name + ">";
    }
  }
  return "<campaign dimensions='800,600'>"
         "<start position='10,550' dimensions='60,30'/><back position='100,550' dimensions='60,30'/>"
         "<stats position='200,550' dimensions='60,30'/>"
         "<level-button>" +
         levels + "</level-button><sublevel-button>" + subs +
         "<tooltip><text color='1,1,1'/></tooltip></sublevel-button></campaign>"
         "<help dimensions='400,300' static_effects_size='0' movable_effects_size='0'>"
         "<ok position='10,250' dimensions='60,30'/><show-again position='100,250' dimensions='20,20'/></help>" +
         game_screen_skin;
}

// The image ids repeat the node paths of campaign_skin(), so a renamed or added button has to
// change in both functions.
std::string campaign_manifest() {
  std::string images;
  // Two small pictures serve every id; the tests look at state and text, not at pixels.
  const auto image = [&images](const std::string& id, const char* file) {
    images += "<Image id='" + id + "' path='data/" + file + ".png'/>";
  };
  for (int i = 0; i < level_count; ++i) {
    const std::string level = "menu/campaign/level-button/stage" + std::to_string(i);
    image(level + "/light_on", "light");
    image(level + "/shine_static", "shine");
    image(level + "/shine_dynamic", "shine");
    for (int j = 0; j < sub_levels; ++j) {
      const std::string sub = "menu/campaign/sublevel-button/stage" + std::to_string(i) + "-" + std::to_string(j);
      for (const char* part : {"/image", "/image_record", "/shine_static", "/shine_dynamic", "/animation"}) {
        image(sub + part, "shine");
      }
    }
  }
  // A group of its own: the "Init" resources are defined already.
  return "<Resources id='Campaign'>" + images +
         "<Font id='menu/campaign/sublevel-button/tooltip/font' path='!sys:Fake' size='10'/>"
         "<Font id='DebugFont' path='!sys:Fake' size='12'/>"
         "<Image id='menu/game/interface/life-image' path='data/light.png'/>"
         "<Image id='menu/game/interface/coin-image' path='data/light.png'/>"
         "<Image id='menu/game/interface/level-progress' path='data/light.png'/></Resources>\n";
}

// Four levels of two sub-levels ("S<i>-<j>") and the current player "ann".
class CampaignScreenTest : public test::MenuScreensTest {
 protected:
  // The session fixture is a member, so it is complete before this body runs and can be given to
  // the controller at the end. The pictures are written before the skin that refers to them is
  // made.
  CampaignScreenTest() {
    WritePng("data/light.png", 20, 20, 0xFFFF0000);
    WritePng("data/shine.png", 20, 20, 0xFF00FF00);
    MakeSkin(replace_last(test::menu_screens_skin, "</menu>", campaign_skin() + "</menu>"),
             replace_last(test::menu_screens_texts, "</menu>",
                          "<campaign><your>Yours:</your><best>Best:</best></campaign>"
                          "<game><interface><stage>Stage %stage%</stage></interface></game>"
                          "<bonus_word>BONUS</bonus_word></menu>"),
             campaign_manifest());
    // The new skin reads the manifest again, but loads only "Init" (which
    // the first skin loaded): the new group is loaded here.
    lark::skin()->load_resources("Campaign");
    std::vector<std::string> nodes = {"menu/campaign",       "menu/campaign/start", "menu/campaign/back",
                                      "menu/campaign/stats", "menu/help",           "menu/help/ok",
                                      "menu/help/show-again"};
    for (int i = 0; i < level_count; ++i) {
      nodes.push_back("menu/campaign/level-button/stage" + std::to_string(i));
      for (int j = 0; j < sub_levels; ++j) {
        nodes.push_back("menu/campaign/sublevel-button/stage" + std::to_string(i) + "-" + std::to_string(j));
      }
    }
    // Reading a node's place and size registers them as properties, from which the controls are
    // laid out. Without this pass the buttons would have no geometry to click on.
    for (const std::string& node : nodes) {
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
    controller().set_session(data.session.get());
    // With the help turned off, the start button leads straight to the game screen; the help test
    // turns it on again.
    player().set_show_help(false);
  }
  // The session fixture is a member of this class and dies before the base fixture does, so
  // everything that points to the session has to be released in this body rather than left to the
  // base.
  ~CampaignScreenTest() override {
    // The screens go while the session they may reach still lives.
    system->reset();
    controller().release_game_screen();
    controller().set_session(nullptr);
    // The configuration belongs to the application and outlives the test, so an open map would
    // otherwise leak into the next one.
    SetOpenAllLevels(false);
  }

  static void SetOpenAllLevels(bool open) {
    lark::Config::application().set<bool>("debug/@open_all_levels", open);
    static_cast<void>(lark::Config::application().load_values());
  }

  core::CampaignPlayer& player() { return data.player(); }

  // The two flags go to the screen as they are. With launch_on_focus the map would queue the game
  // as soon as it gets focus, and the step here would then apply it, so the launch test does not
  // use this helper.
  std::shared_ptr<CampaignScreen> Open(bool launch_on_focus = false, bool continuing = false) {
    auto screen = controller().campaign_screen(launch_on_focus, continuing);
    system->show(screen);
    Step();
    return screen;
  }

  // A click whose queued screen commands are not applied: the game screen
  // would start a sub-level that this fixture's levels cannot build.
  void Press(const lark::Control& control) {
    const math::Point2<int> at = control.absolute_position();
    // Five pixels in from the corner is inside even the smallest button used, 30 x 30. Position is
    // read before the press, while the button is still in place.
    widgets.MouseMove(at.x + 5, at.y + 5);
    widgets.MouseDown(at.x + 5, at.y + 5, 1);
    widgets.MouseUp(at.x + 5, at.y + 5, 1);
  }

  // The screen the queued commands leave on top.
  std::shared_ptr<screens::Screen> TopAfterCommands() const {
    // The real stack still has the map on top after a press, so asking for its top would not
    // reveal the queued game screen. An empty result becomes null instead of reading past the end.
    const auto stack = system->stack_after_commands();
    return stack.empty() ? nullptr : stack.back();
  }

  static std::shared_ptr<lark::Tooltip> TooltipOf(SubLevelButton& button) {
    // The stored tooltip; the button hands it out only while hovered.
    return button.lark::Control::tooltip();
  }

  // Per level: "-" unavailable, "l" unlocked, "L" locked, "*" lit; then per
  // sub-level: "o" open or "c" closed, "*" selected, "t" tooltip, "r" record.
  static std::string Layout(CampaignScreen& screen) {
    std::string text;
    for (std::uint32_t i = 0; i < screen.level_count(); ++i) {
      const LevelButton& level = screen.level_button(i);
      if (i > 0) text += " | ";
      // Availability is tested first, so an unavailable level shows "-" whether or not it is also
      // locked.
      text += !level.available() ? "-" : level.locked() ? "L" : "l";
      if (level.lit()) text += "*";
      for (std::uint32_t j = 0; j < screen.sub_level_count(i); ++j) {
        SubLevelButton& sub = screen.sub_level_button(i, j);
        // Marks follow in a fixed order, so an open, selected sub-level with a tooltip reads "
        // o*t". The expected strings depend on this order.
        text += sub.open() ? " o" : " c";
        if (sub.selected()) text += "*";
        if (TooltipOf(sub)) text += "t";
        if (sub.shows_record()) text += "r";
      }
    }
    return text;
  }

  // The parentheses matter: this is four elements of value 2, one per level, whereas inner braces
  // would make the two elements 4 and 2.
  test::SessionFixture data{std::vector<int>(level_count, sub_levels)};
};

TEST_F(CampaignScreenTest, TheMapIsLaidOutFromThePlayersState) {
  struct Case {
    const char* name;
    std::int32_t mode;
    core::Stage stage;
    bool continuing;
    bool open_all;
    const char* layout;
    core::Stage selected;
  };
  // In the "highest level 2" case the stored stage is (2, 1), but a fresh start selects (2, 0):
  // levels 0 and 1 are passed and carry tooltips, level 2 is lit with its first sub-level open,
  // and level 3 stays out of reach.
  const Case cases[] = {
      {"new player", 0, {0, 0}, false, false, "l* o* c | - c c | - c c | - c c", {0, 0}},
      // A fresh start goes to the first sub-level of the highest level.
      {"highest level 2", 0, {2, 1}, false, false, "l ot ot | l ot ot | l* o* c | - c c", {2, 0}},
      {"continuing", 0, {1, 1}, true, false, "L ot ot | L* ot o* | - c c | - c c", {1, 1}},
      {"single game", 1, {2, 1}, false, false, "L ot ot | L ot ot | L* ot o*t | L ot ot", {2, 1}},
      {"single game ignores continuing", 1, {0, 1}, true, false, "L* ot o*t | L ot ot | L ot ot | L ot ot", {0, 1}},
      {"all levels open", 0, {0, 0}, false, true, "l ot ot | l ot ot | l ot ot | l* o* c", {3, 0}},
      // Continuing keeps the stored stage even with every level open.
      {"all levels open, continuing", 0, {0, 1}, true, true, "L* ot o* | - c c | - c c | - c c", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The player is shared by all the cases, so the stage is written once in campaign mode and
    // once more in the mode under test. Otherwise a case could see a stage left by the one before
    // it.
    player().set_mode(0);
    player().set_stage(c.stage);
    player().set_mode(c.mode);
    player().set_stage(c.stage);
    SetOpenAllLevels(c.open_all);
    const auto screen = Open(false, c.continuing);
    EXPECT_EQ(Layout(*screen), c.layout);
    EXPECT_EQ(screen->selected(), c.selected);
    // Empties the stack, so that the next case opens its own map on nothing.
    system->reset();
  }
}

TEST_F(CampaignScreenTest, OpeningAllLevelsGivesEverySubLevelStatistics) {
  SetOpenAllLevels(true);
  // The screen itself is not needed: opening it is what changes the player and the session. Levels
  // count from zero, so the highest of four is 3.
  Open();
  EXPECT_EQ(player().highest_level(), 3u);
  EXPECT_EQ(player().stage(), core::Stage(3, 0));
  // Samples the first level, a middle one and the last, which is also the selected one.
  for (const char* id : {"S0-0", "S1-1", "S3-1"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(player().sub_level_records(id).has_data());
    EXPECT_TRUE(data.session->sub_level_records(id).has_data());
  }
}

TEST_F(CampaignScreenTest, AFreshCampaignMovesTheStartOnlyBackToLevelsReached) {
  player().set_stage(core::Stage(2, 0));
  const auto screen = Open();
  // A level not reached yet.
  Click(screen->level_button(3));
  EXPECT_EQ(screen->selected(), core::Stage(2, 0));
  Click(screen->level_button(1));
  // Moving the start back closes both sub-levels of level 2 but leaves the level itself available,
  // so it can be chosen again further down.
  EXPECT_EQ(Layout(*screen), "l ot ot | l* o* c | l c c | - c c");
  EXPECT_EQ(screen->selected(), core::Stage(1, 0));
  // A later level, or another sub-level of the selected one: nothing.
  Click(screen->sub_level_button(2, 0));
  Click(screen->sub_level_button(1, 1));
  EXPECT_EQ(screen->selected(), core::Stage(1, 0));
  // An earlier level's sub-level moves the start to that level's first one.
  Click(screen->sub_level_button(0, 1));
  EXPECT_EQ(screen->selected(), core::Stage(0, 0));
  Click(screen->level_button(2));
  EXPECT_EQ(screen->selected(), core::Stage(2, 0));
  EXPECT_FALSE(screen->continuing());
  // The selected stage starts.
  Press(screen->sub_level_button(2, 0));
  EXPECT_TRUE(screen->continuing());
  EXPECT_TRUE(std::dynamic_pointer_cast<GameScreen>(TopAfterCommands()));
}

TEST_F(CampaignScreenTest, ContinuingFixesTheStart) {
  player().set_stage(core::Stage(2, 1));
  const auto screen = Open(false, true);
  // Both clicks go to a level already passed, which a fresh campaign would accept as a new start.
  Click(screen->level_button(0));
  Click(screen->sub_level_button(0, 1));
  EXPECT_EQ(screen->selected(), core::Stage(2, 1));
}

TEST_F(CampaignScreenTest, InSingleGameModeAnySubLevelIsChosenAndASecondClickStartsIt) {
  player().set_mode(1);
  const auto screen = Open();
  // The first click selects and queues no screen, so a full click with its step is possible. The
  // second one starts the game and has to be a Press.
  Click(screen->sub_level_button(3, 1));
  EXPECT_EQ(screen->selected(), core::Stage(3, 1));
  EXPECT_EQ(TopAfterCommands(), screen);
  Press(screen->sub_level_button(3, 1));
  EXPECT_TRUE(std::dynamic_pointer_cast<GameScreen>(TopAfterCommands()));
  EXPECT_EQ(player().stage(), core::Stage(3, 1));
}

TEST_F(CampaignScreenTest, TheRecordImageNeedsTheExactNameOfTheCurrentPlayer) {
  // Makes a best record that counts: the time gives it data, and the name says whose it is. A name
  // alone is not enough, as the third record shows.
  const auto hold = [this](const char* id, const char* name) {
    core::Records& best = data.session->sub_level_records(id);
    best.update_time(1.0f);
    best.set_player_name(name);
  };
  hold("S0-0", "ann");
  hold("S0-1", "Ann");
  // A name without data behind it holds nothing.
  data.session->sub_level_records("S1-0").set_player_name("ann");
  // Single game mode opens every sub-level, which rules out a closed button as the reason for a
  // missing record image.
  player().set_mode(1);
  const auto screen = Open();
  EXPECT_TRUE(screen->sub_level_button(0, 0).shows_record());
  EXPECT_FALSE(screen->sub_level_button(0, 1).shows_record());
  EXPECT_FALSE(screen->sub_level_button(1, 0).shows_record());
}

TEST_F(CampaignScreenTest, TooltipsGiveThePlayersAndTheBestScore) {
  // The player's own score and the session's best are separate records under the same id, and the
  // tooltip joins one line from each.
  player().sub_level_records("S0-0").score().value = 120;
  core::Records& best = data.session->sub_level_records("S0-0");
  best.update_time(1.0f);
  best.score().value = 300;
  best.score().player_name = "bob";
  // Standing at (1, 0) makes level 0 a passed level, whose sub-levels have tooltips, while the
  // selected start itself has none.
  player().set_stage(core::Stage(1, 0));
  const auto screen = Open();
  const auto text = [](const std::shared_ptr<lark::Tooltip>& tooltip) {
    // The cast gives null both for a missing tooltip and for one of another kind, so "(none)"
    // covers the two.
    const auto* shown = dynamic_cast<const lark::TextTooltip*>(tooltip.get());
    return shown == nullptr ? std::wstring(L"(none)") : shown->text();
  };
  EXPECT_EQ(text(TooltipOf(screen->sub_level_button(0, 0))), L"Yours: 120\nBest: 300 (bob)");
  // No statistics yet: zeros and empty parentheses.
  EXPECT_EQ(text(TooltipOf(screen->sub_level_button(0, 1))), L"Yours: 0\nBest: 0 ()");
  EXPECT_EQ(text(TooltipOf(screen->sub_level_button(1, 0))), L"(none)");
  // The button shows it while the cursor is over it.
  SubLevelButton& hovered = screen->sub_level_button(0, 0);
  // This goes through the button's own tooltip(), unlike TooltipOf, and so needs the cursor on it
  // and a step to take effect.
  widgets.MouseMove(hovered.absolute_position().x + 5, hovered.absolute_position().y + 5);
  Step();
  EXPECT_TRUE(hovered.tooltip());
}

TEST_F(CampaignScreenTest, StartingWritesTheStageAndBeginsARunOnlyWhenNotContinuing) {
  struct Case {
    const char* name;
    core::Stage stage;
    bool continuing;
    bool run_begun;
    bool flags;
  };
  // The flags hold only for a run begun at the very first stage. One begun at (1, 0) has its
  // counter reset but starts without them, and a continued run keeps what it had.
  const Case cases[] = {
      {"from the first stage", {0, 0}, false, true, true},
      {"from a later level", {1, 0}, false, true, false},
      {"continuing", {1, 1}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().set_stage(c.stage);
    // Leaves marks on the run that a new beginning must wipe: the carry flag set, both flags
    // cleared and one ostrel counted. After a fresh start the count is 0 and the carry flag false;
    // after continuing they are still 1 and true.
    player().set_carry_stats(true);
    core::CampaignRun& run = player().run();
    run.begin();
    run.clear_no_life_lost();
    run.clear_no_continue();
    run.inc_ostrels_destroyed();
    // The path is in the game's own form, with a backslash.
    std::string save = data.session->saved_game_path();
    std::replace(save.begin(), save.end(), '\\', '/');
    // The stream would not create missing folders, and the check that the file is gone would then
    // pass without testing anything.
    std::filesystem::create_directories(std::filesystem::path(save).parent_path());
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the screen tries to remove it.
    std::ofstream(save) << "saved";
    const auto screen = Open(false, c.continuing);
    Press(screen->start_button());
    // The saved game goes in all three cases, the continued one included.
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_EQ(player().stage(), c.stage);
    // Once started, the map counts as continuing even if it was opened fresh, so the start can no
    // longer be moved.
    EXPECT_TRUE(screen->continuing());
    EXPECT_EQ(player().carry_stats(), !c.run_begun);
    EXPECT_EQ(player().run().ostrels_destroyed(), c.run_begun ? 0u : 1u);
    EXPECT_EQ(player().run().no_life_lost(), c.flags);
    EXPECT_EQ(player().run().without_continues(), c.flags);
    EXPECT_TRUE(std::dynamic_pointer_cast<GameScreen>(TopAfterCommands()));
    system->reset();
  }
}

TEST_F(CampaignScreenTest, APlayerWhoWantsTheHelpSeesItBeforeTheGame) {
  // Undoes the setting made by the fixture's constructor.
  player().set_show_help(true);
  const auto screen = Open();
  Click(screen->start_button());
  const auto help = std::dynamic_pointer_cast<HelpScreen>(system->top());
  ASSERT_TRUE(help);
  EXPECT_EQ(system->stack().size(), 2u);
  // The help reports back: it closes and the game covers the map.
  help->on_accept();
  const auto after = system->stack_after_commands();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], screen);
  EXPECT_TRUE(std::dynamic_pointer_cast<GameScreen>(after[1]));
}

TEST_F(CampaignScreenTest, LaunchOnFocusShowsTheGameAtOnce) {
  player().set_stage(core::Stage(1, 1));
  // The flags are launch_on_focus and continuing, in this order.
  const auto screen = controller().campaign_screen(true, true);
  // Focused only on the unlock, outside a step, so that the game screen
  // stays queued.
  system->lock();
  system->show(screen);
  Step();
  EXPECT_TRUE(screen->launch_on_focus());
  system->unlock();
  EXPECT_FALSE(screen->launch_on_focus());
  EXPECT_TRUE(std::dynamic_pointer_cast<GameScreen>(TopAfterCommands()));
  // Not laid out.
  EXPECT_FALSE(screen->level_button(1).lit());
}

TEST_F(CampaignScreenTest, StatsOpensOverTheMapAndItsOkComesBack) {
  const auto screen = Open();
  // The game is not involved here, so an ordinary click with its step can apply the commands and
  // bring the statistics up.
  Click(screen->stats_button());
  const auto stats = std::dynamic_pointer_cast<StatsScreen>(system->top());
  ASSERT_TRUE(stats);
  // The campaign-wide form.
  EXPECT_EQ(stats->stage_line().text(), L"Statistics");
  Click(stats->ok_button());
  EXPECT_EQ(system->top(), screen);
}

TEST_F(CampaignScreenTest, EscapeAndBackCloseTheMap) {
  Open();
  // Escape has emptied the stack, so the second half needs a map of its own for the back button.
  Key(test::menu_key_escape);
  EXPECT_TRUE(system->empty());
  const auto screen = Open();
  Click(screen->back_button());
  EXPECT_TRUE(system->empty());
}

TEST_F(CampaignScreenTest, ButtonsSoundOnlyWhereThePlayerMayChoose) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool continuing;
    bool level_sounds;
    bool sub_level_sounds;
  };
  const Case cases[] = {
      {"fresh campaign", 0, false, true, false},
      {"continuing", 0, true, false, false},
      {"single game", 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().set_mode(c.mode);
    const auto screen = Open(false, c.continuing);
    std::vector<std::string> sounds;
    const auto record = [&sounds](const std::string& sound) { sounds.push_back(sound); };
    // Level 1 is not lit; sub-level (0, 0) is open.
    LevelButton& level = screen->level_button(1);
    SubLevelButton& sub = screen->sub_level_button(0, 0);
    // A new player has reached level 0 alone, so level 1 is made available by hand; otherwise its
    // silence would say nothing about the mode.
    level.set_available(true);
    // The recorder refers to a vector that ends with this iteration, so the cursor is moved away
    // and the stack emptied before then.
    level.set_sound_function(record);
    sub.set_sound_function(record);
    ClickAt(level.absolute_position().x + 5, level.absolute_position().y + 5);
    // Hovering and clicking may both sound here, so the test asks whether there was any sound and
    // not which.
    EXPECT_EQ(!sounds.empty(), c.level_sounds);
    // (700, 500) is clear of every button: the levels end at x = 380 and the bottom row starts at
    // y = 550.
    widgets.MouseMove(700, 500);
    Step();
    // Drops what the level produced, so that the exact comparison below sees the sub-level's hover
    // alone.
    sounds.clear();
    widgets.MouseMove(sub.absolute_position().x + 5, sub.absolute_position().y + 5);
    Step();
    EXPECT_EQ(sounds, c.sub_level_sounds ? std::vector<std::string>{"activated"} : std::vector<std::string>{});
    // Hovering an open sub-level starts its animation in every mode.
    EXPECT_TRUE(sub.animation().is_playing());
    widgets.MouseMove(700, 500);
    Step();
    system->reset();
  }
}

}  // namespace
}  // namespace nurax::ob::gui
