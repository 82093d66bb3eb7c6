/*
 * The user and common data folders are checked against the environment variables they are built
 * from, with the fixture restoring both variables after the test.
 */
#include "platform/app_data_folders.h"

#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace Lark {
namespace {

// Sets the variables for the test and puts the old values back afterwards.
class DataRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : names) {
      // A variable that was not set gets no map entry, which tells TearDown to unset it rather
      // than set it to an empty string.
      if (const char* value = std::getenv(name)) saved_[name] = value;
    }
  }
  void TearDown() override {
    for (const char* name : names) {
      if (saved_.count(name) != 0) {
        ::setenv(name, saved_[name].c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }

  static constexpr const char* names[] = {"XDG_DATA_HOME", "NURAX_COMMON_DATA"};
  std::map<std::string, std::string> saved_;
};

TEST_F(DataRoots, BothFoldersEndInTheGamesSubFolder) {
  ::setenv("XDG_DATA_HOME", "/xdg/data/", 1);
  ::unsetenv("NURAX_COMMON_DATA");
  EXPECT_EQ(GetAppDataFolder(), "/xdg/data/Tavrisk/Ostrel/");
  // Without its own root the common folder starts from the finished user folder, so the sub-folder
  // appears twice.
  EXPECT_EQ(GetCommonAppDataFolder(), "/xdg/data/Tavrisk/Ostrel/common/Tavrisk/Ostrel/");
  ::setenv("NURAX_COMMON_DATA", "/var/games", 1);
  EXPECT_EQ(GetCommonAppDataFolder(), "/var/games/Tavrisk/Ostrel/");
}

}  // namespace
}  // namespace Lark
