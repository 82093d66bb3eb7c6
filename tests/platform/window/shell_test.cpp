/*
 * Checks which targets may be opened as web pages and how the opener program is started for them.
 * The first test feeds addresses and shortcut files to the filter alone; the others start small
 * scripts as the opener, which leave files in a temporary folder for the test to read. The opener
 * runs on its own, so its output has to be waited for. Opener name, PATH, working folder and
 * signal state belong to the whole process, so tests that change them put them back.
 */
#include "platform/window/shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

TEST(Shell, OnlyWebAddressesAreOpenableAndShellCharactersArePercentEncoded) {
  test::TempDir dir;
  dir.write("play.url", "[InternetShortcut]\r\nURL=https://example.org/play\r\n");
  dir.write("evil.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
  dir.write("inject.url", "[InternetShortcut]\r\nURL=https://example.org/`id`|sh\r\n");
  // The address itself is good; the 70000 bytes after it make the file too large to be accepted.
  dir.write("huge.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n" + std::string(70000, ';'));
  dir.write("page.txt", "URL=https://example.org/\n");
  // Leads to a shortcut that is accepted under its own name, so a refusal can come only from its
  // being a link.
  fs::create_symlink(dir.path() / "play.url", dir.path() / "link.url");
  ASSERT_EQ(mkfifo((dir / "pipe.url").c_str(), 0600), 0);  // must not hang the reader
  // Pairs a target with the address to open, or nothing when it is refused. A valid escape stays
  // while a stray percent sign is encoded: "100%25%zz%" keeps %25 and gives "100%25%25zz%25".
  // Spaces and control characters refuse the whole address. The sharp s literal is split before
  // its "e", which the hex escape would otherwise swallow.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"http://example.org/a?b=c&d=e+f,g#top", "http://example.org/a?b=c&d=e+f,g#top"},
      {"HTTPS://example.org", "HTTPS://example.org"},
      {"https://[::1]:8080/~user/a.b_c-d@e", "https://[::1]:8080/~user/a.b_c-d@e"},
      {"https://example.org/?q=$(touch%20x);echo", "https://example.org/?q=%24%28touch%20x%29%3Becho"},
      {"https://example.org/`id`|sh", "https://example.org/%60id%60%7Csh"},
      {"https://example.org/!'*\"<>\\^{}", "https://example.org/%21%27%2A%22%3C%3E%5C%5E%7B%7D"},
      {"https://example.org/stra\xC3\x9F"
       "e",
       "https://example.org/stra%C3%9Fe"},
      {"https://example.org/100%25%zz%", "https://example.org/100%25%25zz%25"},
      {"ftp://example.org", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"https://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://example.org/a b", std::nullopt},
      {"https://example.org/\n--help", std::nullopt},
      {"https://example.org/\x7F", std::nullopt},
      {"fscommand\\wgame.exe", std::nullopt},
      {dir / "play.url", "https://example.org/play"},
      {dir / "inject.url", "https://example.org/%60id%60%7Csh"},
      {dir / "evil.url", std::nullopt},
      {dir / "page.txt", std::nullopt},
      {dir / "huge.url", std::nullopt},
      {dir / "link.url", std::nullopt},
      {dir / "pipe.url", std::nullopt},
      {dir / "missing.url", std::nullopt},
  };
  for (const auto& [target, expected] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(openable_url(target), expected);
  }
}

// Waits (boundedly) for the text of a file the opener writes.
std::string wait_for(const test::TempDir& dir, const std::string& name) {
  std::string text;
  // At most 500 waits of 20 ms, about 10 seconds; after that the text is still empty and the
  // caller's comparison fails. It returns at the first text seen, so a script writing several
  // files must write the awaited one last.
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    text = dir.read(name);
  }
  return text;
}

