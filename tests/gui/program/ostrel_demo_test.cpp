// A demo recorded by the built program replays, in a fresh run whose
// configuration asks for another update period and loop mode, the very game
// that was recorded: the demo carries its timing settings and imposes them.
// Under the test's own timing and under the one the game ships with, the
// playback keys pause the replay, ask and go on, what answers a question
// stays with it, and the end of a demo hands the game to the live pointer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/stage.h"
#include "framework/app/demo_file.h"
#include "gui/game_app.h"
#include "gui/program/drawn_line.h"
#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// The automatic play saves the level every 1000 updates: at 32 ms an update
// that is half a minute of play, slower on a loaded machine.
constexpr auto autosave_limit = std::chrono::minutes(10);

// How long a screen of play is looked for where play should still go on.
constexpr auto in_play_limit = std::chrono::seconds(30);

// The start-up loading's budget of an update, in milliseconds.
std::string LoadingSettings(const std::string& loading_tick) {
  return "<loading_screen loading_tick=\"" + loading_tick + "\"/>";
}

// The configuration's timing settings, and the start-up loading's budget of
// an update: by default all of it in one.
std::string TimingSettings(const std::string& dt, bool fixed, const std::string& loading_tick = "1000000") {
  return "<app dt=\"" + dt + "\" dt_fixed=\"" + (fixed ? "1" : "0") + "\"/>" + LoadingSettings(loading_tick);
}

// The marker list: white lines right of the text at its top and bottom.
// Its last visible line is the bottom one, drawn dark blue when selected.
constexpr Spot last_marker_line{330, 350};
bool white_at(const WindowPicture& picture, int x, int y) { return picture.at(x, y) == 0xFFFFFFu; }
bool marker_list(const WindowPicture& picture) {
  return white_at(picture, 510, 197) &&
         (white_at(picture, 510, last_marker_line.y) || (picture.at(510, last_marker_line.y) & 0xFFFF00u) == 0);
}
bool marker_list_ends_selected(const WindowPicture& picture) {
  return marker_list(picture) && !white_at(picture, 510, last_marker_line.y);
}
// The "Jump To Time" question: its white text field runs across the dialog
// above the buttons, where the list would go on down.
bool jump_dialog(const WindowPicture& picture) {
  if (white_at(picture, 400, 330)) return false;
  for (int y = 185; y < 240; ++y) {
    if (white_at(picture, 300, y) && white_at(picture, 400, y) && white_at(picture, 500, y)) return true;
  }
  return false;
}
// The Cancel buttons of the two questions.
constexpr Spot marker_list_cancel{469, 405};
constexpr Spot jump_dialog_cancel{469, 230};

// Two pictures taken while nothing is drawn are the same.
bool same_picture(const WindowPicture& a, const WindowPicture& b) { return !a.empty() && a.pixels == b.pixels; }
// What a paused replay shows again once a question over it has gone: the
// same screen, drawn anew (its background drifts with each drawing).
bool same_screen(const WindowPicture& a, const WindowPicture& b) {
  for (const Shows& shows : {Shows(covered), Shows(name_dialog), Shows(main_menu), Shows(campaign_map)}) {
    if (shows(a) != shows(b)) return false;
  }
  return !marker_list(b) && !jump_dialog(b);
}

