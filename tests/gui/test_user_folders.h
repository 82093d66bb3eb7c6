// The per-user folders of a test of the game's application inside the test's
// own folder: the three XDG homes point there and the path manager starts
// afresh on them, for as long as the object lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lark/path_manager_testing.h"
#include "testkit/scoped_env.h"

namespace nurax::test {

class TestUserFolders {
 public:
  explicit TestUserFolders(const std::string& folder) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
      homes_.push_back(std::make_unique<ScopedEnv>(name, folder + "/" + name));
    }
    lark::testing::reset_path_manager(folder + "/XDG_DATA_HOME");
  }
  ~TestUserFolders() { lark::testing::reset_path_manager(); }
  TestUserFolders(const TestUserFolders&) = delete;
  TestUserFolders& operator=(const TestUserFolders&) = delete;

 private:
  std::vector<std::unique_ptr<ScopedEnv>> homes_;
};

}  // namespace nurax::test
