#include "platform/save_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/whole_file.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// Left alone for good: in a child process of its own, which ends with 0
// when every check held.
TEST(SaveSetDeathTest, LeftAloneItsFoldersAreNotWrittenWhileOthersAre) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string data = Lark::GetAppDataFolder();
  const std::string settings = user_config_folder();
  test::TempDir elsewhere;
  const auto child = [&] {
    // Kept from before: what the other copy wrote.
    fs::create_directories(data + "saves");
    std::string error;
    if (!replace_whole_file(data + "saves/profiles.dat", "theirs", error)) std::exit(2);
    leave_save_set_alone();
    const bool passed_over = replace_whole_file(data + "saves/profiles.dat", "mine", error) &&
                             replace_whole_file(settings + "/registry.dat", "mine", error) &&
                             replace_whole_file(data + "x/../saves/stats.dat", "mine", error) &&
                             make_directory(data + "saves/autosave") && remove_file(data + "saves/profiles.dat") &&
                             rename_path(data + "saves/profiles.dat", data + "saves/kept.dat");
    std::string bytes;
    const bool untouched = read_whole_file(data + "saves/profiles.dat", 100, bytes, error) == WholeFile::done &&
                           bytes == "theirs" && !fs::exists(settings + "/registry.dat") &&
                           !fs::exists(data + "saves/stats.dat") && !fs::exists(data + "saves/autosave") &&
                           !fs::exists(data + "saves/kept.dat");
    // Outside the save set's folders, and beside them under a longer name.
    const std::string beside = data.substr(0, data.size() - 1) + "-beside/file";
    fs::create_directories(fs::path(beside).parent_path());
    const bool others_written = replace_whole_file(elsewhere / "file", "mine", error) &&
                                replace_whole_file(beside, "mine", error) && fs::exists(elsewhere / "file") &&
                                fs::exists(beside);
    std::exit(save_set_left_alone() && passed_over && untouched && others_written ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(save_set_left_alone()) << "only the child leaves them alone";
}

// What another user who may write above a folder of the save set does to
// it during play, after the folders were judged.
struct Swap {
  const char* name;
  // The player's own link in place of the "saves" folder, to a folder of
  // theirs elsewhere.
  bool saves_linked;
  std::function<void(const fs::path& data_root, const fs::path& elsewhere)> change;
  // The folder told as moved, below the data root.
  const char* told;
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.name; }

std::string told_folder;
int told_count = 0;

void record_told(const std::string& folder) {
  told_folder = folder;
  ++told_count;
}

class SaveSetSwapDeathTest : public ::testing::TestWithParam<Swap> {};

TEST_P(SaveSetSwapDeathTest, AFolderSwappedDuringPlayIsNotWrittenThroughAndToldOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Swap& swap = GetParam();
  test::TempDir temp;
  const fs::path root = temp / "data_home";
  const fs::path elsewhere = temp / "elsewhere";
  const auto child = [&] {
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp / "config_home").c_str(), 1);
    const std::string data = Lark::GetAppDataFolder();
    const std::string settings = user_config_folder();
    fs::create_directories(data);
    fs::create_directories(settings);
    fs::create_directories(elsewhere / "Ostrel/saves");
    fs::create_directories(elsewhere / "mine");
    if (swap.saves_linked) {
      fs::create_directory_symlink(elsewhere / "mine", data + "saves");
    } else {
      fs::create_directory(data + "saves");
    }
    watch_save_set_folders(&record_told);
    std::string error;
    if (!replace_whole_file(data + "saves/profiles.dat", "before", error)) std::exit(2);
    swap.change(root, elsewhere);
    // Through the swapped folder nothing is written, though the writes
    // answer as done; the configuration is left alone too.
    int failed = 0;
    if (!replace_whole_file(data + "saves/profiles.dat", "after", error) ||
        !replace_whole_file(data + "saves/stats.dat", "after", error) ||
        !replace_whole_file(settings + "/registry.dat", "after", error) || !make_directory(data + "autosave")) {
      failed |= 4;
    }
    std::error_code ignored;
    for (const fs::path& folder : {root, elsewhere}) {
      for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        std::string bytes;
        if (entry.path().filename() == "stats.dat" || entry.path().filename() == "autosave") failed |= 8;
        if (read_whole_file(entry.path().string(), 100, bytes, error) == WholeFile::done && bytes == "after") {
          failed |= 8;
        }
      }
    }
    if (fs::exists(settings + "/registry.dat")) failed |= 8;
    if (!save_set_left_alone()) failed |= 16;
    if (told_count != 1 || told_folder != (root / swap.told).string()) failed |= 32;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "4: a write failed, 8: one was written through the "
                                                            "moved folder, 16: the save set is written still, 32: "
                                                            "not told once of the folder";
}

INSTANTIATE_TEST_SUITE_P(Swaps, SaveSetSwapDeathTest,
                         ::testing::Values(Swap{"TavriskSwappedForALink", false,
                                                [](const fs::path& root, const fs::path& elsewhere) {
                                                  fs::rename(root / "Tavrisk", root / "Tavrisk.hidden");
                                                  fs::create_directory_symlink(elsewhere, root / "Tavrisk");
                                                },
                                                "Tavrisk"},
                                           Swap{"OstrelMovedAndMadeAgain", false,
                                                [](const fs::path& root, const fs::path&) {
                                                  fs::rename(root / "Tavrisk/Ostrel", root / "Tavrisk/Ostrel.old");
                                                  fs::create_directories(root / "Tavrisk/Ostrel/saves");
                                                },
                                                "Tavrisk/Ostrel"},
                                           Swap{"ThePlayersOwnLinkLeadsElsewhere", true,
                                                [](const fs::path&, const fs::path& elsewhere) {
                                                  fs::rename(elsewhere / "mine", elsewhere / "mine.old");
                                                  fs::create_directory(elsewhere / "mine");
                                                },
                                                "Tavrisk/Ostrel/saves"}),
                         [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nurax::platform
