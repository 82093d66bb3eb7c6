// The save set started as the game starts it (the walk of its folders, then
// the watch with the folders judged), where the player names its roots
// through links of their own or with ".." steps: the players' file, an
// autosave and the settings are saved, the lock taken and all read back, and
// they lie where the links and steps lead.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/foreign_entries.h"
#include "platform/save_set.h"
#include "platform/secure_open.h"
#include "platform/system_error.h"
#include "platform/whole_file.h"
#include "platform/window/single_instance.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// Where the player's folders are named, and where they lie.
struct Roots {
  // It becomes the test instance's name through the generator at the end of this list, so it must
  // be unique and hold nothing but letters, digits and underscores, as gtest demands.
  const char* name;
  // Makes the folders and links below the test's folder `t` (its home is
  // "t/home" unless the case says otherwise) and names the roots.
  std::function<void(const fs::path& t)> lay_out;
  // Where the game's data and configuration folders lie, below `t`.
  const char* data_lies;
  // Both are spelled out without links or ".." steps, because the test opens the files below them
  // directly to see where the saves really went. A case that leaves one XDG variable unset expects
  // the default below the home there.
  const char* config_lies;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Roots.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Roots& roots, std::ostream* out) { *out << roots.name; }

// Links `at` to `target`, both below `t`. The target is made first, so the link does not dangle;
// folders that exist already are left as they are, which lets one case call this twice. The link's
// text is the full path, unlike the relative one of the stow case.
void make_link(const fs::path& t, const char* target, const char* at) {
  fs::create_directories(t / target);
  fs::create_directories((t / at).parent_path());
  // Throws if something stands at `at` already, so a case must place its link before anything
  // makes a real folder of that name.
  fs::create_directory_symlink(t / target, t / at);
}

// Reads with a plain stream rather than the platform's own reader, as an independent witness. A
// file that is missing gives an empty string, which equals none of the texts the test writes.
std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved game's name, as the game gives it.
constexpr const char* autosave_name = "0123456789abcdef0123456789abcdefS";

// A global because the watch takes a plain function, which cannot capture. The child process
// counts and checks its own copy.
int roots_told = 0;
void count_told(const std::string&, const std::string&) { ++roots_told; }

// gtest runs suites whose names end in DeathTest ahead of the others, before those can start
// threads.
class SaveSetRootsDeathTest : public ::testing::TestWithParam<Roots> {};

