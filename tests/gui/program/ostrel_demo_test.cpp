// A demo recorded by the built program replays, in a fresh run whose
// configuration asks for another update period and loop mode, the very game
// that was recorded: the demo carries its timing settings and imposes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/stage.h"
#include "framework/app/demo_file.h"
#include "gui/game_app.h"
#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// The automatic play saves the level every 1000 updates: at 32 ms an update
// that is half a minute of play, slower on a loaded machine.
constexpr auto autosave_limit = std::chrono::minutes(10);

// The configuration's timing settings; the start-up loading runs in one
// update, since how many it takes otherwise depends on the machine.
std::string TimingSettings(const std::string& dt, bool fixed) {
  return "<app dt=\"" + dt + "\" dt_fixed=\"" + (fixed ? "1" : "0") + "\"/><loading_screen loading_tick=\"1000000\"/>";
}

// The marker list: white lines right of the text at its top and bottom.
// Its last visible line is the bottom one, drawn dark blue when selected.
constexpr Spot last_marker_line{330, 350};
bool white_at(const WindowPicture& picture, int x, int y) { return picture.at(x, y) == 0xFFFFFFu; }
bool marker_list(const WindowPicture& picture) {
  return covered(picture) && white_at(picture, 510, 197) &&
         (white_at(picture, 510, last_marker_line.y) || (picture.at(510, last_marker_line.y) & 0xFFFF00u) == 0);
}
bool marker_list_ends_selected(const WindowPicture& picture) {
  return marker_list(picture) && !white_at(picture, 510, last_marker_line.y);
}
// The "Jump To Time" question: its white text field runs across the dialog
// above the buttons, where the list would go on down.
bool jump_dialog(const WindowPicture& picture) {
  if (!covered(picture) || white_at(picture, 400, 330)) return false;
  for (int y = 185; y < 240; ++y) {
    if (white_at(picture, 300, y) && white_at(picture, 400, y) && white_at(picture, 500, y)) return true;
  }
  return false;
}
// The list alone, where no dialog of the game greys the screen under it.
bool marker_list_box(const WindowPicture& picture) {
  return white_at(picture, 510, 197) && white_at(picture, 400, 300);
}
// The paused replay's own picture again, the question gone.
bool paused_name_dialog(const WindowPicture& picture) {
  return name_dialog(picture) && !marker_list(picture) && !jump_dialog(picture);
}
// The Cancel buttons of the two questions.
constexpr Spot marker_list_cancel{469, 405};
constexpr Spot jump_dialog_cancel{469, 230};

class OstrelDemoTest : public ProgramWindowTest {
 protected:
  // Waits for the run's first saved level (its stage and score); the
  // window's picture then is kept as "<test>_<what>.ppm".
  std::optional<std::pair<ob::core::Stage, std::int32_t>> FirstSavedLevel(const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + autosave_limit;
    while (std::chrono::steady_clock::now() < deadline && run->running()) {
      const auto summary = SavedGameSummary(run->folder(), "Tester");
      if (summary && summary->first == ob::core::Stage(1, 1) && AutosaveFile()) {
        keep(driver->picture(), what);
        return summary;
      }
      std::this_thread::sleep_for(poll_gap);
    }
    ADD_FAILURE() << "no saved level in the " << what << " run:\n" << run->output();
    return std::nullopt;
  }

  // The saved game's file (not the temporary one a save writes first),
  // which the profile's summary follows.
  std::optional<fs::path> AutosaveFile() const {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(run->folder() / "user/data_home", error), end; !error && entry != end;
         entry.increment(error)) {
      const fs::path& path = entry->path();
      if (path.parent_path().filename() == "autosave" && !path.filename().string().starts_with(".") &&
          entry->is_regular_file()) {
        return path;
      }
    }
    return std::nullopt;
  }
};

TEST_F(OstrelDemoTest, AReplayUnderOtherTimingSettingsPlaysTheRecordedGame) {
  const std::string demo = (temp.path() / "stage.dmo").string();
  setup.config_elements = TimingSettings("0.032", true);
  setup.arguments = {"-record", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "recording"));
  ASSERT_TRUE(PlayTheFirstSubLevelAsANewPlayer());
  const auto recorded = FirstSavedLevel("recorded");
  ASSERT_TRUE(recorded.has_value());
  EXPECT_GT(recorded->second, 0) << "the automatic play scored nothing";
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  // The settings part holds the values in force, the period at full
  // precision (two decimals would replay it at 30 ms).
  Lark::DemoFileContents contents;
  std::string error;
  ASSERT_TRUE(Lark::ReadDemoFileContents(demo, ob::GameApp::version, contents, error)) << error;
  EXPECT_EQ(contents.mSettings.entries(),
            (std::map<std::string, std::string>{
                {"app/@dt", "0.0320000015"}, {"app/@dt_fixed", "true"}, {"app/@mouse_hover_time", "-1"}}));

  // A fresh run (no player yet) configured for 20 ms and the variable-step
  // loop plays the demo: without any input of the test's, it reaches the
  // same saved level.
  setup.config_elements = TimingSettings("0.02", false);
  setup.arguments = {"-play", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "replay"));
  const auto replayed = FirstSavedLevel("replayed");
  ASSERT_TRUE(replayed.has_value());
  EXPECT_EQ(replayed, recorded);
  EndBySignal();
}