// What the program logs as a played demo pauses, goes on, runs ahead and
// ends; each line goes on with the update it happened at.
constexpr const char* paused_line = "the demo paused at update ";
constexpr const char* resumed_line = "the demo goes on at update ";
constexpr const char* ran_ahead_line = "the demo ran ahead to update ";
constexpr const char* ended_line = "the demo played to its end at update ";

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

  // Waits, while the program runs, for the nth (from 1) of the log's lines
  // that begin so; the update that line names.
  std::optional<int> LoggedUpdate(const std::string& line, int nth = 1) {
    const auto deadline = std::chrono::steady_clock::now() + screen_limit;
    for (;;) {
      const bool running = run->running();
      const std::string log = run->log();
      std::size_t at = 0;
      for (int found = 0; (at = log.find(line, at)) != std::string::npos;) {
        at += line.size();
        if (++found == nth) return std::atoi(log.c_str() + at);
      }
      if (!running || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(poll_gap);
    }
    ADD_FAILURE() << "no line \"" << line << "\" (the " << nth << ". one) in the log; the last picture is "
                  << keep(driver->picture(), "no_log_line") << "\n"
                  << run->log();
    return std::nullopt;
  }

  // Replays the demo with the pointer away from the window and pauses it
  // once it shows `shows`: the update it paused at, or none (a failure).
  std::optional<int> ReplayPausedOn(const std::string& demo, const Shows& shows, const std::string& what) {
    setup.arguments = {"-play", "-demofile=" + demo};
    if (!StartIn(temp.path() / "replay")) {
      ADD_FAILURE() << "the replay did not start";
      return std::nullopt;
    }
    driver->park_pointer();
    if (!wait_for(shows, what)) return std::nullopt;
    driver->type("P");
    return LoggedUpdate(paused_line);
  }

  // Records into `demo` from the start up to a stretch on the empty
  // new-player dialog: as long as the replay shows it, long enough for its
  // pause key to come there on a loaded machine, before anything else.
  bool RecordUpToAStretchOnTheEmptyNameDialog(const std::string& demo) {
    setup.arguments = {"-record", "-demofile=" + demo};
    if (!StartIn(temp.path() / "recording") || !wait_for(name_dialog, "new-player dialog")) return false;
    std::this_thread::sleep_for(std::chrono::seconds(10));
    return true;
  }

  // The picture of the paused replay, once it stands still: the last update
  // before the pause may still be drawn after it, and nothing after that.
  WindowPicture PausedPicture() {
    WindowPicture still;
    const bool stands = wait_for(
        [&still](const WindowPicture& picture) {
          const bool same = same_picture(picture, still);
          still = picture;
          return same;
        },
        "the paused picture");
    EXPECT_TRUE(stands);
    keep(still, "paused");
    return still;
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
  // loop, whose start-up loading takes one record an update (many updates
  // where the recording took one), plays the demo: without any input of the
  // test's, it reaches the same saved level.
  setup.config_elements = TimingSettings("0.02", false, "0");
  setup.arguments = {"-play", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "replay"));
  const auto replayed = FirstSavedLevel("replayed");
  ASSERT_TRUE(replayed.has_value());
  EXPECT_EQ(replayed, recorded);
  EndBySignal();
}

// Recorded as a fast machine loads (the start-up loading in a few updates),
// the name typed as soon as the empty new-player dialog shows; replayed as a
// slow machine loads (one of the loading's records an update): the
// loading's updates count for neither, so the replay makes the recorded
// player and ends on the main menu, as recorded.
TEST_F(OstrelDemoTest, AReplaySlowerToLoadThanItsRecordingMakesTheRecordedPlayer) {
  const std::string demo = (temp.path() / "newcomer.dmo").string();
  setup.config_elements = LoadingSettings("1000");
  setup.arguments = {"-record", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "recording"));
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog"));
  driver->type("Tester");
  driver->key("Return");
  ASSERT_TRUE(wait_for(main_menu, "main menu"));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  setup.config_elements = LoadingSettings("0");
  setup.arguments = {"-play", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "replay"));
  driver->park_pointer();
  ASSERT_TRUE(LoggedUpdate(ended_line).has_value());
  ASSERT_TRUE(wait_for(main_menu, "replayed main menu"));
  EXPECT_TRUE(HasPlayer(run->folder(), "Tester"));
  EndBySignal();
}

