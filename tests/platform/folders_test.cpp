/*
 * Checks how the per-user folders follow from environment variables, with fallbacks below the home
 * folder and, when HOME is unusable, below the one in the password database. Each case sets its
 * variables through ScopedEnv objects in a block of its own, so the calls under test must run
 * while those objects live.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testkit/scoped_env.h"

namespace nurax::platform {
namespace {

using test::ScopedEnv;

TEST(Folders, XdgFoldersAndTheirFallbacks) {
  const ScopedEnv home("HOME", "/home/player");
  {
    const ScopedEnv data("XDG_DATA_HOME", "/xdg/data/");
    const ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
    const ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    // Unset here, so the common folder is derived from the data root; the next block sets it and
    // that value wins.
    const ScopedEnv common("NURAX_COMMON_DATA", nullptr);
    EXPECT_EQ(user_data_root(), "/xdg/data");
    EXPECT_EQ(common_data_root(), "/xdg/data/Tavrisk/Ostrel/common");
    EXPECT_EQ(user_state_folder(), "/xdg/state/Tavrisk/Ostrel");
    EXPECT_EQ(user_config_root(), "/xdg/config");
  }
  {
    // A relative path, an unset variable and an empty one each lead to the fallback below HOME.
    const ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
    const ScopedEnv state("XDG_STATE_HOME", nullptr);
    const ScopedEnv config("XDG_CONFIG_HOME", "");
    const ScopedEnv common("NURAX_COMMON_DATA", "/var/games/common/");
    EXPECT_EQ(user_data_root(), "/home/player/.local/share");
    EXPECT_EQ(common_data_root(), "/var/games/common");
    EXPECT_EQ(user_state_folder(), "/home/player/.local/state/Tavrisk/Ostrel");
    EXPECT_EQ(user_config_root(), "/home/player/.config");
  }
}

TEST(Folders, WithoutAnAbsoluteHomeThePasswordDatabaseGivesIt) {
  const passwd* entry = ::getpwuid(::getuid());
  if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
    GTEST_SKIP() << "this user has no home in the password database";
  }
  // Copied because getpwuid returns static storage that a later lookup, such as one in the
  // functions under test, may overwrite.
  const std::string home = entry->pw_dir;
  const ScopedEnv state("XDG_STATE_HOME", nullptr);
  const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  // The cast gives every element the same type; a bare nullptr beside string literals would stop
  // the list's type from being deduced.
  for (const char* value : {static_cast<const char*>(nullptr), "", ".", "relative/home"}) {
    SCOPED_TRACE(value != nullptr ? value : "(unset)");
    const ScopedEnv unset_home("HOME", value);
    // Never a folder relative to the current one (su, sudo, cron leave HOME unset).
    EXPECT_EQ(user_config_root(), home + "/.config");
    EXPECT_EQ(user_state_folder(), home + "/.local/state/Tavrisk/Ostrel");
  }
}

TEST(Folders, TempCurrentAndExecutable) {
  {
    const ScopedEnv tmp("TMPDIR", nullptr);
    // The temporary folder ends in a slash, unlike the roots above, which lose theirs.
    EXPECT_EQ(temp_folder(), "/tmp/");
  }
  {
    const ScopedEnv tmp("TMPDIR", "/scratch");
    EXPECT_EQ(temp_folder(), "/scratch/");
  }
  EXPECT_EQ(current_folder(), std::filesystem::current_path().string());
  const std::string exe = executable_path();
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << exe;
  // Tied to the name of the test program: renaming that program means changing this too.
  EXPECT_EQ(std::filesystem::path(exe).filename(), "test_platform");
}

}  // namespace
}  // namespace nurax::platform
