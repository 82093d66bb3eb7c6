#include "framework/debug/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/debug/crash_facts.h"
#include "framework/debug/crash_report_text.h"
#include "platform/folders.h"
#include "testkit/temp_dir.h"

extern char** environ;

namespace Lark {
namespace {

namespace fs = std::filesystem;

// Runs a copy of the crashing helper named "game" in the folder (so that
// the dump and the log, which go beside the executable, land there) with
// the reporter (the real one beside this test unless given) and returns its
// wait status; the helper waits for the reporter before it dies.
int RunChild(const nurax::test::TempDir& dir, const std::vector<std::string>& extra, std::string reporter = {}) {
  const fs::path here = fs::path(nurax::platform::executable_path()).parent_path();
  fs::copy_file(here / "debug_crash_child", dir.path() / "game", fs::copy_options::overwrite_existing);
  if (reporter.empty()) reporter = (here / "crash_reporter").string();
  std::vector<std::string> args = {dir / "game", dir / "reports", reporter};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
  }
  // The sanitizer's own handlers would report the fault instead of ours.
  env.emplace_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:detect_leaks=0");
  env.push_back("XDG_STATE_HOME=" + (dir / "state"));
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(CrashHandler, SegvLeavesReportWithSignalModuleAndBacktrace) {
  const nurax::test::TempDir dir;
  const int status = RunChild(dir, {"segv", "level 3, score 1200", "DEMO-BYTES"});
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

  const std::string report = dir.read("reports/crash.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
  EXPECT_NE(report.find("Signal: SIGSEGV (11)"), std::string::npos);
  EXPECT_NE(report.find("Module: game\r\n"), std::string::npos);
  EXPECT_NE(report.find("write_nowhere+"), std::string::npos) << report;
  EXPECT_NE(report.find("fail_in_child_function+"), std::string::npos) << report;
  EXPECT_NE(report.find("RIP:"), std::string::npos);
  EXPECT_NE(report.find("System: Linux"), std::string::npos);
  // The application's text comes last, after an empty line.
  EXPECT_NE(report.find("\r\n\r\nlevel 3, score 1200\r\n"), std::string::npos);
  EXPECT_EQ(dir.read("reports/crash.dmo"), "DEMO-BYTES");
}

TEST(CrashHandler, TheDumpGoesBesideTheProgramAndTheCallStackIntoItsLog) {
  const nurax::test::TempDir dir;
  dir.write("game.dmp", "an earlier crash");
  const int status = RunChild(dir, {"segv"});
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  EXPECT_EQ(dir.read("game.dmp").rfind("nurax crash dump 1\n", 0), 0u);
  EXPECT_EQ(fs::status(dir.path() / "game.dmp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(dir.read("game.prev.dmp"), "an earlier crash");
  EXPECT_FALSE(fs::exists(dir.path() / "reports/crash.dmp"));
  // Kept under a name of its own while the crash is reported, out of the
  // way of the starts that follow.
  EXPECT_FALSE(fs::exists(dir.path() / "game.log"));
  const std::string log = dir.read("game.crash.log");
  EXPECT_NE(log.find("CallStack:"), std::string::npos) << log;
  EXPECT_NE(log.find("write_nowhere"), std::string::npos) << log;
  // The reporter read that dump.
  EXPECT_EQ(dir.read("reports/crash.txt").rfind("Exception: Access Violation", 0), 0u);
}

// A shell script in place of the reporter that runs the command with the
// report folder as $2; its path.
std::string StandInReporter(const nurax::test::TempDir& dir, const std::string& command) {
  dir.write("reporter", "#!/bin/sh\n" + command + "\n");
  fs::permissions(dir.path() / "reporter", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(dir.path() / "reports");
  return dir / "reporter";
}

TEST(CrashHandler, TheReporterStartsWithNoSignalBlockedOrIgnored) {
  const nurax::test::TempDir dir;
  // Notes the signal state it was started with.
  const std::string reporter = StandInReporter(dir, "exec cat /proc/self/status > \"$2/status\"");
  for (const char* how : {"segv", "abort"}) {
    const int status = RunChild(dir, {how}, reporter);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    const std::string state = dir.read("reports/status");
    EXPECT_NE(state.find("\nSigBlk:\t0000000000000000\n"), std::string::npos) << how << "\n" << state;
    EXPECT_NE(state.find("\nSigIgn:\t0000000000000000\n"), std::string::npos) << how << "\n" << state;
    fs::remove(dir.path() / "reports/status");
  }
}

TEST(CrashHandler, TheReporterStartsWithOnlyTheStandardDescriptors) {
  const nurax::test::TempDir dir;
  // ls's own look at the folder takes the lowest free descriptor, 3.
  const std::string reporter = StandInReporter(dir, "exec ls /proc/self/fd > \"$2/descriptors\"");
  // The game inherits a descriptor, as a pipe of the shell that started it.
  int inherited[2];
  ASSERT_EQ(pipe(inherited), 0);
  const int status = RunChild(dir, {"segv"}, reporter);
  close(inherited[0]);
  close(inherited[1]);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(dir.read("reports/descriptors"), "0\n1\n2\n3\n");
}

TEST(CrashHandler, AbortIsUnknownExceptionAndLeavesNoDemoWhenNoneRecords) {
  const nurax::test::TempDir dir;
  // A demo left by an earlier crash must not pass for this one's.
  dir.write("reports/crash.dmo", "OLD");
  fs::permissions(dir.path() / "reports", fs::perms::owner_all, fs::perm_options::replace);
  const int status = RunChild(dir, {"abort"});
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  const std::string report = dir.read("reports/crash.txt");
  EXPECT_EQ(report.rfind("Unknown exception: (code 0x40000015) at address ", 0), 0u) << report;
  EXPECT_FALSE(fs::exists(dir.path() / "reports/crash.dmo"));
  EXPECT_EQ(dir.read("reports/crash.prev.dmo"), "OLD");
}

CrashFacts FactsOf(int signal, int code) {
  CrashFacts facts;
  facts.mSignal = signal;
  facts.mCode = code;
  facts.mRegisters["rsp"] = 0x7fff0000;
  return facts;
}

TEST(CrashReportText, CodesAndNames) {
  EXPECT_EQ(CrashExceptionCode(FactsOf(SIGSEGV, SEGV_MAPERR)), 0xC0000005u);
  EXPECT_EQ(CrashExceptionCode(FactsOf(SIGFPE, FPE_INTDIV)), 0xC0000094u);
  CrashFacts overflow = FactsOf(SIGSEGV, SEGV_ACCERR);
  overflow.mFaultAddress = 0x7ffefff8;
  EXPECT_EQ(CrashExceptionCode(overflow), 0xC00000FDu);
  EXPECT_EQ(CrashExceptionName(0xC00000FD), "Stack Overflow");
  EXPECT_EQ(CrashExceptionName(0), "Wait 0");
  EXPECT_EQ(CrashExceptionName(0x12345678), std::nullopt);

  const CrashReport report = BuildCrashReport(FactsOf(SIGABRT, 0), "");
  EXPECT_EQ(report.mText.rfind("Unknown exception: (code 0x40000015) at address 0000000000000000 in thread 0\r\n", 0),
            0u);
  EXPECT_EQ(report.mTitle, "Exception at 0000:00000000");
}

TEST(CrashFactsParse, ReadsDumpAndRefusesOtherText) {
  const std::string dump =
      "nurax crash dump 1\nreason signal\nsignal 11 code 1 address 0x0000000000000010\nthread 42\n"
      "registers\nrip 0x0000555500001010\nrbp 0x0000000000001000\n"
      "stack 0x0000000000001000 16\n0000000000001000 00 20 00 00 00 00 00 00 34 12 00 00 00 00 00 00\n"
      "maps\n555500000000-555500002000 r-xp 00000000 08:01 1234 /opt/game/ostrel\n"
      "7ffd00000000-7ffd00001000 rw-p 00000000 00:00 0 [stack]\nend\n";
  const std::optional<CrashFacts> facts = ParseCrashDump(dump);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->mSignal, 11);
  EXPECT_EQ(facts->mFaultAddress, 0x10u);
  EXPECT_EQ(facts->mThread, 42);
  EXPECT_EQ(facts->Register("rip"), 0x555500001010u);
  EXPECT_EQ(facts->StackWord(0x1008), 0x1234u);
  EXPECT_EQ(facts->StackWord(0x1009), std::nullopt);  // runs past the copy
  const std::optional<LogicalAddress> where = FindLogicalAddress(*facts, 0x555500001010);
  ASSERT_TRUE(where);
  EXPECT_EQ(where->mModule, "ostrel");
  EXPECT_EQ(where->mSection, 1u);
  EXPECT_EQ(where->mOffset, 0x1010u);
  EXPECT_FALSE(FindLogicalAddress(*facts, 0x7ffd00000010));  // anonymous

  EXPECT_FALSE(ParseCrashDump("something else\n"));
  // A stack claiming more bytes than the text could hold.
  EXPECT_FALSE(ParseCrashDump("nurax crash dump 1\nstack 0x1000 999999999\n00\nend\n"));
}

}  // namespace
}  // namespace Lark
