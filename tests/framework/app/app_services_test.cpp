/*
 * Checks the application's mute counting, its opening of web addresses and its crash text. The
 * address tests replace the system's opener with a shell script that logs what it is given, and
 * then wait for that log, since the script runs in a process of its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "framework/app/app_test_support.h"
#include "framework/app/product_version.h"
#include "platform/registry/registry.h"
#include "platform/window/shell.h"

namespace Lark {
namespace {

using test::AppTest;
using test::TestApp;

TEST_F(AppTest, TwoAutomaticMutesAndOneUnmuteLeaveTheApplicationMuted) {
  TestApp app;
  app.Mute(true);
  app.Mute(true);
  // Mutes are counted: two less one leaves one, so the application stays muted.
  app.Unmute(true);
  EXPECT_TRUE(app.IsMuted());
  app.WriteToRegistry();
  std::uint32_t type = 0;
  // Starts at -1 so that the 0 expected below can only come from the registry.
  std::int32_t muted = -1;
  std::uint32_t length = sizeof muted;
  ASSERT_TRUE(app.ReadRegistryValue("Muted", &type, reinterpret_cast<std::uint8_t*>(&muted), &length));
  EXPECT_EQ(muted, 0);  // both mutes were the focus's
  app.Unmute(true);
  app.Unmute(true);  // below zero changes nothing
  EXPECT_FALSE(app.IsMuted());
  EXPECT_EQ(app.mMuteCount, 0);
  EXPECT_EQ(app.mAutoMuteCount, 0);
}

// The script appends its first argument as a line to the file "opened" in its own folder. The
// opener is a setting of the whole process, so TearDown puts xdg-open back for later tests.
class OpenUrlTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    mTemp.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    chmod((mTemp / "opener.sh").c_str(), 0700);
    nurax::platform::set_url_opener(mTemp / "opener.sh");
  }
  void TearDown() override {
    nurax::platform::set_url_opener("xdg-open");
    AppTest::TearDown();
  }
  // The opener's lines once it has written `count` of them (or given up).
  std::string Opened(std::size_t count) {
    std::string text;
    // Waits at most about 250 times 20 ms, or 5 seconds. Counting line ends keeps a half-written
    // line from passing as complete.
    for (int i = 0; i < 250; ++i) {
      text = mTemp.read("opened");
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
};

TEST_F(OpenUrlTest, TheSameAddressTwiceOpensOneBrowserWindow) {
  TestApp app;
  EXPECT_TRUE(app.OpenURL("https://example.org/help", false));
  EXPECT_TRUE(app.OpenURL("https://example.org/help", false));
  EXPECT_EQ(Opened(1), "https://example.org/help\n");
  // Opened returns at the first line, so a wrongly started second opener gets time to write before
  // the log is read again.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(mTemp.read("opened"), "https://example.org/help\n");
  app.URLOpenSucceeded("https://example.org/help");
  EXPECT_FALSE(app.mURLPending);
}

TEST_F(OpenUrlTest, OnlyWebAddressesAreOpened) {
  TestApp app;
  // The file does name a web address, but the target handed over is a path and must be refused.
  mTemp.write("page.url", "[InternetShortcut]\nURL=https://example.org/\n");
  for (const std::string& target : {std::string("file:///etc/passwd"), std::string("/bin/sh"), mTemp / "page.url",
                                    std::string("javascript:alert(1)")}) {
    EXPECT_FALSE(app.OpenURL(target, true)) << target;
    EXPECT_FALSE(app.mURLPending) << target;
  }
  // The scheme is matched without regard to case, and the address is passed on as written.
  EXPECT_TRUE(app.OpenURL("HTTP://example.org/", false));
  EXPECT_EQ(Opened(1), "HTTP://example.org/\n");
  EXPECT_FALSE(app.mShutdown);
}

TEST_F(AppTest, TheCrashTextNamesTheRunAndTheVersionIsTheBuilds) {
  TestApp app;
  app.mProductName = "Ostrel";
  app.mPrimaryThreadId = std::this_thread::get_id();
  // 3723.5 seconds after the start is 1 hour, 2 minutes and 3 seconds; the half second is dropped.
  app.mTestClock.mNow = app.mStartTick + 3723 * 1000 + 500;
  app.mWindowed = false;
  EXPECT_EQ(app.mProductVersion, app_product_version);
  const std::string text = app.GetCrashInfoText();
  const std::string head = std::string("Product: Ostrel\r\nVersion: ") + app_product_version +
                           "\r\nTime Loaded: 01:02:03\r\nFullscreen: Yes\r\nPrimary ThreadId: ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // After the head there may be only upper-case hex digits up to the final line end.
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF", head.size()), text.size() - 2);
  app.PrepareForCrashReport();
  EXPECT_TRUE(app.mCrashed);
}

}  // namespace
}  // namespace Lark
