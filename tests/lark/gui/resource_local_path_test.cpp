/*
 * Checks that a path below the data folder is led to the folder of the set language, and that
 * other paths come back unchanged.
 */
#include "lark/gui/resource_local_path.h"

#include <gtest/gtest.h>

#include "lark/gui/skin_settings.h"
#include "lark/path_manager.h"

namespace nurax::lark {
namespace {

class ResourceLocalPath : public ::testing::Test {
 protected:
  // The language is set through a free function and outlives the test object, so it is reset here
  // for the next test.
  ~ResourceLocalPath() override { set_localization(""); }
};

TEST_F(ResourceLocalPath, MapsTheRestAfterDataIntoTheLanguageFolderInLowerCase) {
  set_localization("de");
  EXPECT_EQ(resource_local_path("data/Images/Logo.png"), "data/de/images/logo.png");
  // The separator after the data folder is kept as written.
  EXPECT_EQ(resource_local_path("Data\\x.png"), "data/de\\x.png");
  EXPECT_EQ(resource_local_path(PathManager::process_path() + "Data/Sounds/A.ogg"), "data/de/sounds/a.ogg");
  set_localization("");
  EXPECT_EQ(resource_local_path("data/x.png"), "data//x.png");
}

TEST_F(ResourceLocalPath, APathWithoutAKnownDataFolderStaysAsItIs) {
  set_localization("de");
  for (const char* path : {"images/logo.png", "music/data/a.ogg", "/elsewhere/data/a.png", ""}) {
    EXPECT_EQ(resource_local_path(path), path);
  }
}

}  // namespace
}  // namespace nurax::lark
