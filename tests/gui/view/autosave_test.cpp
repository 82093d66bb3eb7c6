/*
 * Saves a running sub-level to the current player's autosave file, loads it back into a desktop
 * and checks what remains after success and after failure. A save writes the file and records its
 * name, score and stage in the player's profile; a load finds the file through the session,
 * replaces the game and the medal row and asks for a pause. Tests tell the outcomes apart by the
 * number of ways: two in a loaded level, none in a game that a failed load has emptied.
 */
#include "gui/view/autosave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_functions.h"
#include "foundation/log_capture.h"
#include "foundation/stream/stream.h"
#include "gui/view/desktop_input.h"
#include "gui/view/game_desktop.h"
#include "gui/view/hud.h"
#include "gui/view/medal_renderers.h"
#include "gui/view/medal_row.h"
#include "gui/view/medal_skin.h"
#include "gui/view/played_sub_level_fixture.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "logic/game/game.h"
#include "logic/game/mission.h"
#include "platform/file_system.h"
#include "testkit/failing_file_steps.h"

namespace nurax::ob::gui {
namespace {

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// an empty string.
std::string file_bytes(const std::string& path) {
  std::ifstream in(platform::host_path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AutosaveTest : public test::PlayedSubLevelTest {
 protected:
  // Delegating keeps the temporary skin alive until the base class has been built from its four
  // parts.
  AutosaveTest() : AutosaveTest(test::MedalSkin()) {}
  explicit AutosaveTest(const test::MedalSkin& skin)
      : test::PlayedSubLevelTest(skin.game_nodes, skin.resources, skin.sounds, skin.menu_nodes) {}

  core::CampaignPlayer& player() { return *ann->property<core::CampaignPlayer>(); }
  // The cast is to a reference, so a row of another type throws std::bad_cast instead of giving
  // null.
  static MedalRow& row(GameDesktop& desktop) { return dynamic_cast<MedalRow&>(desktop.medal_row()); }
  // Asked afresh on each call, because the file is named after the player's saved-game id, which
  // is not fixed by the fixture.
  std::string path() { return autosave_path(*session); }
};

TEST_F(AutosaveTest, ARoundTripRestoresTheStageTheGameAndTheMedalRowAndAsksForAPause) {
  {
    // The inner scope destroys the saving desktop before a second one is built on the same root
    // and controller, so what comes back can come from the stored save alone.
    GameDesktop desktop(&root, nullptr, &controller);
    desktop.start();
    desktop.game().add_score(70);
    desktop.medal_row().add_medal({3, 1});
    desktop.medal_row().add_medal({3, 1});
    ASSERT_TRUE(write_autosave(desktop));
    desktop.stop();
  }
  // The name is a fresh saved-game id, kept in the stored profiles at once.
  ASSERT_TRUE(file_exists(path()));
  EXPECT_TRUE(core::is_saved_game_id(player().saved_game_id()));
  EXPECT_EQ(std::filesystem::path(path()).filename().string(), player().saved_game_id());
  EXPECT_EQ(player().saved_score(), 70);
  // The summary counts level and sub-level from 1, the player's running stage from 0: Stage(1, 1)
  // here and Stage(0, 0) below are the same sub-level.
  EXPECT_EQ(player().saved_stage(), core::Stage(1, 1));

  GameDesktop restored(&root, nullptr, &controller);
  int pauses = 0;
  restored.set_on_pause([&] { ++pauses; });
  ASSERT_TRUE(restored.load_game());
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(player().stage(), core::Stage(0, 0));
  EXPECT_TRUE(restored.game().started());
  EXPECT_EQ(restored.game().score(), 70);
  EXPECT_EQ(restored.game().ways().size(), 2u);
  EXPECT_EQ(restored.game().pause_count(), 0);
  // The drawing clock has to continue at the restored game time, or drawing and game would
  // disagree from the first frame.
  EXPECT_EQ(restored.draw_clock(), restored.game_time());
  // The two equal medals share one slot, whose icon carries the count of 2.
  EXPECT_EQ(row(restored).slot_count(), 1);
  ASSERT_TRUE(row(restored).slot({3, 1})->icon);
  EXPECT_EQ(row(restored).slot({3, 1})->icon->count(), 2u);
}

// A per-user folder the player names with "." and ".." steps keeps the
// running level: only the name the game adds to it is judged.
TEST_F(AutosaveTest, AFolderNamedWithStepsOfThePlayersKeepsTheRunningLevel) {
  // The folder has to exist, since the system resolves "elsewhere/.." by stepping through it.
  std::filesystem::create_directories(mDir / "elsewhere");
  session.reset();
  session = std::make_unique<core::SingleSession>(
      profiles,
      core::SessionFolders{mDir / "levels", mDir / "graphics", mDir / "machine/", mDir / "elsewhere/.././user/"});
  session->set_profile(ann);
  // The controller holds a plain pointer to the session, so it must get the new one before a
  // desktop is built on it.
  controller.set_session(session.get());
  {
    GameDesktop desktop(&root, nullptr, &controller);
    desktop.start();
    desktop.game().add_score(70);
    ASSERT_TRUE(write_autosave(desktop));
    desktop.stop();
  }
  // The expected path is written without the steps, which shows that the file landed in the real
  // user folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(mDir / ("user/saves/autosave/" + player().saved_game_name())));

  GameDesktop restored(&root, nullptr, &controller);
  ASSERT_TRUE(restored.load_game());
  EXPECT_EQ(restored.game().score(), 70);
}

// What the continue dialog shows and the file it offers survive a crash:
// the profiles on disk name the file and hold its summary.
TEST_F(AutosaveTest, TheLinkAndTheSummaryAreStoredWithTheProfilesAtOnce) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.start();
  desktop.game().add_score(70);
  ASSERT_TRUE(write_autosave(desktop));
  desktop.stop();

  // A second Profiles object reads the file from disk, so values held just in memory cannot
  // satisfy the checks.
  core::Profiles stored;
  stored.open(profiles.path());
  ASSERT_TRUE(stored.contains("ann"));
  core::CampaignPlayer& kept = *stored.find("ann")->property<core::CampaignPlayer>();
  EXPECT_EQ(kept.saved_game_id(), player().saved_game_id());
  EXPECT_EQ(kept.saved_score(), 70);
  EXPECT_EQ(kept.saved_stage(), core::Stage(1, 1));
}

// The automatic play saves and loads over the running game again and
// again: nothing may pile up from one cycle to the next.
TEST_F(AutosaveTest, ASaveLoadSaveCycleWritesTheSameFile) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.start();
  // Waits for a chain, so that the save holds more than an empty level. The limit of 300 updates
  // of 0.032 s is 9.6 s of game time; the assertion below catches a loop that ran out.
  for (int step = 0; step < 300 && desktop.game().chains().empty(); ++step) desktop.game().update(0.032f);
  ASSERT_FALSE(desktop.game().chains().empty());
  ASSERT_TRUE(write_autosave(desktop));
  const std::string first = file_bytes(path());
  // The load goes over the running game without a stop, as in automatic play. Anything left from
  // before it would make the second file differ.
  ASSERT_TRUE(desktop.load_game());
  ASSERT_TRUE(write_autosave(desktop));
  // Comparing sizes first reports growth as two plain numbers, besides the long output of
  // differing bytes.
  EXPECT_EQ(file_bytes(path()).size(), first.size());
  EXPECT_EQ(file_bytes(path()), first);
  desktop.stop();
}

// F2 saves the running sub-level only: a finished one would come back under
// the stage booked after it.
TEST_F(AutosaveTest, TheSaveKeyWritesOnlyARunningSubLevel) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.start();
  lark::Input input;
  const auto press_f2 = [&] {
    const lark::KeyPressEvent f2(input, desktop_keys::f2, 0);
    // The desktop may decline the key when asked, and then it is not delivered. A refused save can
    // thus show at either step.
    if (desktop.query_event(f2)) static_cast<void>(desktop.deliver_event(f2));
  };
  press_f2();
  EXPECT_TRUE(file_exists(path()));
  // The file of the first press is removed, so that one found at the end could come from the
  // second press alone.
  session->delete_saved_game();
  desktop.game().mission()->complete();
  press_f2();
  EXPECT_FALSE(file_exists(path()));
  desktop.stop();
}

TEST_F(AutosaveTest, AContinuedGameShowsItsFiguresOnTheFirstPausedFrame) {
  {
    GameDesktop desktop(&root, nullptr, &controller);
    desktop.start();
    desktop.game().add_score(70);
    desktop.game().add_life();
    ASSERT_TRUE(write_autosave(desktop));
    desktop.stop();
  }
  GameDesktop restored(&root, nullptr, &controller);
  // As the game screen does: the pause screen goes over the restored game.
  restored.set_on_pause([&] { restored.pause(); });
  // No explicit load is needed: start finds the saved game, restores it and calls the pause
  // callback.
  restored.start();
  ASSERT_TRUE(restored.is_paused());
  // The game is paused by now, so the figures must be filled in by this single update and not by
  // play going on.
  restored.update();
  const Interface& hud = restored.hud();
  EXPECT_EQ(hud.score_text(), L"70");
  EXPECT_EQ(hud.lives_text(), std::to_wstring(restored.game().lives()));
  EXPECT_NE(hud.lives_text(), L"");
  EXPECT_EQ(hud.coins_text(), L"0");
  EXPECT_EQ(hud.stage_text(), L"Stage 1-1");
}

TEST_F(AutosaveTest, AFailingWriteKeepsTheOldFileTheSummaryAndLeavesNoTemporaryFile) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.start();
  ASSERT_TRUE(write_autosave(desktop));
  const std::string old = file_bytes(path());
  // The score now differs from the saved one, so a file or summary changed by the failing save
  // would show.
  desktop.game().add_score(40);
  nurax::test::FullDisk full;
  EXPECT_FALSE(write_autosave(desktop, AutosaveOptions{&full}));
  EXPECT_EQ(file_bytes(path()), old);
  // The summary still describes the old file, which was saved at score 0. Taking over 40 would
  // make the profile promise a game that is not on disk.
  EXPECT_EQ(player().saved_score(), 0);
  std::size_t files = 0;
  const std::filesystem::path folder = std::filesystem::path(platform::host_path(path())).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    static_cast<void>(entry);
    ++files;
  }
  // The one file is the old save; a temporary file left behind would make it two.
  EXPECT_EQ(files, 1u);
  desktop.stop();
}