TEST(Shell, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  const std::string script = dir / "opener.sh";
  // Records the argument count and the first argument. A shell in between would cut the address at
  // its "&".
  dir.write("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  chmod(script.c_str(), 0700);
  set_url_opener(script);
  // ShellExecute reports success by a value above 32 and errors by smaller ones.
  EXPECT_GT(ShellExecuteA(nullptr, "open", "https://example.org/?q=x&y", nullptr, nullptr, 1), 32);
  EXPECT_EQ(wait_for(dir, "opened"), "1|https://example.org/?q=x&y");

  // Refused before any opener is sought: a target that is no web address, a verb other than
  // "open", and extra parameters.
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "/bin/sh", nullptr, nullptr, 1), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(nullptr, "edit", "https://example.org", nullptr, nullptr, 1), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "https://example.org", "-x", nullptr, 1), SE_ERR_NOASSOC);
  set_url_opener(dir / "missing");
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, 1), SE_ERR_FNF);
  set_url_opener(dir.path().string());  // a folder is no program
  EXPECT_EQ(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, 1), SE_ERR_FNF);
  set_url_opener("xdg-open");
}

TEST(Shell, TheOpenerIsFoundOnlyInAbsoluteFoldersOfPath) {
  test::TempDir dir;
  dir.write("bin/planted-opener", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
  chmod((dir / "bin/planted-opener").c_str(), 0700);
  // Copied into a string, since the setenv below may invalidate what getenv returned.
  const std::string old_path = getenv("PATH") != nullptr ? getenv("PATH") : "";
  const fs::path old_folder = fs::current_path();
  fs::current_path(dir.path());
  // An empty entry and "." both mean the working folder, and "bin" is relative to it. A search
  // that honoured relative entries would find the planted script through "bin".
  setenv("PATH", ":.:bin", 1);
  set_url_opener("planted-opener");
  const auto result = ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, 1);
  // Everything is put back before the checks, so a failure leaves no changed state to later tests.
  set_url_opener("xdg-open");
  setenv("PATH", old_path.c_str(), 1);
  fs::current_path(old_folder);
  EXPECT_EQ(result, SE_ERR_FNF);
  EXPECT_FALSE(fs::exists(dir.path() / "bin/ran"));
}

TEST(Shell, TheOpenerStartsWithDescriptorsZeroToTwoAndDefaultSignals) {
  test::TempDir dir;
  const std::string script = dir / "opener.sh";
  // "done" is written last, so once it has text the other two files are complete.
  dir.write("opener.sh",
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")\"\n"
            "ls -l /proc/self/fd > \"$out/fds\"\n"
            "grep -E '^Sig(Blk|Ign):' /proc/self/status > \"$out/signals\"\n"
            "echo done > \"$out/done\"\n");
  chmod(script.c_str(), 0700);
  set_url_opener(script);

  // What the game may hold when it opens a page: a descriptor without
  // close-on-exec, a blocked signal, an ignored one.
  const int inherited = open("/dev/null", O_RDONLY);
  // A number from 0 to 2 would pass the check below even if it leaked, and the test would prove
  // nothing.
  ASSERT_GE(inherited, 3);
  sigset_t blocked, old_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  // Blocked and ignored signals survive both fork and exec, so the opener would inherit them
  // unless they are reset on the way.
  pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);
  const auto old_usr2 = signal(SIGUSR2, SIG_IGN);
  const auto result = ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, 1);
  signal(SIGUSR2, old_usr2);
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  close(inherited);
  set_url_opener("xdg-open");
  ASSERT_GT(result, 32);
  ASSERT_EQ(wait_for(dir, "done"), "done\n");

  // Every descriptor of `ls` but the listing it reads itself.
  std::istringstream fds(dir.read("fds"));
  int count = 0;
  for (std::string line; std::getline(fds, line);) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    // ls holds the folder it lists open itself, shown as a target like /proc/123/fd.
    if (target.rfind("/proc/", 0) == 0 && target.size() > 3 && target.substr(target.size() - 3) == "/fd") continue;
    // Takes the word before the arrow: in "10:00 2 -> /dev/null" the last space before it precedes
    // the "2", leaving one character.
    const std::string number = line.substr(line.rfind(' ', arrow - 1) + 1, arrow - line.rfind(' ', arrow - 1) - 1);
    EXPECT_LE(std::stoi(number), 2) << line;
    ++count;
  }
  // Without this an empty listing would pass, since the loop would have checked nothing.
  EXPECT_GT(count, 0) << dir.read("fds");
  // The masks are hexadecimal with signal n at bit n - 1. On x86 Linux a SIGUSR1 left blocked (10)
  // would show as 200, an ignored SIGUSR2 (12) as 800.
  EXPECT_EQ(dir.read("signals"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

}  // namespace
}  // namespace nurax::platform
