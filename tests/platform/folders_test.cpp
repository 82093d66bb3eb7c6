#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace nurax::platform {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Folders, XdgFoldersAndTheirFallbacks) {
  const ScopedEnv home("HOME", "/home/player");
  {
    const ScopedEnv data("XDG_DATA_HOME", "/xdg/data/");
    const ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
    const ScopedEnv common("NURAX_COMMON_DATA", nullptr);
    EXPECT_EQ(user_data_root(), "/xdg/data");
    EXPECT_EQ(common_data_root(), "/xdg/data/common");
    EXPECT_EQ(user_state_folder(), "/xdg/state/Tavrisk/Ostrel");
  }
  {
    const ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
    const ScopedEnv state("XDG_STATE_HOME", nullptr);
    const ScopedEnv common("NURAX_COMMON_DATA", "/var/games/common/");
    EXPECT_EQ(user_data_root(), "/home/player/.local/share");
    EXPECT_EQ(common_data_root(), "/var/games/common");
    EXPECT_EQ(user_state_folder(), "/home/player/.local/state/Tavrisk/Ostrel");
  }
}

TEST(Folders, TempCurrentAndExecutable) {
  {
    const ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(temp_folder(), "/tmp/");
  }
  {
    const ScopedEnv tmp("TMPDIR", "/scratch");
    EXPECT_EQ(temp_folder(), "/scratch/");
  }
  EXPECT_EQ(current_folder(), std::filesystem::current_path().string());
  const std::string exe = executable_path();
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << exe;
  EXPECT_EQ(std::filesystem::path(exe).filename(), "test_platform");
}

}  // namespace
}  // namespace nurax::platform
