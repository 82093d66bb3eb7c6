/*
 * Checks that the application data directory gets a trailing separator when it has none, and that
 * an empty one stays empty.
 */
#include "framework/app/app_data_dir.h"

#include <gtest/gtest.h>

#include "framework/app/windows_version.h"

namespace Lark {
namespace {

TEST(AppDataDir, TakenOnThisSystemWithATrailingSeparator) {
  EXPECT_FALSE(IsWin9x());
  EXPECT_TRUE(IsVistaOrLater());
  SetAppDataDir("/home/u/.local/share/Tavrisk/Ostrel");
  EXPECT_EQ(GetAppDataDir(), "/home/u/.local/share/Tavrisk/Ostrel/");
  // A final backslash already counts as a separator.
  SetAppDataDir("data\\");
  EXPECT_EQ(GetAppDataDir(), "data\\");
  SetAppDataDir("");  // never the root
  EXPECT_EQ(GetAppDataDir(), "");
}

}  // namespace
}  // namespace Lark