// Recorded under the fixed step: a new player into the first sub-level,
// played by itself for a while, then the "Break" menu over the paused game.
// Replayed played through, and run ahead to its last five seconds ('9') and
// to its end ('0'): each ends at the recorded end update, under the Break
// menu. (The pictures are kept to be looked at: the grey cover of the paused
// game is a picture of the playfield's animations, which follow how often
// the game was drawn, and a run ahead draws once a second.)
TEST_F(OstrelDemoTest, AReplayRunAheadEndsAtTheUpdateOfOnePlayedThrough) {
  const std::string demo = (temp.path() / "ahead.dmo").string();
  setup.config_elements = TimingSettings("0.032", true);
  setup.arguments = {"-record", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "recording"));
  ASSERT_TRUE(PlayTheFirstSubLevelAsANewPlayer());
  std::this_thread::sleep_for(std::chrono::seconds(20));
  driver->key("Escape");
  ASSERT_TRUE(wait_for(normal_dialog, "break menu"));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  // Three more runs of the same program: the recording's end has checked
  // for leaks.
  setup.leak_check = false;
  std::map<std::string, int> ends;
  for (const char* key : {"", "9", "0"}) {
    SCOPED_TRACE(testing::Message() << "run ahead by '" << key << "'");
    setup.arguments = {"-play", "-demofile=" + demo};
    ASSERT_TRUE(StartIn(temp.path() / (std::string("replay") + key)));
    driver->park_pointer();
    if (*key != '\0') {
      ASSERT_TRUE(wait_for(playfield, "replayed playfield"));
      driver->type(key);
    }
    const std::optional<int> ended = LoggedUpdate(ended_line);
    ASSERT_TRUE(ended.has_value());
    ASSERT_TRUE(wait_for(normal_dialog, "the break menu at the end"));
    keep(driver->picture(), std::string("ended") + key);
    ends[key] = *ended;
    ASSERT_NO_FATAL_FAILURE(EndBySignal());
  }
  EXPECT_EQ(ends["9"], ends[""]);
  EXPECT_EQ(ends["0"], ends[""]);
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
  ASSERT_TRUE(RecordUpToAStretchOnTheEmptyNameDialog(demo));
  driver->type("Tester");
  driver->key("Return");
  ASSERT_TRUE(wait_for(main_menu, "main menu"));
  ASSERT_TRUE(click_until(play_button, main_menu, campaign_map, "campaign map"));
  // The recording's last stretch, on the map, holds the markers below.
  std::this_thread::sleep_for(std::chrono::seconds(10));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  // Markers in the last updates, on the campaign map, one apart: wherever
  // the replay pauses, they lie ahead.
  Lark::DemoFileContents contents;
  std::string error;
  ASSERT_TRUE(Lark::ReadDemoFileContents(demo, ob::GameApp::version, contents, error)) << error;
  constexpr std::uint32_t markers = 40;
  constexpr std::uint32_t before_end = 6;
  ASSERT_GT(contents.mEndUpdate, before_end + markers);
  const std::uint32_t first_marker = contents.mEndUpdate - before_end - markers + 1;
  for (std::uint32_t i = 0; i < markers; ++i) {
    contents.mMarkers.push_back({"Marker " + std::to_string(i + 1), first_marker + i});
  }
  const std::uint32_t last_marker = contents.mMarkers.back().mUpdate;
  ASSERT_TRUE(Lark::WriteDemoFileContents(demo, contents));

  // The replay paused early, with the list over it.
  const std::optional<int> paused = ReplayPausedOn(demo, name_dialog, "replayed new-player dialog");
  ASSERT_TRUE(paused.has_value());
  ASSERT_LT(*paused, static_cast<int>(first_marker)) << "the replay took the pause key only after the markers";
  const WindowPicture still = PausedPicture();
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list, "marker list"));
  EXPECT_FALSE(marker_list_ends_selected(driver->picture()));
  keep(driver->picture(), "list");

  // Each question goes by Escape and by Cancel, changing nothing, and the
  // paused picture shows again.
  const auto paused_again = [&still](const WindowPicture& picture) { return same_screen(still, picture); };
  // The question is shown; `key` opens it again.
  const auto closes_by_escape_then_cancel = [&](const std::string& key, const Shows& question, Spot cancel,
                                                const std::string& what) {
    driver->key("Escape");
    if (!wait_for(paused_again, what + " closed by Escape")) return false;
    driver->type(key);
    if (!wait_for(question, what + " again")) return false;
    click(cancel);
    return wait_for(paused_again, what + " closed by Cancel");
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

  // Still paused, the replay runs ahead to the marker, on the campaign map,
  // which it shows where it stops.
  EXPECT_EQ(LoggedUpdate(ran_ahead_line), static_cast<int>(last_marker));
  ASSERT_TRUE(wait_for(campaign_map, "campaign map of the chosen marker"));
  keep(driver->picture(), "jumped");

  // Paused there, a question opened and cancelled: SIGTERM still ends it.
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list, "marker list over the paused map"));
  click(marker_list_cancel);
  ASSERT_TRUE(wait_for([](const WindowPicture& picture) { return campaign_map(picture) && !marker_list(picture); },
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
  ASSERT_TRUE(status.has_value()) << "the last picture is " << keep(driver->picture(), "not_ended") << "\n"
                                  << run->how_it_ended();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << run->how_it_ended();
}

// The timing a demo is recorded and replayed with: the test's own fixed
// step, or the variable step the game ships with.
struct Timing {
  const char* name;
  bool own;
};

class OstrelDemoTimingTest : public OstrelDemoTest, public testing::WithParamInterface<Timing> {
 protected:
  void SetUp() override {
    OstrelDemoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (GetParam().own) setup.config_elements = TimingSettings("0.032", true);
    // The trophy room's cells then hold earned medals.
    setup.debug_attributes += " show_all_medals=\"1\"";
    font = std::make_unique<GameFont>(setup.data / "fonts" / "sans12.txt");
    ASSERT_TRUE(font->loaded()) << font->error();
  }

  // The first line of a tooltip shown for the pointer at the spot.
  bool shows_tooltip(const WindowPicture& picture, const std::wstring& line, Spot near) {
    const auto light = [](std::uint32_t p) { return std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) >= 170; };
    return find_line(picture, line_mask(font->font(), line), {near.x - 400, near.x + 400, near.y - 200, near.y + 10},
                     light)
        .has_value();
  }

  // Rests the pointer on the spot until the tooltip shows; it moves a little
  // now and then, as a hand does, which asks for the next hover.
  bool rest_until_tooltip(Spot spot, const std::wstring& line, const std::string& what) {
    auto moved = std::chrono::steady_clock::time_point();
    int moves = 0;
    return wait_for(
        [&](const WindowPicture& picture) {
          if (std::chrono::steady_clock::now() - moved > std::chrono::seconds(2)) {
            driver->move(spot.x + moves++ % 2, spot.y);
            moved = std::chrono::steady_clock::now();
          }
          return shows_tooltip(picture, line, spot);
        },
        what);
  }

  // The trophy room, also with one of the recorded tooltips over its shelf:
  // a key may come there while the replayed pointer rests on a cell.
  bool replayed_trophy_room(const WindowPicture& picture);

  // Goes on from the `nth` logged pause, at update `paused`, and opens the
  // marker list over the running replay; Escape closes it.
  void GoOnAndEscapeTheMarkerList(std::optional<int> paused, int nth) {
    driver->type("P");
    driver->type("L");
    ASSERT_EQ(LoggedUpdate(resumed_line, nth), paused);
    ASSERT_TRUE(wait_for(marker_list, "marker list over the running replay"));
    driver->key("Escape");
    ASSERT_TRUE(wait_for([](const WindowPicture& picture) { return !marker_list(picture); }, "marker list closed"));
  }

  // Sends input while the program is held stopped, so that it reads all of
  // it in one message step once it goes on.
  void WhileHeldStopped(const std::function<void()>& send) {
    ASSERT_EQ(::kill(run->pid(), SIGSTOP), 0);
    const bool stopped = HeldStopped();
    if (stopped) send();
    ASSERT_EQ(::kill(run->pid(), SIGCONT), 0);
    ASSERT_TRUE(stopped) << "the program did not stop";
  }
  // Waits until the program's process stands stopped ("T" in its status).
  bool HeldStopped() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(run->pid()) + "/stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t name_end = line.rfind(')');
      if (name_end != std::string::npos && line.compare(name_end, 3, ") T") == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::unique_ptr<GameFont> font;
};

// Two cells of the trophy room and the first line of their tooltips.
constexpr Spot chain_cell{612, 112};
constexpr const wchar_t* chain_line = L"Chain reaction (Bronze)";
constexpr Spot champion_cell{132, 472};
constexpr const wchar_t* champion_line = L"Champion (Silver): not won yet.";

bool OstrelDemoTimingTest::replayed_trophy_room(const WindowPicture& picture) {
  if (trophy_room(picture)) return true;
  for (const auto& [cell, line] : {std::pair{champion_cell, champion_line}, {chain_cell, chain_line}}) {
    if (shows_tooltip(picture, line, cell) && trophy_room_under_tooltip(picture, cell)) return true;
  }
  return false;
}

// Recorded: a new player named, the trophy room, the pointer rested on two
// cells until their tooltips showed; the demo ends with the second one up.
// Replayed with the pointer away from the window: paused on the name dialog,
// the marker list closed by Escape and the jump question by Cancel leave the
// paused picture, and P goes on; paused again in the trophy room, it goes on
// and the list opened over the running replay is closed by Escape, which the
// room (which Escape leaves) never hears. The replay ends in the trophy room
// as the recording did, without the recorded tooltip.
TEST_P(OstrelDemoTimingTest, APausedReplayGoesOnAndWhatAnswersItsQuestionsStaysWithThem) {
  const std::string demo = (temp.path() / "trophies.dmo").string();
  // A pause that still comes after the name's first key fails saying so.
  ASSERT_TRUE(RecordUpToAStretchOnTheEmptyNameDialog(demo));
  driver->type("Tester");
  driver->key("Return");
  ASSERT_TRUE(wait_for(main_menu, "main menu"));
  ASSERT_TRUE(click_until(trophy_room_button, main_menu, trophy_room, "trophy room"));
  ASSERT_TRUE(rest_until_tooltip(champion_cell, champion_line, "champion tooltip"));
  ASSERT_TRUE(rest_until_tooltip(chain_cell, chain_line, "chain tooltip"));
  keep(driver->picture(), "recorded");
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  const std::optional<int> paused = ReplayPausedOn(demo, name_dialog, "replayed new-player dialog");
  ASSERT_TRUE(paused.has_value());
  const WindowPicture still = PausedPicture();
  ASSERT_TRUE(name_dialog(still)) << "paused past the new-player dialog, at update " << *paused << ": "
                                  << keep(still, "paused_late");
  const auto paused_again = [&still](const WindowPicture& picture) { return same_screen(still, picture); };
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list, "marker list"));
  driver->key("Escape");
  ASSERT_TRUE(wait_for(paused_again, "marker list closed by Escape"));
  driver->type("J");
  ASSERT_TRUE(wait_for(jump_dialog, "jump dialog"));
  click(jump_dialog_cancel);
  ASSERT_TRUE(wait_for(paused_again, "jump dialog closed by Cancel"));
  driver->park_pointer();
  driver->type("P");
  EXPECT_EQ(LoggedUpdate(resumed_line), paused);

  // Seen once on a loaded machine: the resumed replay stood on the empty
  // name dialog. Its log tells where it stood.
  const Shows in_room_now = [this](const WindowPicture& picture) { return replayed_trophy_room(picture); };
  ASSERT_TRUE(wait_for(in_room_now, "replayed trophy room")) << "the replay's log:\n" << run->log();
  driver->type("P");
  const std::optional<int> in_room = LoggedUpdate(paused_line, 2);
  ASSERT_TRUE(in_room.has_value());
  // The pause may come while the replayed pointer rests on a cell.
  ASSERT_TRUE(replayed_trophy_room(driver->picture()))
      << "paused past the trophy room, at update " << *in_room << ": " << keep(driver->picture(), "paused_late");
  ASSERT_NO_FATAL_FAILURE(GoOnAndEscapeTheMarkerList(in_room, 2));

  ASSERT_TRUE(LoggedUpdate(ended_line).has_value());
  WindowPicture last;
  const bool as_recorded = PollPicture([this] { return driver->picture(); }, *run,
                                       [this](const WindowPicture& picture) {
                                         return trophy_room(picture) && !shows_tooltip(picture, chain_line, chain_cell);
                                       },
                                       std::chrono::minutes(1), last);
  EXPECT_TRUE(as_recorded) << "not the trophy room as recorded, or with the recorded tooltip: " << keep(last, "ended");
  EndBySignal();
}

