#include "platform/state_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/account_fixture.h"
#include "platform/secure_open.h"
#include "testkit/handed_folder.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// A way to the state folder laid out below the test's folder `t` (no home:
// judged from the root of the file system), and what comes of it.
struct Way {
  const char* name;
  std::function<void(const fs::path& t)> lay_out;
  // The state root below `t`; the folder is "Tavrisk/Ostrel" in it.
  std::string root;
  // A part of what is told of the way, "<t>" standing for `t`; empty where
  // the way is fit.
  std::string told;
  // Where the folder is made, below `t`; empty where nothing is.
  std::string made;
  // A change after the way was judged, before the folder is made.
  std::function<void(const fs::path& t)> after = nullptr;
};

std::string with_folder(std::string text, const fs::path& t) {
  for (std::size_t at = text.find("<t>"); at != std::string::npos; at = text.find("<t>", at)) {
    text.replace(at, 3, t.string());
  }
  return text;
}

// Every name below the folder, links not followed.
std::set<std::string> everything_below(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

void make_folder(const fs::path& folder, fs::perms perms, uid_t owner = 0) {
  fs::create_directories(folder);
  fs::permissions(folder, perms);
  ASSERT_EQ(::chown(folder.c_str(), owner, owner), 0);
}

class StateFolderTest : public ::testing::TestWithParam<Way> {};

TEST_P(StateFolderTest, IsMadeOnlyWhereItsWayIsFitAndNeverByItsPath) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders and links to another user";
  const Way& way = GetParam();
  test::TempDir dir;
  const fs::path t = fs::canonical(dir.path());
  way.lay_out(t);
  const StateFolder state =
      StateFolder::judge("", (t / way.root).string(), "XDG_STATE_HOME", "Tavrisk/Ostrel", fixture_accounts());
  EXPECT_EQ(state.path(), (t / way.root / "Tavrisk/Ostrel").string());
  EXPECT_EQ(state.fit(), way.told.empty()) << state.refusal();
  EXPECT_NE(state.refusal().find(with_folder(way.told, t)), std::string::npos) << state.refusal();
  if (way.after) way.after(t);
  const std::set<std::string> before = everything_below(t);

  const FileHandle folder = state.open(true);
  if (way.made.empty()) {
    EXPECT_EQ(folder, invalid_file_handle);
    EXPECT_EQ(everything_below(t), before) << "something was made";
  } else {
    ASSERT_NE(folder, invalid_file_handle);
    const int made = ::open((t / way.made).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_TRUE(same_file(folder, made)) << "not made at " << way.made;
    EXPECT_EQ(test::file_permissions(t / way.made), 0700u);
    ::close(made);
    ::close(folder);
  }
  // A crash makes it from the same folder, as judged at start.
  std::string below;
  const FileHandle base = state.base(below);
  EXPECT_EQ(base != invalid_file_handle, way.told.empty());
  if (base != invalid_file_handle) ::close(base);
}

constexpr uid_t other = test::other_member;

INSTANTIATE_TEST_SUITE_P(
    Ways, StateFolderTest,
    ::testing::Values(Way{"AFolderNotThereYet", [](const fs::path&) {}, "new/state", "", "new/state/Tavrisk/Ostrel"},
                      Way{"AnExistingFolder",
                          [](const fs::path& t) { make_folder(t / "state/Tavrisk/Ostrel", fs::perms::owner_all); },
                          "state", "", "state/Tavrisk/Ostrel"},
                      Way{"ThePlayersOwnLink",
                          [](const fs::path& t) {
                            make_folder(t / "mine", fs::perms::owner_all);
                            fs::create_directory_symlink(t / "mine", t / "own");
                          },
                          "own/state", "", "mine/state/Tavrisk/Ostrel"},
                      Way{"AFolderOfTheOtherMembers",
                          [](const fs::path& t) { make_folder(t / "theirs", fs::perms::all, other); }, "theirs/state",
                          "The folder '<t>/theirs' is user bob's", ""},
                      Way{"TheOtherMembersLinkToAFolderOfThePlayers",
                          [](const fs::path& t) {
                            make_folder(t / "mine", fs::perms::owner_all);
                            fs::create_directory_symlink(t / "mine", t / "way");
                            ASSERT_EQ(::lchown((t / "way").c_str(), other, other), 0);
                          },
                          "way/state", "The link '<t>/way' is user bob's", ""},
                      Way{"AFolderEveryUserMayChange",
                          [](const fs::path& t) { make_folder(t / "open", fs::perms::all); }, "open/state",
                          "every user (mode 0777)", ""},
                      Way{"ALoopOfLinks",
                          [](const fs::path& t) {
                            fs::create_directory_symlink(t / "loop2", t / "loop");
                            fs::create_directory_symlink(t / "loop", t / "loop2");
                          },
                          "loop/state", "loop of links", ""},
                      // Judged fit, then a link put where the folder is to be made: it is
                      // made from the folder judged, never by its path.
                      Way{"ALinkPutOnTheWayAfterTheJudgement", [](const fs::path&) {}, "new/state", "", "",
                          [](const fs::path& t) {
                            make_folder(t / "elsewhere", fs::perms::owner_all);
                            fs::create_directory_symlink(t / "elsewhere", t / "new");
                          }},
                      // Nor through a folder another user made on the way since.
                      Way{"AFolderAnotherUserMadeOnTheWayAfterTheJudgement", [](const fs::path&) {}, "new/state", "",
                          "", [](const fs::path& t) { make_folder(t / "new", fs::perms::owner_all, other); }}),
    [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nurax::platform
