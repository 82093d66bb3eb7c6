#include "foundation/log/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/log/log_filter_table.h"
#include "foundation/log/log_stream.h"
#include "log_capture.h"
#include "platform/holder_lock_file.h"
#include "testkit/holder_file.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

using test::log_everything;
using test::LogCapture;

// ---- the ".log.ini" language on a fresh table ----

struct Limits {
  const char* ini;
  int error, warning, info;  // of the filter "x"
  friend void PrintTo(const Limits& c, std::ostream* out) { *out << '"' << c.ini << '"'; }
};

class LogIniLimits : public ::testing::TestWithParam<Limits> {};

TEST_P(LogIniLimits, SetsTheLimitsOfTheSection) {
  const Limits& c = GetParam();
  LogFilterTable table;
  std::istringstream in(c.ini);
  EXPECT_EQ(parse_log_ini(in, table), 0);
  const LogFilter& x = table.filter_for("x");
  EXPECT_EQ(x.max_detail[0], c.error) << c.ini;
  EXPECT_EQ(x.max_detail[1], c.warning) << c.ini;
  EXPECT_EQ(x.max_detail[2], c.info) << c.ini;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, LogIniLimits,
    ::testing::Values(Limits{"[x]", INT_MAX, INT_MAX, INT_MAX}, Limits{"[x] -*", -1, -1, -1},
                      Limits{"[x] = -*", -1, -1, -1}, Limits{"[x] -", -1, -1, -1},  // a sign alone is its extreme
                      Limits{"[x] =0", 0, 0, 0},                                    // 0 sets exactly 0
                      Limits{"[x] =", 0, 0, 0},                                     // "=" alone is 0
                      Limits{"[x] = -3", 2, 2, 2},                                  // -n lowers to n - 1
                      Limits{"[x] -* =12", 12, 12, 12},                             // n raises
                      Limits{"[x] -* +", INT_MAX, INT_MAX, INT_MAX}, Limits{"[x] -* *", INT_MAX, INT_MAX, INT_MAX},
                      Limits{"[x] -* + 7", 7, 7, 7}, Limits{"[x] -* error=3", 3, -1, -1},
                      Limits{"[x] -* err = 3 warn=4 i=5", 3, 4, 5},
                      Limits{"[x] -* error 5", -1, -1, -1},                      // a bare digit is no number
                      Limits{"[x] -* error\n; why\n// and why\n=5", 5, -1, -1},  // comments keep the level
                      Limits{"[x] -* error #pragma\n=5", 5, 5, 5},               // a directive does not
                      Limits{"[x] -* error, =5", 5, 5, 5},
                      Limits{"[x] -* error/=5", -1, -1, -1},  // "/" takes the "=" with it
                      Limits{"[ 'x' ] -*", -1, -1, -1}, Limits{"[\"x\"]-*", -1, -1, -1},
                      Limits{"[\\x] -*", -1, -1, -1},                      // an escaped ordinary character
                      Limits{"[x] -* [*] =2", INT_MAX, INT_MAX, INT_MAX},  // "*" overrides every named filter
                      Limits{"[x] -* [*] -* [x] =2", 2, 2, 2}, Limits{"[x] =99999999999", INT_MAX, INT_MAX, INT_MAX}));

TEST(LogIni, SectionNamesTakeEscapesAndQuotes) {
  LogFilterTable table;
  std::istringstream in("[a\\tb] -*\n[\"c]d\"] -*\n['e f'] -*\n[g\\]h] -*\n");
  parse_log_ini(in, table);
  for (const char* name : {"a\tb", "c", "e f", "g]h"}) {
    ASSERT_NE(table.find(name), nullptr) << name;
    EXPECT_EQ(table.find(name)->max_detail[0], -1) << name;
  }
}

TEST(LogIni, NumbersBeforeAnySectionGoToTheEmptyName) {
  LogFilterTable table;
  std::istringstream in("-*");
  parse_log_ini(in, table);
  ASSERT_NE(table.find(""), nullptr);
  EXPECT_EQ(table.find("")->max_detail[0], -1);
  EXPECT_EQ(table.defaults().max_detail[0], INT_MAX);
}

