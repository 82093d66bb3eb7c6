// A stored file that could not be read whole is kept aside as
// "<name>.damaged", and the box says it is kept there only when it was: a
// copy that keeps nothing of the saves (told so at start, or one whose
// saves' folder was exchanged during play) moves, copies and deletes
// nothing there, and says that the file is left as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/profiles.h"
#include "core/session.h"
#include "foundation/files/file.h"
#include "foundation/files/set_aside_notice.h"
#include "level_files_fixture.h"
#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/foreign_entries.h"
#include "platform/message_box.h"
#include "platform/save_set.h"
#include "platform/whole_file.h"
#include "testkit/handed_folder.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core::test {
namespace {

namespace fs = std::filesystem;

// In a death test's child: the game's folders in `temp`, a level to play,
// and a session on them whose saves lie in the game's data folder (its
// "saves" folder made by `make_saves`, given where it is to be), with a
// player chosen.
class SavedGame {
 public:
  template <class MakeSaves>
  SavedGame(const fs::path& temp, MakeSaves make_saves) {
    ::setenv("XDG_DATA_HOME", (temp / "data_home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp / "config_home").c_str(), 1);
    data = Lark::GetAppDataFolder();
    fs::create_directories(data);
    fs::create_directories(platform::user_config_folder());
    make_saves(fs::path(data + "saves"));
    const fs::path level = temp / "levels/a";
    fs::create_directories(level);
    fs::create_directories(temp / "graphics");
    write(temp / "graphics/g.xml", xml("<g><sub-level><settings><frame file='f.xml'/></settings></sub-level></g>"));
    write(temp / "graphics/f.xml", "<f/>");
    write(level / "s.xml", xml("<s><sub-level id='S1' graphics_settings='g.xml'/></s>"));
    write(level / "level_description.xml", xml("<d><level id='L1'><sub-levels sub-level0-file='s.xml'/></level></d>"));
    profiles.open(data + "saves/profiles.dat");
    session.emplace(profiles, SessionFolders{temp / "levels", temp / "graphics", temp / "machine/", data});
    session->set_profile(boost::make_shared<Profile>("ann"));
    path = platform::host_path(session->saved_game_path());
  }

  static void write(const fs::path& file, const std::string& bytes) {
    std::string error;
    if (!platform::replace_whole_file(file, bytes, error)) std::exit(2);
  }

  // The file's bytes as the game reads its autosave; empty when it cannot.
  static std::string read(const std::string& file) {
    File opened;
    if (!opened.open_path(file, file_mode::in | file_mode::binary)) return {};
    std::string bytes(64, '\0');
    bytes.resize(opened.read(bytes.data(), bytes.size()));
    return bytes;
  }

  // The text of the box of that title shown now; empty for none.
  static std::string told(const std::string& title = "Level not restored") {
    std::string text;
    platform::set_message_box_handler([&](const platform::MessageBoxRequest& box) {
      if (box.title == title) text = box.text;
      return std::optional(platform::MessageBoxAnswer::ok);
    });
    show_pending_notices();
    platform::set_message_box_handler({});
    return text;
  }

  std::string data;
  Profiles profiles;
  std::optional<SingleSession> session;
  std::string path;  // of the saved game
};

void ignore_moved(const std::string&, const std::string&) {}

TEST(KeptAsideNoticeDeathTest, ACopyThatKeepsNothingLeavesItAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  nurax::test::TempDir temp;
  const auto child = [&] {
    SavedGame game(temp.path(), [](const fs::path& saves) { fs::create_directories(saves / "autosave"); });
    SavedGame::write(game.path, "saved");
    reset_notices_for_test();
    platform::leave_save_set_alone();
    game.session->set_aside_saved_game();
    int failed = 0;
    if (SavedGame::read(game.path) != "saved" || fs::exists(game.path + ".damaged")) failed |= 4;
    if (SavedGame::told() !=
        "The game in progress could not be restored, so the stage starts afresh. The saved "
        "game '" +
            game.path + "' is left as it is.") {
      failed |= 8;
    }
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the saved game was moved or deleted, 8: the box did not say it is left as it is";
}

TEST(KeptAsideNoticeDeathTest, PlayersReadInPartByACopyThatKeepsNothingAreNotToldAsCopied) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  nurax::test::TempDir temp;
  const auto child = [&] {
    SavedGame game(temp.path(), [](const fs::path& saves) { fs::create_directories(saves); });
    const std::string store = game.data + "saves/profiles.dat";
    std::string whole;
    std::string error;
    if (platform::read_whole_file(store, 1 << 20, whole, error) != platform::WholeFile::done) std::exit(2);
    SavedGame::write(store, whole.substr(0, whole.size() - 4));
    reset_notices_for_test();
    platform::leave_save_set_alone();
    Profiles read;
    read.open(store);
    int failed = 0;
    if (fs::exists(store + ".damaged")) failed |= 4;
    if (SavedGame::told("Players not read").find("is left as it is, since no copy of it could be made") ==
        std::string::npos) {
      failed |= 8;
    }
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: a copy was made, 8: the box did not say the file is left as it is";
}

// The player keeps the saves behind a link of theirs, in a folder of theirs
// the start judged theirs alone. During play its owner makes that folder
// another member's and the group's, who exchanges the player's folder in it
// for one of theirs before the autosave is read: the game reads the
// player's own autosave; set aside, it is left as it is (the exchange is
// found at that write) and the box says so.
TEST(KeptAsideNoticeDeathTest, AnExchangeAboveWhereThePlayersLinkLeadsHandsNoAutosaveOfTheirsAndKeepsNothingAside) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  nurax::test::TempDir temp;
  const fs::path shared = temp / "x";
  const fs::path theirs = temp / "theirs";
  const auto child = [&] {
    SavedGame game(temp.path(), [&](const fs::path& saves) {
      fs::create_directories(shared / "a_saves/autosave");
      fs::permissions(shared, fs::perms::owner_all);
      fs::create_directory_symlink(shared / "a_saves", saves);
    });
    const std::string name = fs::path(game.path).filename();
    SavedGame::write(game.path, "mine");
    fs::create_directories(theirs / "autosave");
    SavedGame::write(theirs / "autosave" / name, "theirs");
    const platform::SaveSetSurvey survey = platform::survey_save_set(platform::game_save_set_folders(temp / "home"));
    if (!survey.foreign.empty()) std::exit(2);
    platform::watch_save_set_folders(&ignore_moved, survey.own_links, survey.judged);
    if (!nurax::test::hand_over_the_folder_above(shared, "a_saves", theirs, true)) std::exit(2);
    reset_notices_for_test();
    int failed = 0;
    if (!game.session->has_saved_game() || SavedGame::read(game.path) != "mine") failed |= 4;
    game.session->set_aside_saved_game();
    if (!platform::save_set_left_alone()) failed |= 8;
    if (SavedGame::read(theirs / "autosave" / name) != "theirs" ||
        SavedGame::read(shared / "swap/autosave" / name) != "mine" || fs::exists(game.path + ".damaged") ||
        fs::exists(shared / "swap/autosave" / (name + ".damaged"))) {
      failed |= 16;
    }
    if (SavedGame::told().find("is left as it is.") == std::string::npos) failed |= 32;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the autosave read was not the player's, 8: the exchange was not found at the write, 16: a file was "
         "moved, deleted or kept aside, 32: the box did not say the saved game is left as it is";
}

}  // namespace
}  // namespace nurax::ob::core::test
