// A start whose saves' folder cannot be reached at all tells it once, in the
// "Game not locked" box, naming where the way ends and why; that copy then
// writes nothing, and a file there it could not read is not told again.
// Each case runs in a child process of its own, as the start leaves the
// save set alone for good.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/files/save_notice.h"
#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_test_support.h"
#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/save_set.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

// A player of their own, for whom folders' modes hold: bob of the account
// fixture; and another user, alice.
constexpr uid_t player = 1001;
constexpr uid_t other_user = 1000;

struct Unreachable {
  const char* name;
  // Makes the folders and links below the test's folder `t` (the home is
  // "t/home") and names the data root.
  std::function<void(const fs::path& t)> lay_out;
  // Run as `player` rather than the test's user (the superuser passes every
  // permission).
  bool as_player;
  // What the box must say, with "<t>" for the test's folder; empty where no
  // box is to show.
  std::string told;
  // The players' file, below the game's per-user folder.
  std::string players = "profiles.dat";
  // Whether the folder out of reach is the configuration folder: the file
  // not read is the settings' file there, in place of the players' file.
  bool in_configuration = false;
};

void PrintTo(const Unreachable& c, std::ostream* out) { *out << c.name; }

std::string with_folder(std::string text, const fs::path& t) {
  for (std::size_t at = text.find("<t>"); at != std::string::npos; at = text.find("<t>", at)) {
    text.replace(at, 3, t.string());
  }
  return text;
}

// The home below the test's folder `t`, and all in it, the player's.
void GiveHomeToPlayer(const fs::path& t) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(t / "home")) {
    if (::lchown(entry.path().c_str(), player, player) != 0) std::exit(2);
  }
  if (::chown((t / "home").c_str(), player, player) != 0) std::exit(2);
}

