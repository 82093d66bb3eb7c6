#include "platform/save_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace
}  // namespace nurax::platform