TEST(LogIni, IncrementsAreIgnoredAndCounted) {
  LogFilterTable table;
  std::istringstream in("[x] -*\n+= 3\nerror -=*\n=2");
  EXPECT_EQ(parse_log_ini(in, table), 2);
  // Neither increment changed the limits, nor did they leave "error" current.
  EXPECT_EQ(table.filter_for("x").max_detail[0], 2);
  EXPECT_EQ(table.filter_for("x").max_detail[2], 2);
}

TEST(LogFilter, LowerRaiseAndCopies) {
  LogFilter f;
  EXPECT_EQ(f.untouched, 1);
  f.lower(log_warning_flag, 5);
  EXPECT_EQ(f.max_detail[1], 4);
  EXPECT_EQ(f.untouched, 0);
  f.lower(log_warning_flag, 9);  // never raises
  EXPECT_EQ(f.max_detail[1], 4);
  f.lower(log_error_flag | log_info_flag, INT_MIN + 1);
  EXPECT_EQ(f.max_detail[0], INT_MIN);
  f.lower(log_error_flag, INT_MIN);  // no overflow below INT_MIN
  EXPECT_EQ(f.max_detail[0], INT_MIN);
  f.raise(log_error_flag, 3);
  EXPECT_EQ(f.max_detail[0], 3);
  EXPECT_FALSE(f.passes(log_level_error, 4));
  EXPECT_TRUE(f.passes(log_level_error, 3));
  const LogFilter copy = f;
  EXPECT_EQ(copy.untouched, 1);
  EXPECT_EQ(copy.max_detail[0], 3);
}

// ---- the main log, as the program starts it ----

struct Line {
  const LogChannel* channel;
  int detail;
  const char* text;
};

struct LogCase {
  const char* name;
  const char* ini;
  std::vector<Line> lines;
  const char* expected;
  friend void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }
};

class MainLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(MainLog, WritesExactlyTheLinesTheIniLetThrough) {
  const LogCase& c = GetParam();
  LogCapture log(c.ini);
  for (const Line& line : c.lines) line.channel->message(line.detail) << line.text;
  EXPECT_EQ(log.text(), c.expected);
}

const LogCase main_log_cases[] = {
    {"everything",
     log_everything,
     {{&io::log_warning, 0, "w"},
      {&io::log_error, 0, "e"},
      {&io::log_info, 0, "i"},
      {&default_log, 0, "two\nlines"},
      {&default_error_log, 0, "bad\n"}},
     "[nurax.io] warning: w\n"
     "[nurax.io] error: e\n"
     "[nurax.io] i\n"
     "[] two\n"
     "   lines\n"
     "[] error: bad\n"},
    {"silenced_io_errors",
     "[!] *\n[*] *\n[nurax.io]\nerror = -*\n",
     {{&io::log_error, 0, "e"}, {&io::log_warning, 0, "w"}, {&io::log_info, 0, "i"}},
     "[nurax.io] warning: w\n"
     "[nurax.io] i\n"},
    {"global_info_up_to_3",
     "[!]\ninfo = 3\n",
     {{&io::log_info, 3, "three"},
      {&io::log_info, 4, "four"},
      {&io::log_warning, 0, "w"},
      {&exception_log, 0, "x"},
      {&default_log, 0, "the default filter stays closed"}},
     "[nurax.io] three\n"},
    {"star_reopens_named",
     "[!] *\n[nurax.io] = -*\n[*] = 2\n",
     {{&io::log_info, 2, "two"}, {&io::log_info, 3, "three"}, {&io::log_error, 0, "e"}},
     "[nurax.io] two\n"
     "[nurax.io] error: e\n"},
    {"level_word_and_bare_digit", "[!] *\n[nurax.io] -*\nerror 5\n", {{&io::log_error, 0, "e"}}, ""},
    {"level_word_and_number",
     "[!] *\n[nurax.io] -*\nerror = 5\n",
     {{&io::log_error, 5, "five"}, {&io::log_error, 6, "six"}, {&io::log_warning, 0, "w"}},
     "[nurax.io] error: five\n"},
    {"global_only_keeps_named",
     "[!] *\n",
     {{&exception_log, 0, "x"}, {&default_log, 0, "unnamed use the closed default"}},
     "[exception] error: x\n"},
};