TEST_P(SaveSetRootsDeathTest, AreWrittenLockedAndReadWhereThePlayersLinksLead) {
  // In this style the child is the test program started anew, running this test from its first
  // line. Environment, watch and locks therefore start fresh for each case, and nothing the child
  // sets reaches the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Roots& roots = GetParam();
  test::TempDir temp;
  const fs::path t = temp.path();
  // Runs in the child and gathers its findings as bits of the exit code. HOME gets its default and
  // the XDG variables are cleared first, so that a case states just what it changes and the
  // tester's own environment plays no part.
  const auto child = [&] {
    ::setenv("HOME", (t / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::create_directories(t / "home");
    // Has to follow the defaults above, which it overrides, and precede the survey, which must
    // meet the links already in place.
    roots.lay_out(t);
    // The start, as the application makes it.
    const SaveSetSurvey survey = survey_save_set(game_save_set_folders(home_folder()));
    // The links belong to the user running the test, so the survey must list none of them as
    // foreign. One bit per kind of failure lets a single code tell several: 26 is 2 + 8 + 16, a
    // failed save that could then not be found by either way of reading.
    int failed = survey.foreign.empty() ? 0 : 1;
    // Takes over what the survey found, and stands before the first write, so the saves below are
    // made under the watch.
    watch_save_set_folders(&count_told, survey.own_links, survey.judged);
    const std::string data = Lark::GetAppDataFolder();
    // The data folder's name has file names appended as it is, while this one needs its slash
    // added.
    const std::string config = user_config_folder() + "/";
    std::string error;
    if (!make_private_folders(data) || !replace_whole_file(data + "profiles.dat", "players", error) ||
        !make_private_folders(data + "saves/autosave/") ||
        !replace_whole_file(data + "saves/autosave/" + autosave_name, "level", error) ||
        !make_private_folders(config) || !replace_whole_file(config + "registry.dat", "settings", error)) {
      // The chain stops at its first failure, so the files after it are not written and bits 8 and
      // 16 usually follow.
      failed |= 2;
    }
    // The error is read right after each creation, since the next call replaces it. Zero means
    // that the name was free.
    HMUTEX lock = CreateMutexW(nullptr, TRUE, L"OstrelRootsTest");
    if (lock == nullptr || last_error() != 0) failed |= 4;
    // A second creation yields a handle too, and just the error tells that the name is held. This
    // proves that the first call really locked something in the linked folder.
    HMUTEX second = CreateMutexW(nullptr, TRUE, L"OstrelRootsTest");
    if (second == nullptr || last_error() != ERROR_ALREADY_EXISTS) failed |= 4;
    std::string players;
    std::string level;
    std::string settings;
    if (read_whole_file(data + "profiles.dat", 100, players, error) != WholeFile::done || players != "players" ||
        read_whole_file(data + "saves/autosave/" + autosave_name, 100, level, error) != WholeFile::done ||
        level != "level" || read_whole_file(config + "registry.dat", 100, settings, error) != WholeFile::done ||
        settings != "settings") {
      // This reading uses the same names as the writing, so it would also succeed if the saves had
      // gone to a wrong place consistently; the next check excludes that.
      failed |= 8;
    }
    // Looks below the resolved folders. Had a link been replaced by a real folder, the reading
    // above would still succeed, but the place the link led to would be empty and bit 16 set.
    if (bytes_of(t / roots.data_lies / "profiles.dat") != "players" ||
        bytes_of(t / roots.data_lies / "saves/autosave" / autosave_name) != "level" ||
        bytes_of(t / roots.config_lies / "registry.dat") != "settings") {
      failed |= 16;
    }
    // Asked last, so that a report raised by any of the saves or locks above counts.
    if (roots_told != 0 || save_set_left_alone()) failed |= 32;
    static_cast<void>(CloseHandle(second));
    static_cast<void>(CloseHandle(lock));
    // The child must end by exiting: gtest counts a statement that returns as a failed death test.
    // All six bits together make 63, which fits an exit status.
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "1: told at start, 2: a save failed, 4: the lock was not taken, 8: not read back, 16: not where the links "
         "lead, 32: told as moved or left alone";
}

// The generator after the values names the instances, so a failure reads as the case's name
// instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Links, SaveSetRootsDeathTest,
    ::testing::Values(Roots{"ALinkOutsideTheHomeAboveTheDataRoot",
                            [](const fs::path& t) {
                              // The "data" folder beyond the link is not made here, so the game
                              // has to create it through the link.
                              make_link(t, "out/mine", "out/link");
                              ::setenv("XDG_DATA_HOME", (t / "out/link/data").c_str(), 1);
                            },
                            "out/mine/data/Tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      Roots{"ALinkOutsideTheHomeAboveTheConfigurationRoot",
                            [](const fs::path& t) {
                              make_link(t, "out/mine", "out/link");
                              ::setenv("XDG_CONFIG_HOME", (t / "out/link/config").c_str(), 1);
                            },
                            "home/.local/share/Tavrisk/Ostrel", "out/mine/config/Tavrisk/Ostrel"},
                      // The kernel takes ".." after a link from where the link leads; the
                      // game's paths name it without the "..".
                      Roots{"ALinkOutsideTheHomeWithDotsAfterIt",
                            [](const fs::path& t) {
                              // The kernel goes from out/link to out/deep/mine, up to out/deep,
                              // then down to mine/data. Striking "link/.." from the text would
                              // give out/mine/data instead.
                              make_link(t, "out/deep/mine", "out/link");
                              ::setenv("XDG_DATA_HOME", (t / "out/link/../mine/./data").c_str(), 1);
                              ::setenv("XDG_CONFIG_HOME", (t / "out/link/./config").c_str(), 1);
                            },
                            "out/deep/mine/data/Tavrisk/Ostrel", "out/deep/mine/config/Tavrisk/Ostrel"},
                      Roots{"ATavriskFolderBelowARootOutsideTheHome",
                            [](const fs::path& t) {
                              // Here the link stands below the root, in place of the game's own
                              // Tavrisk folder, so only Ostrel is added to its target.
                              make_link(t, "out/tavrisk", "out/data/Tavrisk");
                              ::setenv("XDG_DATA_HOME", (t / "out/data").c_str(), 1);
                            },
                            "out/tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      Roots{"ALinkInsideTheHome",
                            [](const fs::path& t) { make_link(t, "home/games", "home/.local/share/Tavrisk"); },
                            "home/games/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      Roots{"TheHome",
                            [](const fs::path& t) {
                              // With no XDG variable set both roots derive from HOME, so both must
                              // follow this link.
                              make_link(t, "people/player", "home_link");
                              ::setenv("HOME", (t / "home_link").c_str(), 1);
                            },
                            "people/player/.local/share/Tavrisk/Ostrel", "people/player/.config/Tavrisk/Ostrel"},
                      Roots{"AFolderAboveTheHome",
                            [](const fs::path& t) {
                              fs::create_directories(t / "people/home");
                              fs::create_directory_symlink(t / "people", t / "users");
                              ::setenv("HOME", (t / "users/home").c_str(), 1);
                            },
                            "people/home/.local/share/Tavrisk/Ostrel", "people/home/.config/Tavrisk/Ostrel"},
                      Roots{"TheLocalShareFolder",
                            [](const fs::path& t) { make_link(t, "home/shared", "home/.local/share"); },
                            "home/shared/Tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      Roots{"TheDataRootItself",
                            [](const fs::path& t) {
                              make_link(t, "out/mine", "out/data");
                              ::setenv("XDG_DATA_HOME", (t / "out/data").c_str(), 1);
                            },
                            "out/mine/Tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      // Roots named with ".." steps keep the saves where the kernel
                      // reaches them, as the same folders named plainly.
                      Roots{"ADataRootWithAParentStep",
                            [](const fs::path& t) {
                              // The kernel can step up only from a folder that exists, so "sub" is
                              // made though nothing is kept in it.
                              fs::create_directories(t / "out/sub");
                              ::setenv("XDG_DATA_HOME", (t / "out/sub/../data").c_str(), 1);
                            },
                            "out/data/Tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      Roots{"AHomeWithAParentStep",
                            [](const fs::path& t) {
                              fs::create_directories(t / "x");
                              fs::create_directories(t / "pl");
                              ::setenv("HOME", (t / "x/../pl").c_str(), 1);
                            },
                            "pl/.local/share/Tavrisk/Ostrel", "pl/.config/Tavrisk/Ostrel"},
                      Roots{"AParentStepBelowALink",
                            [](const fs::path& t) {
                              make_link(t, "out/mine", "out/link");
                              // Striking "sub/.." from the text is harmless here, since
                              // out/link/data and out/mine/data are one folder. The next case is
                              // the one where the two readings part.
                              fs::create_directories(t / "out/mine/sub");
                              ::setenv("XDG_DATA_HOME", (t / "out/link/sub/../data").c_str(), 1);
                            },
                            "out/mine/data/Tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      // The ".." is taken from where the link leads, not from the
                      // folder that holds the link.
                      Roots{"AParentStepRightAfterALink",
                            [](const fs::path& t) {
                              // From out/deep/mine the ".." leads to out/deep, hence
                              // out/deep/real; by the text alone it would be out/real.
                              make_link(t, "out/deep/mine", "out/link");
                              fs::create_directories(t / "out/deep/real");
                              ::setenv("XDG_DATA_HOME", (t / "out/link/../real/data").c_str(), 1);
                              ::setenv("XDG_CONFIG_HOME", (t / "out/link/../real/config").c_str(), 1);
                            },
                            "out/deep/real/data/Tavrisk/Ostrel", "out/deep/real/config/Tavrisk/Ostrel"},
                      Roots{"AParentStepRightAfterALinkInTheHome",
                            [](const fs::path& t) {
                              make_link(t, "out/mine", "home/link");
                              fs::create_directories(t / "out/real");
                              ::setenv("XDG_CONFIG_HOME", (t / "home/link/../real/config").c_str(), 1);
                            },
                            "home/.local/share/Tavrisk/Ostrel", "out/real/config/Tavrisk/Ostrel"},
                      // The link before the ".." reached through another of the
                      // player's, and one with a relative text that climbs, as stow
                      // makes them.
                      Roots{"AParentStepRightAfterALinkBehindALink",
                            [](const fs::path& t) {
                              make_link(t, "out/a", "out/link");
                              // Needs the call before it: "inner" is placed in out/a, which
                              // out/link reaches. The path runs out/link, out/a, out/b/c, up to
                              // out/b, then data.
                              make_link(t, "out/b/c", "out/a/inner");
                              ::setenv("XDG_DATA_HOME", (t / "out/link/inner/../data").c_str(), 1);
                            },
                            "out/b/data/Tavrisk/Ostrel", "home/.config/Tavrisk/Ostrel"},
                      Roots{"AParentStepRightAfterAStowLink",
                            [](const fs::path& t) {
                              fs::create_directories(t / "out/stow/pkg/share");
                              fs::create_directories(t / "out/local");
                              // A relative text is read from the folder that holds the link: from
                              // out/local it climbs to out and reaches out/stow/pkg/share. The
                              // ".." in the roots then gives out/stow/pkg, with or without a "."
                              // before it.
                              fs::create_directory_symlink("../stow/pkg/share", t / "out/local/share");
                              ::setenv("XDG_DATA_HOME", (t / "out/local/share/../data").c_str(), 1);
                              ::setenv("XDG_CONFIG_HOME", (t / "out/local/share/./../config").c_str(), 1);
                            },
                            "out/stow/pkg/data/Tavrisk/Ostrel", "out/stow/pkg/config/Tavrisk/Ostrel"}),
    [](const ::testing::TestParamInfo<Roots>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nurax::platform
