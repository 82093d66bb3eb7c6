/*
 * Checks the process-wide paths: the executable's folder, the user's data folder and the product
 * folder made from the latter and a postfix. The paths are static state worked out once, by the
 * first call that needs them, and later calls see the same result. Each test therefore starts from
 * a reset, mostly with a temporary folder as the data folder, and then reads the paths back.
 */
#include "lark/path_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/log_capture.h"
#include "lark/path_manager_testing.h"
#include "platform/folders.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

class PathManagerTest : public ::testing::Test {
 protected:
  // The paths are static, so without this the next test would meet those of a temporary folder
  // that is gone.
  ~PathManagerTest() override { testing::reset_path_manager(); }

  std::string executable_folder() const {
    return std::filesystem::path(platform::executable_path()).parent_path().string() + "/";
  }

  nurax::test::TempDir root;
};

TEST_F(PathManagerTest, TheProductFolderIsThePostfixBelowTheUsersDataFolder) {
  const std::string expected = root / "A/B/C/";
  for (const char* postfix : {"A/B/C", "A/B/C/", "\\A\\B\\C\\"}) {
    // Needed in each round: once computed, the folder would not follow the next postfix.
    testing::reset_path_manager(root.path().string());
    PathManager::set_postfix(postfix);
    EXPECT_EQ(PathManager::user_path(), root.path().string() + "/");
    EXPECT_EQ(PathManager::product_folder(), expected) << postfix;
    // The folder's separators are made uniform, but the name appended to it keeps its backslashes,
    // and postfix() gives the text back as it was set.
    EXPECT_EQ(PathManager::product_path("saves\\profiles.dat"), expected + "saves\\profiles.dat") << postfix;
    EXPECT_EQ(PathManager::postfix(), postfix);
  }
  // Made only when asked for: the game judges its folders first.
  EXPECT_FALSE(std::filesystem::exists(expected));
  PathManager::make_product_folder();
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  EXPECT_EQ(PathManager::process_path(), executable_folder());
}

TEST_F(PathManagerTest, TheComputedPathsAreLoggedOnce) {
  const nurax::test::LogCapture log(nurax::test::log_everything);
  testing::reset_path_manager(root.path().string());
  PathManager::set_postfix("A");
  PathManager::set_postfix("B");
  EXPECT_EQ(log.text(),
            "[LarkWrapper.PathManager] Postfix: A\n"
            "[LarkWrapper.PathManager] Process path: " +
                executable_folder() +
                "\n"
                "[LarkWrapper.PathManager] System's user path: " +
                (root / "") +
                "\n"
                "[LarkWrapper.PathManager] System's product path: " +
                (root / "A/") + "\n");
}

TEST_F(PathManagerTest, TheFirstCallerFixesThePaths) {
  testing::reset_path_manager(root.path().string());
  EXPECT_EQ(PathManager::process_path(), executable_folder());
  EXPECT_EQ(PathManager::user_path(), root / "");
  PathManager::set_postfix("Tavrisk/Ostrel");
  PathManager::set_postfix("company/product/publisher");
  // The stored postfix follows the last call while the folder keeps the first.
  EXPECT_EQ(PathManager::postfix(), "company/product/publisher");
  EXPECT_EQ(PathManager::product_path("x"), root / "Tavrisk/Ostrel/x");

  // Asked before any postfix: no product folder, ever; the executable's
  // folder stands in.
  testing::reset_path_manager(root.path().string());
  EXPECT_EQ(PathManager::product_path("cached"), executable_folder() + "cached");
  PathManager::set_postfix("Later");
  EXPECT_EQ(PathManager::product_folder(), "");
  EXPECT_EQ(PathManager::product_path("cached"), executable_folder() + "cached");
  EXPECT_FALSE(std::filesystem::exists(root / "Later"));
}

TEST_F(PathManagerTest, WithoutAKnownDataFolderNothingMovesToTheRoot) {
  testing::reset_path_manager("");
  PathManager::set_postfix("Tavrisk/Ostrel");
  EXPECT_EQ(PathManager::user_path(), "");
  EXPECT_EQ(PathManager::product_folder(), "");
  // An empty data folder must not turn the postfix into /Tavrisk/Ostrel, so files go beside the
  // executable.
  EXPECT_EQ(PathManager::product_path("saves/x.dat"), executable_folder() + "saves/x.dat");
}

TEST_F(PathManagerTest, APostfixThatLeavesTheDataFolderGivesNoProductFolder) {
  // The second one goes down one level and up two, ending beside the data folder; the third names
  // a drive.
  for (const char* postfix : {"../elsewhere", "Tavrisk/../../x", "C:/x"}) {
    testing::reset_path_manager(root.path().string());
    PathManager::set_postfix(postfix);
    EXPECT_EQ(PathManager::product_folder(), "") << postfix;
  }
}

TEST_F(PathManagerTest, TheDataFolderIsXdgDataHome) {
  // Set before the reset, which here takes no folder and so leaves the data folder to be found
  // from the environment.
  const nurax::test::ScopedEnv data_home("XDG_DATA_HOME", root.path().string());
  testing::reset_path_manager();
  PathManager::set_postfix("Tavrisk/Ostrel");
  EXPECT_EQ(PathManager::product_folder(), root / "Tavrisk/Ostrel/");
}

}  // namespace
}  // namespace nurax::lark