// Recorded: a new player into the first sub-level, played by itself for a
// stretch of real time. Replayed: paused in play, then going on with the
// marker list opened over the running replay; the Escape that closes the
// list does not reach the game, whose "Break" menu the recording never had:
// the replay ends in play, as recorded.
TEST_P(OstrelDemoTimingTest, EscapeOnTheMarkerListOfARunningReplayOpensNoBreakMenu) {
  const std::string demo = (temp.path() / "play.dmo").string();
  setup.arguments = {"-record", "-demofile=" + demo};
  ASSERT_TRUE(StartIn(temp.path() / "recording"));
  ASSERT_TRUE(PlayTheFirstSubLevelAsANewPlayer());
  // The game's time never runs ahead of the real time, and the sub-level
  // lasts minutes of it: the recording ends in play on any machine, where
  // one ended at the automatic play's first save lost the race against the
  // level's end on a slow one.
  std::this_thread::sleep_for(std::chrono::seconds(20));
  // Looked at again for a while: a moment of the screen may still mislead,
  // and a failure says whether the game still runs.
  ASSERT_TRUE(wait_for(playfield, "playfield at the recording's end", in_play_limit));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  const std::optional<int> paused = ReplayPausedOn(demo, playfield, "replayed playfield");
  ASSERT_TRUE(paused.has_value());
  ASSERT_TRUE(playfield(PausedPicture())) << "paused past the play, at update " << *paused;
  ASSERT_NO_FATAL_FAILURE(GoOnAndEscapeTheMarkerList(paused, 1));

  ASSERT_TRUE(LoggedUpdate(ended_line).has_value());
  WindowPicture last;
  EXPECT_TRUE(PollPicture([this] { return driver->picture(); }, *run, playfield, std::chrono::minutes(1), last))
      << "not in play as recorded: " << keep(last, "ended");
  EndBySignal();
}