TEST_F(AutosaveTest, LoadOutcomesByFileFormAndAFailureRestoresTheStageAndEmptiesTheGame) {
  const struct {
    const char* what;
    std::uint8_t version;
    core::Stage stage;
    std::string sub_level_id;
    bool restored;
  } cases[] = {
      {"version 1, no medal row", 1, {0, 0}, "", true},
      {"version 0 names its sub-level", 0, {}, "S", true},
      {"version 0 with an unknown sub-level", 0, {}, "nope", false},
      {"stage beyond the levels", 2, {5, 0}, "", false},
      {"sub-level beyond its level", 2, {0, 1}, "", false},
  };
  for (const auto& c : cases) {
    GameDesktop desktop(&root, nullptr, &controller);
    desktop.start();
    std::string error;
    // Builds the file by hand in the layout of its version: the version byte, then the sub-level's
    // id for version 0 or its stage for later ones, then the game, and the medal row from version
    // 2 on.
    ASSERT_TRUE(save_stream_file(
        path(),
        [&](io::OStream& out) {
          io::write_byte(out, c.version);
          if (c.version == 0) {
            out.write_block(c.sub_level_id);  // u32 length, then the bytes
          } else {
            core::write_stage(out, c.stage);
          }
          desktop.game().save(out);
          if (c.version >= 2) desktop.medal_row().save(out);
        },
        error))
        << error;
    desktop.stop();
    // Added after the file was written, so the row is not empty when the load starts and a failed
    // load can be seen to clear it.
    desktop.medal_row().add_medal({1, 0});
    int pauses = 0;
    desktop.set_on_pause([&] { ++pauses; });
    EXPECT_EQ(desktop.load_game(), c.restored) << c.what;
    // Holds for both outcomes: the restored cases name the first sub-level, and the failing ones
    // must not leave their unusable stage with the player.
    EXPECT_EQ(player().stage(), core::Stage(0, 0)) << c.what;
    EXPECT_EQ(pauses, c.restored ? 1 : 0) << c.what;
    EXPECT_EQ(desktop.game().ways().size(), c.restored ? 2u : 0u) << c.what;
    if (!c.restored) {
      EXPECT_EQ(row(desktop).slot_count(), 0) << c.what;
    }
    desktop.stop();
  }
}