INSTANTIATE_TEST_SUITE_P(Ini, MainLog, ::testing::ValuesIn(main_log_cases),
                         [](const ::testing::TestParamInfo<LogCase>& param) { return std::string(param.param.name); });

TEST(MainLogFile, NoIniMeansNoLogFile) {
  LogCapture log;
  exception_log.message() << "x";
  io::log_error.message() << "y";
  default_log.message() << "z";
  EXPECT_FALSE(log.has_log());
  EXPECT_FALSE(exception_log.message());  // a filtered message has no stream
}

TEST(MainLogFile, IniIsReadOnceAtTheFirstMessageEvenWhenFiltered) {
  LogCapture log;
  default_log.message() << "before";
  log.dir.write("game.log.ini", log_everything);
  exception_log.message() << "after";
  EXPECT_FALSE(log.has_log());
}

TEST(MainLogFile, IncrementInIniGivesOneWarningAndLogsOn) {
  LogCapture log(std::string(log_everything) + "[nurax.io] += 3\n-= 1\n");
  EXPECT_NO_THROW(exception_log.message() << "x");
  EXPECT_EQ(log.text(), "[nurax.io] warning: '" + log.ini_path() +
                            "': \"+=\" and \"-=\" are not supported; ignored\n"
                            "[exception] error: x\n");
}

TEST(MainLogFile, PreviousLogIsKeptAsPrev) {
  LogCapture log(log_everything);
  log.dir.write("game.log", "last run\n");
  log.dir.write("game.prev.log", "run before\n");
  default_log.message() << "this run";
  EXPECT_EQ(log.text(), "[] this run\n");
  EXPECT_EQ(log.dir.read("game.prev.log"), "last run\n");
  EXPECT_EQ(main_log_path(), log.log_path());
}

// ---- logs held until the program knows whether their files are its own ----

