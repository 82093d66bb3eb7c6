#include "platform/window/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

TEST(Shell, OnlyWebAddressesAreOpenable) {
  test::TempDir dir;
  dir.write("play.url", "[InternetShortcut]\r\nURL=https://example.org/play\r\n");
  dir.write("evil.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
  dir.write("page.txt", "URL=https://example.org/\n");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"http://example.org/a?b=c", "http://example.org/a?b=c"},
      {"HTTPS://example.org", "HTTPS://example.org"},
      {"ftp://example.org", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"https://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://example.org/a b", std::nullopt},
      {"https://example.org/\n--help", std::nullopt},
      {"fscommand\\wgame.exe", std::nullopt},
      {dir / "play.url", "https://example.org/play"},
      {dir / "evil.url", std::nullopt},
      {dir / "page.txt", std::nullopt},
  };
  for (const auto& [target, expected] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(openable_url(target), expected);
  }
}

TEST(Shell, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  const std::string script = dir / "opener.sh";
  dir.write("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  chmod(script.c_str(), 0700);
  set_url_opener(script);
  const std::string address = "https://example.org/?q=$(touch%20x);echo";
  EXPECT_GT(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1), 32);
  std::string opened;
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    opened = dir.read("opened");
  }
  EXPECT_EQ(opened, "1|" + address);

  EXPECT_EQ(ShellExecuteA(nullptr, "open", "/bin/sh", nullptr, nullptr, 1), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(nullptr, "edit", "https://example.org", nullptr, nullptr, 1), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "https://example.org", "-x", nullptr, 1), SE_ERR_NOASSOC);
  set_url_opener(dir / "missing");
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, 1), SE_ERR_FNF);
  set_url_opener("xdg-open");
}

}  // namespace
}  // namespace nurax::platform
