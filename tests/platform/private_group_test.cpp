/*
 * Checks when a group counts as its owner's alone, and how user and group ids turn into names.
 * Both answers come from the account files whose paths are passed in, so the tests can hand over a
 * fixture or a path that does not exist.
 */
#include "platform/private_group.h"

#include <gtest/gtest.h>

#include "platform/account_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

TEST(PrivateGroup, IsTheOwnersAloneByPrimaryGroupOrNameWithNoOtherMember) {
  struct Case {
    const char* why;
    uid_t owner;
    gid_t group;
    bool private_group;
  };
  // A true result needs both a tie, by primary group or by name, and no other user in the group.
  // User 1004 fails on the second: someone else has the group as primary, which a look at the
  // member list alone would miss.
  const Case cases[] = {
      {"primary group, no members", 1000, 1000, true},
      {"the owner listed as its only member", 1001, 1001, true},
      {"named after the owner though not the primary group", 1002, 1002, true},
      {"the superuser's group", 0, 0, true},
      {"another member listed", 1003, 1003, false},
      {"another user's primary group as well", 1004, 1004, false},
      {"a second name of the group lists another member", 1006, 1006, false},
      {"a shared primary group", 1002, 100, false},
      {"neither primary nor named after the owner", 1000, 50, false},
      {"another user's private group", 1000, 1001, false},
      {"an owner missing from the user file", 4242, 1000, false},
      {"a group missing from the group file", 1000, 4242, false},
  };
  const AccountFiles accounts = fixture_accounts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(is_private_group(c.owner, c.group, accounts), c.private_group);
  }
}

TEST(PrivateGroup, UnreadableAccountFilesProveNothing) {
  const AccountFiles accounts = fixture_accounts();
  // The table above has 1000 with 1000 as private, so the false here comes from the one missing
  // file.
  EXPECT_FALSE(is_private_group(1000, 1000, {"/nonexistent/passwd", accounts.group}));
  EXPECT_FALSE(is_private_group(1000, 1000, {accounts.passwd, "/nonexistent/group"}));
}

TEST(PrivateGroup, NamesComeFromTheFilesElseTheNumber) {
  const AccountFiles accounts = fixture_accounts();
  EXPECT_EQ(user_name(1001, accounts), "bob");
  EXPECT_EQ(group_name(50, accounts), "staff");
  EXPECT_EQ(user_name(4242, accounts), "4242");
  EXPECT_EQ(group_name(4242, {"", "/nonexistent/group"}), "4242");
}

}  // namespace
}  // namespace nurax::platform