// The child process goes on as the player, who passes through the test's
// folders to their own.
void BecomePlayer(const fs::path& t) {
  for (const fs::path& folder : {t, t.parent_path()}) {
    fs::permissions(folder, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  }
  if (::setgroups(0, nullptr) != 0 || ::setresgid(player, player, player) != 0 ||
      ::setresuid(player, player, player) != 0) {
    std::exit(2);
  }
}

class SaveSetUnreachableDeathTest : public AppTest, public ::testing::WithParamInterface<Unreachable> {};

// The application as the game is: it keeps the players' file in
// "tavrisk/saves" and the autosaves below that.
class KeepingApp : public TestApp {
 public:
  std::vector<std::string> SaveSetKeptFolders() const override {
    return {GetAppDataFolder() + "tavrisk/saves", GetAppDataFolder() + "tavrisk/saves/autosave"};
  }
};

TEST_P(SaveSetUnreachableDeathTest, IsToldOnceAtStartNamingWhereTheWayEndsAndWhy) {
  const Unreachable& c = GetParam();
  if (c.as_player && ::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to other users";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path t = fs::canonical(mTemp.path());
  const auto child = [&] {
    ::setenv("HOME", (t / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::create_directories(t / "home");
    c.lay_out(t);
    if (c.as_player) BecomePlayer(t);
    // The players' file in a folder that cannot be reached is not read (the
    // game reads it before the start looks at the folders), nor saved:
    // neither is told again.
    KeepingApp app;
    const std::string unread =
        c.in_configuration ? nurax::platform::user_config_folder() + "/registry.dat" : GetAppDataFolder() + c.players;
    if (!c.told.empty()) nurax::set_aside_notice().note(unread, "not read");
    app.CheckSaveSetFolders();
    if (!c.told.empty()) static_cast<void>(nurax::save_notice().note(unread, ELOOP));
    nurax::show_pending_notices();
    int failed = 0;
    if (c.told.empty()) {
      if (!mBoxes.empty() || nurax::platform::save_set_left_alone()) failed |= 4;
    } else if (mBoxes.size() != 1 || mBoxes.front().title != "Game not locked" ||
               mBoxes.front().text.find(with_folder(c.told, t)) == std::string::npos) {
      failed |= 8;
    } else if (!nurax::platform::save_set_left_alone()) {
      failed |= 16;
    }
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "4: told where nothing is wrong, 8: not one box telling \""
                                                         << c.told << "\", 16: the save set is written still";
}

// A user as the box names them: by their account's name, else the number.
std::string user_called(uid_t user) {
  const passwd* account = ::getpwuid(user);
  return account != nullptr ? std::string(account->pw_name) : std::to_string(user);
}

// The folder that holds the game's saves' folder, below the test's folder.
constexpr const char* publisher = "home/.local/share/Tavrisk/Ostrel/tavrisk";
constexpr const char* players = "tavrisk/saves/profiles.dat";

// The game's saves' folder, below the test's folder (made to hold it).
fs::path saves_at(const fs::path& t) {
  fs::create_directories(t / publisher);
  return t / publisher / "saves";
}

// Each link of a chain, to the next one below `t`; the last to `end`.
void chain(const fs::path& t, int links, const fs::path& end) {
  fs::create_directories(end);
  for (int i = 0; i < links; ++i) {
    const fs::path next = i + 1 < links ? t / ("l" + std::to_string(i + 1)) : end;
    fs::create_directory_symlink(next, t / ("l" + std::to_string(i)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaveSetUnreachableDeathTest,
    ::testing::Values(
        Unreachable{"AChainOf41Links",
                    [](const fs::path& t) {
                      chain(t, 41, t / "end");
                      ::setenv("XDG_DATA_HOME", (t / "l0").c_str(), 1);
                    },
                    false,
                    "Your progress is not saved this time: the game cannot reach the folder it keeps it in. The "
                    "link '<t>/l40', on the way to where your link '<t>/l0' leads, leads through too many links "
                    "(more than 40); keep the game's folders in a folder of your own instead: set XDG_DATA_HOME to "
                    "one. Then start the game again."},
        Unreachable{"AChainOf40LinksIsFollowed",
                    [](const fs::path& t) {
                      chain(t, 40, t / "end");
                      ::setenv("XDG_DATA_HOME", (t / "l0").c_str(), 1);
                    },
                    false, ""},
        Unreachable{"ALoopOfLinks",
                    [](const fs::path& t) {
                      fs::create_directory_symlink(t / "loop2", t / "loop");
                      fs::create_directory_symlink(t / "loop", t / "loop2");
                      ::setenv("XDG_DATA_HOME", (t / "loop/data").c_str(), 1);
                    },
                    false, "The link '<t>/loop' leads round in a loop of links; keep the game's folders"},
        Unreachable{"ALinkToNothing",
                    [](const fs::path& t) {
                      fs::create_directories(t / "home/.local/share");
                      fs::create_directory_symlink(t / "home/gone", t / "home/.local/share/Tavrisk");
                    },
                    false,
                    "The link '<t>/home/.local/share/Tavrisk' leads to nothing; to put it right, make the folder it "
                    "leads to, or remove the link: rm '<t>/home/.local/share/Tavrisk'."},
        Unreachable{"AFolderNotThereYetIsMadeLater",
                    [](const fs::path& t) { ::setenv("XDG_DATA_HOME", (t / "new/data").c_str(), 1); }, false, ""},
        Unreachable{"TheSuperusersFolderThePlayerMayNotEnter",
                    [](const fs::path& t) {
                      fs::create_directories(t / "root_only/data");
                      fs::permissions(t / "root_only", fs::perms::owner_all);
                      ::setenv("XDG_DATA_HOME", (t / "root_only/data").c_str(), 1);
                    },
                    true,
                    "The folder '<t>/root_only' is the superuser's and you may not enter it; keep the game's folders "
                    "in a folder of your own instead: set XDG_DATA_HOME to one."},
        Unreachable{"AnotherUsersRootThePlayerMayNotEnter",
                    [](const fs::path& t) {
                      fs::create_directories(t / "theirs/Tavrisk/Ostrel");
                      fs::permissions(t / "theirs", fs::perms::owner_all);
                      if (::chown((t / "theirs").c_str(), other_user, other_user) != 0) std::exit(2);
                      ::setenv("XDG_DATA_HOME", (t / "theirs").c_str(), 1);
                    },
                    true,
                    // Told as another user's folder, which it is, whatever its mode.
                    "Your progress is not saved this time: another user could change what the game keeps for you. "
                    "The folder '<t>/theirs' is user " +
                        user_called(other_user) +
                        "'s; keep the game's folders in a folder of your own instead: set XDG_DATA_HOME to one. Then "
                        "start the game again."},
        // Inside the game's folder, on the way to the saves' folder.
        Unreachable{"ALoopOfLinksAtTheSavesFolder",
                    [](const fs::path& t) {
                      fs::create_directory_symlink(t / "back", saves_at(t));
                      fs::create_directory_symlink(saves_at(t), t / "back");
                    },
                    false,
                    "Your progress is not saved this time: the game cannot reach the folder it keeps it in. The link "
                    "'<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves' leads round in a loop of links; to put it "
                    "right, remove the link: rm '<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves'. Then start the "
                    "game again.",
                    players},
        Unreachable{"AChainOf41LinksAtTheSavesFolder",
                    [](const fs::path& t) {
                      chain(t, 40, t / "end");
                      fs::create_directory_symlink(t / "l0", saves_at(t));
                    },
                    false,
                    "The link '<t>/l39', on the way to where your link "
                    "'<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves' leads, leads through too many links (more "
                    "than 40); keep what your link leads to in a folder of your own instead, and remove the link: rm "
                    "'<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves'.",
                    players},
        Unreachable{"AChainOf40LinksAtTheSavesFolderIsFollowed",
                    [](const fs::path& t) {
                      chain(t, 39, t / "end");
                      fs::create_directory_symlink(t / "l0", saves_at(t));
                    },
                    false, "", players},
        Unreachable{"ALinkToNothingAtTheSavesFolder",
                    [](const fs::path& t) { fs::create_directory_symlink(t / "home/gone", saves_at(t)); }, false,
                    "The link '<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves' leads to nothing; to put it right, "
                    "make the folder it leads to, or remove the link: rm "
                    "'<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves'.",
                    players},
        Unreachable{"AFileAtTheSavesFolder", [](const fs::path& t) { std::ofstream(saves_at(t)) << "x"; }, false,
                    "What stands at '<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves' is not a folder, where the "
                    "game keeps one; to put it right, move it out of the way: mv "
                    "'<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves' "
                    "'<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves.old'.",
                    players},
        Unreachable{"ASavesFolderThePlayerMayNotEnter",
                    [](const fs::path& t) {
                      fs::create_directories(saves_at(t) / "autosave");
                      GiveHomeToPlayer(t);
                      fs::permissions(saves_at(t), fs::perms::owner_write);
                    },
                    true,
                    "The folder '<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves' is one you may not enter; to put "
                    "it right: chmod u+rwx '<t>/home/.local/share/Tavrisk/Ostrel/tavrisk/saves'.",
                    players},
        Unreachable{"AConfigurationFolderThePlayerMayNotEnter",
                    [](const fs::path& t) {
                      fs::create_directories(t / "home/.config/Tavrisk/Ostrel");
                      GiveHomeToPlayer(t);
                      fs::permissions(t / "home/.config/Tavrisk/Ostrel", fs::perms::owner_write);
                    },
                    true,
                    "The folder '<t>/home/.config/Tavrisk/Ostrel' is one you may not enter; to put it right: chmod "
                    "u+rwx '<t>/home/.config/Tavrisk/Ostrel'.",
                    players, true},
        Unreachable{"TheSavesFolderThroughThePlayersLinkWithTheAutosavesNotThereYet",
                    [](const fs::path& t) {
                      fs::create_directories(t / "mine/saves");
                      fs::create_directories((t / publisher).parent_path());
                      fs::create_directory_symlink(t / "mine", t / publisher);
                    },
                    false, "", players}),
    [](const ::testing::TestParamInfo<Unreachable>& info) { return std::string(info.param.name); });

// A folder the game keeps that the player may enter but not write to (a
// restore with wrong modes, a read-only mount) refuses every save there: the
// start tells it once, in the box a refused save shows, and plays on,
// saving what it can. A folder not there yet is made in the one above it,
// which is judged in its place.
using SaveSetUnwritableDeathTest = AppTest;

TEST_F(SaveSetUnwritableDeathTest, AKeptFolderThePlayerMayNotWriteToIsToldOnceAtStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to the player";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* read_only;  // below the game's per-user folder; none for no such folder
    bool autosaves_there;
  };
  for (const Case& c : {Case{"tavrisk/saves", true}, Case{"tavrisk/saves/autosave", true}, Case{"tavrisk/saves", false},
                        Case{nullptr, true}}) {
    SCOPED_TRACE(std::string(c.read_only != nullptr ? c.read_only : "none") +
                 (c.autosaves_there ? "" : ", the autosaves not there yet"));
    const fs::path t = fs::canonical(mTemp.path());
    const auto child = [&] {
      ::setenv("HOME", (t / "home").c_str(), 1);
      ::unsetenv("XDG_DATA_HOME");
      ::unsetenv("XDG_CONFIG_HOME");
      fs::create_directories(c.autosaves_there ? saves_at(t) / "autosave" : saves_at(t));
      fs::create_directories(t / "home/.config/Tavrisk/Ostrel");
      GiveHomeToPlayer(t);
      const fs::path game = t / publisher / "..";
      if (c.read_only != nullptr) fs::permissions(game / c.read_only, fs::perms::owner_read | fs::perms::owner_exec);
      BecomePlayer(t);
      KeepingApp app;
      app.CheckSaveSetFolders();
      nurax::show_pending_notices();
      nurax::show_pending_notices();
      int failed = 0;
      if (c.read_only == nullptr) {
        if (!mBoxes.empty()) failed |= 4;
      } else if (mBoxes.size() != 1 || mBoxes.front().title != "Progress not saved" ||
                 mBoxes.front().text.find("'" + fs::weakly_canonical(game / c.read_only).string() +
                                          "/' may not be written to") == std::string::npos) {
        failed |= 8;
      }
      if (nurax::platform::save_set_left_alone()) failed |= 16;
      std::exit(failed);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
        << "4: told where nothing is wrong, 8: not one box \"Progress not saved\" naming the folder, 16: the save "
           "set left alone for it";
  }
}

}  // namespace
}  // namespace Lark::test