// Recorded: the empty new-player dialog for a while. Replayed and paused
// there, the marker list opened and seen; then, while the program is held
// stopped, Escape and P arrive (at once, and 0.3 s apart), so that one
// message step reads both: the list closes and P goes on. Paused again in
// between, the replay ends as recorded.
TEST_P(OstrelDemoTimingTest, PTypedAsTheMarkerListClosesGoesOnWithTheSameMessageStep) {
  const std::string demo = (temp.path() / "dialog.dmo").string();
  ASSERT_TRUE(RecordUpToAStretchOnTheEmptyNameDialog(demo));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  const std::optional<int> paused = ReplayPausedOn(demo, name_dialog, "replayed new-player dialog");
  ASSERT_TRUE(paused.has_value());
  for (const int gap_ms : {0, 300}) {
    SCOPED_TRACE(testing::Message() << "P " << gap_ms << " ms after Escape");
    const int nth = gap_ms == 0 ? 1 : 2;
    if (nth == 2) {
      driver->type("P");
      ASSERT_TRUE(LoggedUpdate(paused_line, 2).has_value());
    }
    driver->type("L");
    ASSERT_TRUE(wait_for(marker_list, "marker list"));
    ASSERT_NO_FATAL_FAILURE(WhileHeldStopped([&] {
      driver->key("Escape");
      std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
      driver->type("P");
    }));
    ASSERT_TRUE(LoggedUpdate(resumed_line, nth).has_value());
  }
  EXPECT_TRUE(LoggedUpdate(ended_line).has_value());
  EndBySignal();
}

// Recorded: the empty new-player dialog for a while. Replayed and paused
// there, with the marker list open: a signal ends the program cleanly,
// without a crash report beside it.
TEST_P(OstrelDemoTimingTest, ASignalEndsAReplayWhoseMarkerListShows) {
  const std::string demo = (temp.path() / "dialog.dmo").string();
  ASSERT_TRUE(RecordUpToAStretchOnTheEmptyNameDialog(demo));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  ASSERT_TRUE(ReplayPausedOn(demo, name_dialog, "replayed new-player dialog").has_value());
  driver->type("L");
  ASSERT_TRUE(wait_for(marker_list, "marker list"));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());
  for (const char* report : {"ostrel.crash.log", "ostrel.dmp"}) {
    EXPECT_FALSE(fs::exists(run->folder() / report)) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Timings, OstrelDemoTimingTest, testing::Values(Timing{"own", true}, Timing{"shipped", false}),
                         [](const testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nurax::test