// Another process's hold on a log: the lock beside it, taken through an
// open file of its own (flock locks of two opens exclude each other).
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& log_path)
      : fd_(::open((log_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
  ~OtherHolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  OtherHolder(const OtherHolder&) = delete;
  OtherHolder& operator=(const OtherHolder&) = delete;
  bool take() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

// What a log file of its own writes, made while the logs are held (as the
// renderer's "d3d.log" is made on its first message).
class OtherLog {
 public:
  explicit OtherLog(const std::string& path)
      : stream_(buffer_, path, file_mode::out | file_mode::trunc), channel_(&stream_, "", log_info_flag, 0) {}
  void write(const char* text) const { channel_.message() << text; }

 private:
  LogFileBuf buffer_;
  LogStream stream_;
  LogChannel channel_;
};

TEST(HeldLogs, EveryLogWaitsForTheDecisionThenGoesToItsFile) {
  LogCapture log(log_everything);
  log.dir.write("game.log", "last run\n");
  hold_log_files();
  default_log.message() << "before the lock";
  const OtherLog other(log.dir / "other.log");
  other.write("other before");
  EXPECT_EQ(log.text(), "last run\n");
  EXPECT_FALSE(std::filesystem::exists(log.dir.path() / "other.log"));
  EXPECT_EQ(held_main_log_text(), "[] before the lock\n");

  write_held_log_files();
  default_log.message() << "after";
  other.write("other after");
  EXPECT_EQ(log.text(), "[] before the lock\n[] after\n");
  EXPECT_EQ(log.dir.read("game.prev.log"), "last run\n");
  EXPECT_EQ(log.dir.read("other.log"), "[] other before\n[] other after\n");
  EXPECT_EQ(held_main_log_text(), std::nullopt);
}

// A start refused by the lock: its lines go to standard error and nothing
// afterwards, the release at exit included, opens the running copy's log.
TEST(HeldLogs, ALogSentToStandardErrorNeverGoesBackToItsFile) {
  LogCapture log(log_everything);
  log.dir.write("game.log", "the running copy's\n");
  hold_log_files();
  default_log.message() << "refused";
  ::testing::internal::CaptureStderr();
  write_held_logs_to_stderr();
  write_held_log_files();  // as the release at exit does
  default_log.message() << "a static destructor's line";
  const std::string error_output = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_output, "[] refused\n[] a static destructor's line\n");
  EXPECT_EQ(log.text(), "the running copy's\n");
  EXPECT_FALSE(std::filesystem::exists(log.dir.path() / "game.prev.log"));
}

// A log file that another copy writes (a second save set started from the
// same folder shares it, or a start that ends before the lock): it is
// neither put aside nor written; the lines go to standard error. Without
// that holder the log is written as always.
TEST(HeldLogs, ALogAnotherProcessHoldsStaysInPlace) {
  LogCapture log(log_everything);
  log.dir.write("game.log", "the running copy's\n");
  const OtherHolder running(log.log_path());
  ASSERT_TRUE(running.take());
  hold_log_files();
  default_log.message() << "beside it";
  ::testing::internal::CaptureStderr();
  write_held_log_files();
  default_log.message() << "more";
  const std::string error_output = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_output, "[] beside it\n[] more\n");
  EXPECT_EQ(log.text(), "the running copy's\n");
  EXPECT_FALSE(std::filesystem::exists(log.dir.path() / "game.prev.log"));
}

// flock failing as on a file system without a lock service.
class FlockFails {
 public:
  FlockFails() { ::setenv("NURAX_TEST_FLOCK_FAILS", "1", 1); }
  ~FlockFails() { ::unsetenv("NURAX_TEST_FLOCK_FAILS"); }
  FlockFails(const FlockFails&) = delete;
  FlockFails& operator=(const FlockFails&) = delete;
};

// Where flock cannot serve, the log's lock is a file naming its holder:
// a log it names a live holder of stays in place; without one the log is
// written, its lock file there while it is open.
TEST(HeldLogs, WhereFlockFailsTheLogsLockIsAFileNamingItsHolder) {
  const FlockFails fails;
  {
    LogCapture log(log_everything);
    log.dir.write("game.log", "the running copy's\n");
    const int folder = ::open(log.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    platform::HolderLockFile running;
    platform::LockHolder none;
    ASSERT_EQ(platform::take_holder_lock(folder, "game.log.pid", running, none), platform::HolderLock::taken);
    hold_log_files();
    default_log.message() << "beside it";
    ::testing::internal::CaptureStderr();
    write_held_log_files();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[] beside it\n");
    EXPECT_EQ(log.text(), "the running copy's\n");
    platform::release_holder_lock(running);
    ::close(folder);
  }
  LogCapture log(log_everything);
  default_log.message() << "alone";
  EXPECT_EQ(log.text(), "[] alone\n");
  EXPECT_TRUE(std::filesystem::exists(log.dir.path() / "game.log.pid"));
}

// The buffers outlive the run (static destructors may log), so their
// locks are given up at exit: a holder file left behind would name an ended
// process, and on another computer sharing the folder keep the log from
// every later run. Exit's own release of held logs writes the second one.
TEST(HeldLogs, WhereFlockFailsAnExitLeavesNoHolderFile) {
  const FlockFails fails;
  LogCapture log(log_everything);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    default_log.message() << "written";
    const OtherLog other(log.dir / "other.log");
    hold_log_files();
    other.write("held until exit");
    std::exit(0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(log.text(), "[] written\n");
  EXPECT_EQ(log.dir.read("other.log"), "[] held until exit\n");
  EXPECT_FALSE(std::filesystem::exists(log.dir.path() / "game.log.pid"));
  EXPECT_FALSE(std::filesystem::exists(log.dir.path() / "other.log.pid"));
}

struct ForeignHolder {
  const char* name;
  void (*change)(test::HolderFields& fields);
  std::string (*where)(const test::HolderFields& fields);
  friend void PrintTo(const ForeignHolder& c, std::ostream* out) { *out << c.name; }
};

class LogHeldElsewhere : public ::testing::TestWithParam<ForeignHolder> {};

// A holder file nothing here can judge keeps the log from this run, and
// every run after, until it is removed: the first line to standard error
// says so, naming the log and the file.
TEST_P(LogHeldElsewhere, IsToldOnceBeforeItsLinesGoToStandardError) {
  const ForeignHolder& c = GetParam();
  const FlockFails fails;
  LogCapture log(log_everything);
  log.dir.write("game.log", "theirs\n");
  test::HolderFields fields = test::this_holder();
  fields.pid = 4242;
  c.change(fields);
  const std::string holder_text = test::holder_file_text(fields);
  log.dir.write("game.log.pid", holder_text);
  ::testing::internal::CaptureStderr();
  default_log.message() << "one";
  default_log.message() << "two";
  const std::string error_output = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_output, "The log '" + log.log_path() + "' is held by process 4242 " + c.where(fields) +
                              ", as the file '" + log.log_path() +
                              ".pid' says: its lines go to standard error until that file is removed, which may be "
                              "done once the program no longer runs there.\n[] one\n[] two\n");
  EXPECT_EQ(log.text(), "theirs\n");
  EXPECT_EQ(log.dir.read("game.log.pid"), holder_text);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, LogHeldElsewhere,
    ::testing::Values(
        ForeignHolder{"another computer", [](test::HolderFields& f) { f.host = "elsewhere"; },
                      [](const test::HolderFields&) { return std::string("on the computer 'elsewhere'"); }},
        ForeignHolder{"another pid namespace", [](test::HolderFields& f) { f.pid_namespace = "pid:[1]"; },
                      [](const test::HolderFields& f) {
                        return "in another process namespace (a sandbox or container) on this computer ('" + f.host +
                               "')";
                      }}));

TEST(HeldLogs, TheLogsOwnLockIsHeldWhileItsFileIsOpen) {
  LogCapture log(log_everything);
  default_log.message() << "this copy's";
  EXPECT_EQ(log.text(), "[] this copy's\n");
  const OtherHolder next(log.log_path());
  EXPECT_FALSE(next.take());
}

TEST(MainLogFile, MessageAsUsesTheOtherNameAndItsFilter) {
  LogCapture log("[!] *\n[*] *\n[other] -*\n");
  io::log_warning.message_as("game.thing", 0) << "as";
  io::log_warning.message_as("other", 0) << "closed";
  EXPECT_EQ(log.text(), "[game.thing] warning: as\n");
}

TEST(MainLogFile, HelpersAndFileName) {
  LogCapture log(log_everything);
  log_message(default_log, "a");
  log_message_char(default_log, 'b');
  default_log.message_text("c");
  EXPECT_EQ(log.text(), "[] a\n[] b\n[] c\n");
  ASSERT_NE(default_log.file_name(), nullptr);
  EXPECT_EQ(std::string(default_log.file_name()), log.log_path());
}

// The channels on the main log share its sink: one that never wrote names
// the file another channel made.
TEST(MainLogFile, AChannelThatNeverWroteNamesTheMainLogAnotherMade) {
  LogCapture log(log_everything);
  const LogChannel quiet("quiet", log_info_flag, 0);
  exception_log.message() << "made by another channel";
  ASSERT_NE(quiet.file_name(), nullptr);
  EXPECT_EQ(std::string(quiet.file_name()), log.log_path());
}

// A test starts over as the program starts: what an earlier test made (a
// channel's sink, the main log, a held log) does not answer for it, and a
// channel that wrote and is gone does not stand in the way.
TEST(MainLogFile, AStartOverKeepsNothingAnEarlierTestMade) {
  {
    LogCapture earlier(log_everything);
    const LogChannel gone("gone", log_info_flag, 0);
    gone.message() << "made by a channel that ends with the test";
    hold_log_files();
    default_log.message() << "held";
    ASSERT_NE(default_log.file_name(), nullptr);
  }
  LogCapture log(log_everything);
  EXPECT_EQ(default_log.file_name(), nullptr);
  EXPECT_EQ(exception_log.file_name(), nullptr);
  EXPECT_EQ(main_log_path(), "");
  EXPECT_EQ(held_main_log_text(), std::nullopt);
  exception_log.message() << "this test's";
  ASSERT_NE(default_log.file_name(), nullptr);
  EXPECT_EQ(std::string(default_log.file_name()), log.log_path());
  EXPECT_EQ(log.text(), "[exception] error: this test's\n");
}

TEST(MainLogFile, SilentLogDropsEverything) {
  LogCapture log(log_everything);
  silent_log.message() << "nothing";
  EXPECT_FALSE(log.has_log());
}

TEST(MainLogFile, UnfilteredTextReachesTheLogWhileLoggingIsOff) {
  LogCapture log;
  ASSERT_TRUE(write_main_log_unfiltered("frame 1\nframe 2\n"));
  EXPECT_EQ(log.text(), "frame 1\nframe 2\n");
}

TEST(MainLogFile, UnfilteredTextContinuesTheLastMessage) {
  LogCapture log(log_everything);
  exception_log.message() << "crash";
  ASSERT_TRUE(write_main_log_unfiltered("frame 1\nframe 2\n"));
  const std::string indent(19, ' ');
  EXPECT_EQ(log.text(), "[exception] error: crash\n" + indent + "frame 1\n" + indent + "frame 2\n");
}

TEST(MainLogFile, ThreadsNeverInterleaveTheLinesOfAMessage) {
  LogCapture log(log_everything);
  const LogChannel a("thread.a", log_info_flag, 0);
  const LogChannel b("thread.b", log_info_flag, 0);
  constexpr int messages = 200;
  auto run = [&](const LogChannel& channel) {
    for (int i = 0; i < messages; ++i) channel.message() << "first\nsecond\nthird";
  };
  std::thread ta(run, std::cref(a));
  std::thread tb(run, std::cref(b));
  ta.join();
  tb.join();

  std::istringstream text(log.text());
  std::string line;
  int count = 0;
  while (std::getline(text, line)) {
    ASSERT_TRUE(line == "[thread.a] first" || line == "[thread.b] first") << line;
    std::string second, third;
    ASSERT_TRUE(std::getline(text, second) && std::getline(text, third));
    EXPECT_EQ(second, std::string(11, ' ') + "second");
    EXPECT_EQ(third, std::string(11, ' ') + "third");
    ++count;
  }
  EXPECT_EQ(count, 2 * messages);
}

// ---- a log buffer of its own ----

TEST(LogFileBuf, LongMessagesKeepTheirIndentAcrossWriteOuts) {
  test::TempDir dir;
  LogFileBuf buffer;
  LogStream stream(buffer, dir / "own.log", file_mode::out | file_mode::trunc);
  const LogChannel channel(&stream, "d3d", log_warning_flag, 0);
  LogCapture log(log_everything);  // opens the filters; the main log stays empty

  // Lines of several lengths, so write-outs fall both inside a line and
  // just after a line break.
  std::string message, expected = "[d3d] warning: ";
  const std::string indent(15, ' ');
  for (int i = 0; i < 3000; ++i) {
    const std::string line(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26));
    message += line + "\n";
    expected += (i == 0 ? "" : indent) + line + "\n";
  }
  channel.message() << message;
  EXPECT_EQ(dir.read("own.log"), expected);
  EXPECT_FALSE(log.has_log());
}

TEST(LogFileBuf, UnnamedChannelHasNoBracketsAndAMissingNewlineIsAdded) {
  test::TempDir dir;
  LogFileBuf buffer;
  LogStream stream(buffer, dir / "own.log", file_mode::out);
  const LogChannel plain(&stream, log_error_flag, 0);
  LogCapture log(log_everything);
  plain.message() << "one";
  plain.message() << "two\n";
  EXPECT_EQ(dir.read("own.log"), "error: one\nerror: two\n");
}

TEST(LogFileBuf, ABufferWithoutFileDropsItsText) {
  LogFileBuf buffer;
  LogStream stream(buffer);
  stream << "text";
  stream.flush();
  EXPECT_TRUE(stream.bad());
}

}  // namespace
}  // namespace nurax