// Read as one of this version, a newer file would be read wrongly: it is
// refused, left as it is, and the running game goes on.
TEST_F(AutosaveTest, AFileOfANewerVersionIsRefusedAndLeftAsItIs) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.start();
  ASSERT_TRUE(write_autosave(desktop));
  std::string bytes = file_bytes(path());
  // The version byte follows the 21 bytes of the stream header.
  ASSERT_EQ(bytes.at(21), static_cast<char>(autosave_version));
  // Just the version byte changes and the rest stays a valid save, so the refusal can have no
  // other cause.
  bytes[21] = static_cast<char>(autosave_version + 1);
  std::ofstream(platform::host_path(path()), std::ios::binary) << bytes;
  // The file holds score 0. A score of 40 after the refused load shows that the running game was
  // kept, unlike after a damaged file, which empties it.
  desktop.game().add_score(40);

  nurax::test::LogCapture log(nurax::test::log_everything);
  EXPECT_FALSE(desktop.load_game());
  EXPECT_NE(log.text().find("newer version"), std::string::npos) << log.text();
  EXPECT_EQ(file_bytes(path()), bytes);
  EXPECT_EQ(desktop.game().score(), 40);
  EXPECT_EQ(desktop.game().ways().size(), 2u);
  desktop.stop();
}