// The "Marker List" of a played demo: opened by 'L' over the paused replay,
// scrolled to its last line by the keyboard, which a double click chooses;
// the replay then runs ahead to that marker's update. The questions of the
// paused replay are answered by the keys and the mouse, and paused it still
// ends on SIGTERM; run ahead to its end while paused, it goes on live, where
// a close request is answered as in play.
TEST_F(OstrelDemoTest, TheMarkerListJumpsToTheDoubleClickedMarker) {
  const std::string demo = (temp.path() / "menus.dmo").string();
  setup.config_elements = TimingSettings("0.032", true);
  setup.arguments = {"-record", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "recording"));
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog"));
  // Long on the new-player dialog: the replay has that long, in the
  // recording's updates, to take the pause key below while the dialog
  // shows (3 s were once too short for a machine loaded three times
  // over), and paused there it is well before every marker.
  std::this_thread::sleep_for(std::chrono::seconds(10));
  driver->type("Tester");
  driver->key("Return");
  ASSERT_TRUE(wait_for(main_menu, "main menu"));
  ASSERT_TRUE(click_until(play_button, main_menu, campaign_map, "campaign map"));
  std::this_thread::sleep_for(std::chrono::seconds(10));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  // Markers a few seconds before the end, the last of them on the campaign
  // map, which leaves the resumed replay time to go on before its end.
  Lark::DemoFileContents contents;
  std::string error;
  ASSERT_TRUE(Lark::ReadDemoFileContents(demo, ob::GameApp::version, contents, error)) << error;
  constexpr std::uint32_t markers = 40;
  constexpr std::uint32_t before_end = 200;
  ASSERT_GT(contents.mEndUpdate, before_end + markers);
  for (std::uint32_t i = 0; i < markers; ++i) {
    contents.mMarkers.push_back({"Marker " + std::to_string(i + 1), contents.mEndUpdate - before_end - markers + i});
  }
  ASSERT_TRUE(Lark::WriteDemoFileContents(demo, contents));

  // The replay paused early, with the list over it.
  setup.arguments = {"-play", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "replay"));
  ASSERT_TRUE(wait_for(name_dialog, "replayed new-player dialog"));
  driver->type("P");
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list_box, "marker list"));
  ASSERT_TRUE(marker_list(driver->picture()))
      << "the replay took the pause key only after its recorded wait on the new-player dialog";
  EXPECT_FALSE(marker_list_ends_selected(driver->picture()));
  keep(driver->picture(), "list");

  // Each question goes by Escape and by Cancel, changing nothing, and the
  // paused picture shows again.
  // The question is shown; `key` opens it again.
  const auto closes_by_escape_then_cancel = [this](const std::string& key,
                                                   const std::function<bool(const WindowPicture&)>& question,
                                                   Spot cancel, const std::string& what) {
    driver->key("Escape");
    if (!wait_for(paused_name_dialog, what + " closed by Escape")) return false;
    driver->type(key);
    if (!wait_for(question, what + " again")) return false;
    click(cancel);
    return wait_for(paused_name_dialog, what + " closed by Cancel");
  };
  ASSERT_TRUE(closes_by_escape_then_cancel("L", marker_list, marker_list_cancel, "marker list"));
  driver->type("J");
  ASSERT_TRUE(wait_for(jump_dialog, "jump dialog"));
  keep(driver->picture(), "jump");
  ASSERT_TRUE(closes_by_escape_then_cancel("J", jump_dialog, jump_dialog_cancel, "jump dialog"));
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list, "marker list for the jump"));

  // End selects the last marker and scrolls it into view at the bottom,
  // where the double click finds it.
  driver->key("End");
  ASSERT_TRUE(wait_for(marker_list_ends_selected, "last marker selected"));
  keep(driver->picture(), "last");
  driver->double_click(last_marker_line.x, last_marker_line.y);
  driver->park_pointer();

  // Still paused, the replay runs ahead to the marker, on the campaign map;
  // it draws that only about once a second meanwhile, so once it is surely
  // there one single step ('N', which draws) shows where it stands.
  ASSERT_TRUE(wait_for([](const WindowPicture& picture) { return !marker_list(picture); }, "list closed"));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  driver->type("N");
  ASSERT_TRUE(wait_for(campaign_map, "campaign map of the chosen marker", std::chrono::seconds(20)));
  driver->type("P");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(campaign_map(driver->picture()));
  keep(driver->picture(), "jumped");

  // Paused again, a question opened and cancelled: SIGTERM still ends it.
  driver->type("P");
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list_box, "marker list over the paused map"));
  click(marker_list_cancel);
  ASSERT_TRUE(wait_for([](const WindowPicture& picture) { return campaign_map(picture) && !marker_list_box(picture); },
                       "paused map again"));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  // Paused, then run ahead to its end ('0'): a close request ends it. While
  // the replay still runs ahead it ends at once; at the end the game goes on
  // live, where the close asks first, as in play.
  ASSERT_TRUE(StartIn(temp.path() / "replay_to_end"));
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog of the replay to the end"));
  driver->type("P");
  driver->type("0");
  ASSERT_TRUE(wait_for(campaign_map, "campaign map at the end"));
  driver->request_close();
  const auto deadline = std::chrono::steady_clock::now() + screen_limit;
  while (run->running() && std::chrono::steady_clock::now() < deadline) {
    const WindowPicture picture = driver->picture();
    if (!picture.empty() && small_dialog(picture)) click(confirm_close_ok);
    std::this_thread::sleep_for(poll_gap);
  }
  const std::optional<int> status = run->wait_exit(std::chrono::seconds(1));
  ASSERT_TRUE(status.has_value()) << "the program did not end; the last picture is "
                                  << keep(driver->picture(), "not_ended") << "\n"
                                  << run->output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << run->output();
}

}  // namespace
}  // namespace nurax::test
