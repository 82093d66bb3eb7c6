// Every test program keeps the per-user folders (data, settings, state, and
// the runtime folder of the single-instance sockets) in a folder it makes at
// its start and removes at its end: no test reads or writes the folders of
// whoever runs it, not even one whose fixture sets no folders of its own. A
// test that sets its own (ScopedEnv, TestUserFolders) puts these back after
// it. A death test's child, which runs the program again, keeps the folder
// of the run that started it. Linked into each test program
// (cmake/NuraxLayers.cmake).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Names the folder for the processes the test program starts.
constexpr const char* made_by_parent = "NURAX_TEST_USER_FOLDERS";

class OwnUserFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv(made_by_parent) != nullptr) return;
    std::string folder = (std::filesystem::temp_directory_path() / "nurax_test_user_XXXXXX").string();
    // Made private (0700), as a runtime folder must be.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << "cannot make the test program's per-user folders";
    folder_ = folder;
    ::setenv(made_by_parent, folder_.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
      ::setenv(name, (folder_ / name).c_str(), 1);
    }
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    // The shared files default to a folder inside the per-user data.
    ::unsetenv("NURAX_COMMON_DATA");
  }

  void TearDown() override {
    std::error_code ignored;
    if (folder_.empty()) return;
    std::filesystem::remove_all(folder_, ignored);
    ::unsetenv(made_by_parent);
  }

 private:
  std::filesystem::path folder_;
};

[[maybe_unused]] const ::testing::Environment* const own_user_folders =
    ::testing::AddGlobalTestEnvironment(new OwnUserFolders);

}  // namespace