TEST_F(AutosaveTest, NoFileChangesNothingAndBytesThatAreNoSaveRollBack) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.medal_row().add_medal({1, 0});
  EXPECT_FALSE(desktop.load_game());
  // Without a file the load stops before touching anything, so the medal stays. With a file it
  // cannot read, it has to clear the row, as checked below.
  EXPECT_EQ(row(desktop).slot_count(), 1);
  const std::filesystem::path file = platform::host_path(path());
  // No save has run in this test, so the folder may not exist yet.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "not a stream";
  EXPECT_FALSE(desktop.load_game());
  EXPECT_EQ(row(desktop).slot_count(), 0);
  EXPECT_EQ(player().stage(), core::Stage(0, 0));
}

// The next save would drop what follows the end: such a file is damaged,
// not restored.
TEST_F(AutosaveTest, BytesAfterTheEndAreDamage) {
  GameDesktop desktop(&root, nullptr, &controller);
  desktop.start();
  desktop.game().add_score(40);
  ASSERT_TRUE(write_autosave(desktop));
  // Appending keeps the complete save in front of the extra zero byte, so stage, game and medal
  // row all read well and the surplus is what fails the load.
  std::ofstream(platform::host_path(path()), std::ios::binary | std::ios::app) << '\0';
  desktop.stop();
  nurax::test::LogCapture log(nurax::test::log_everything);
  EXPECT_FALSE(desktop.load_game());
  EXPECT_NE(log.text().find("bytes after the end"), std::string::npos) << log.text();
  // The fault shows up after the game has been read, and the game must still be emptied.
  EXPECT_EQ(desktop.game().ways().size(), 0u);
}

}  // namespace
}  // namespace nurax::ob::gui
