/*
 * Follows program arguments on their way to application settings. BuildCommandLine joins the
 * arguments into one string, CommandLineOptions takes the program's name off it, and
 * SplitCommandLineOptions passes each name and value to a callback. The fixture's tests enter
 * later, at ParseCmdLineString, and check the fields it sets on a TestApp. They first point the
 * app data directory at a temporary folder, because the numbered demo files found there decide
 * which file name is chosen.
 */
#include "framework/app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/app/app_data_dir.h"
#include "framework/app/app_test_support.h"

namespace Lark {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// An unclosed quote yields a made-up option instead of an empty list, so it can't be mistaken for
// a command line without options.
Options OptionsOf(const std::vector<std::string>& args) {
  Options out;
  const std::optional<std::string> text = CommandLineOptions(BuildCommandLine(args));
  if (!text) return {{"<unclosed>", ""}};
  SplitCommandLineOptions(*text,
                          [&](const std::string& name, const std::string& value) { out.emplace_back(name, value); });
  return out;
}

TEST(CommandLine, ArgumentsBecomeNamedOptions) {
  const struct {
    std::vector<std::string> args;
    Options options;
  } cases[] = {
      {{"ostrel"}, {}},
      {{"ostrel", "-play"}, {{"-play", ""}}},
      {{"ostrel", "-play", "-record"}, {{"-play", ""}, {"-record", ""}}},
      {{"ostrel", "-recnum=2"}, {{"-recnum", "2"}}},
      // An argument with a blank is quoted whole, and its quotes are dropped again.
      {{"ostrel", "-demofile=/tmp/my demos/a.dmo"}, {{"-demofile", "/tmp/my demos/a.dmo"}}},
      {{"/opt/my games/ostrel", "-screensaver"}, {{"-screensaver", ""}}},
      {{"ostrel", "=orphan", "-play"}, {{"-play", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(OptionsOf(c.args), c.options) << BuildCommandLine(c.args);
}

// A quoted name may hold blanks and ends at its closing quote. A name alone leaves an empty
// string, while a quote that never closes gives nullopt.
TEST(CommandLine, TheProgramsNameEndsAtItsQuoteOrBlank) {
  EXPECT_EQ(CommandLineOptions("\"C:\\My Games\\ostrel.exe\" -play"), "-play");
  EXPECT_EQ(CommandLineOptions("ostrel.exe -play -record"), "-play -record");
  EXPECT_EQ(CommandLineOptions("ostrel.exe"), "");
  EXPECT_EQ(CommandLineOptions("\"ostrel.exe -play"), std::nullopt);
}

TEST(CommandLine, AbsolutePaths) {
  // Drive letters and backslashes count on every platform, and "C:" is enough by itself. A slash
  // further in, as in "ab/c", is not.
  for (const char* path : {"/tmp/a.dmo", "C:\\demos\\a.dmo", "C:", "\\\\\\server"}) EXPECT_TRUE(IsAbsolutePath(path));
  for (const char* path : {"", "a", "a.dmo", "demos/a.dmo", "ab/c"}) EXPECT_FALSE(IsAbsolutePath(path)) << path;
}

class CommandLineOptionsTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetAppDataDir(mTemp / "demos");
    std::filesystem::create_directories(mTemp.path() / "demos");
  }
  // The contents are a stub, since the tests look only at the names and at which files exist.
  void MakeDemos(std::initializer_list<int> numbers) {
    for (const int n : numbers) mTemp.write("demos/larkapp" + std::to_string(n) + ".dmo", "demo");
  }
  std::string Demo(const std::string& name) const { return mTemp / ("demos/" + name); }
};

TEST_F(CommandLineOptionsTest, OptionsSetTheirFields) {
  test::TestApp app;
  // Set beforehand to show that -play also turns recording off; -record below does the reverse.
  app.mRecording = true;
  app.ParseCmdLineString("-play -screensaver -changedir=/opt/ostrel -custom=42");
  EXPECT_TRUE(app.mPlaying);
  EXPECT_FALSE(app.mRecording);
  EXPECT_TRUE(app.mScreenSaverMode);
  EXPECT_EQ(app.mStartupFolder, "/opt/ostrel");
  EXPECT_EQ(app.mCustomValue, "42");

  app.ParseCmdLineString("-record -demofile=mine.dmo");
  EXPECT_TRUE(app.mRecording);
  EXPECT_FALSE(app.mPlaying);
  // A relative name is placed in the demo folder, while the absolute path below is kept as given.
  EXPECT_EQ(app.mDemoFileName, Demo("mine.dmo"));
  app.ParseCmdLineString("\"-demofile=/var/tmp/my demo.dmo\"");
  EXPECT_EQ(app.mDemoFileName, "/var/tmp/my demo.dmo");
}

TEST_F(CommandLineOptionsTest, RecordingIntoNumberedFilesDropsTheOldest) {
  MakeDemos({1, 2, 3});
  mTemp.write("demos/larkappX.dmo", "not numbered");
  test::TestApp app;
  app.ParseCmdLineString("-recnum=2");
  EXPECT_TRUE(app.mRecording);
  EXPECT_FALSE(app.mPlaying);
  // The new number is one past the highest, 3 + 1 = 4. The two newest existing files stay, so
  // larkapp1 goes; larkappX has no number and is left alone.
  EXPECT_EQ(app.mDemoFileName, Demo("larkapp4.dmo"));
  EXPECT_FALSE(std::filesystem::exists(Demo("larkapp1.dmo")));
  EXPECT_TRUE(std::filesystem::exists(Demo("larkapp2.dmo")));
  EXPECT_TRUE(std::filesystem::exists(Demo("larkapp3.dmo")));
  EXPECT_TRUE(std::filesystem::exists(Demo("larkappX.dmo")));
}

TEST_F(CommandLineOptionsTest, RecordingKeepsFiveByDefault) {
  MakeDemos({1, 2, 3, 4});
  test::TestApp app;
  // Zero does not mean that nothing is kept: all four files are within the default, so even the
  // oldest stays.
  app.ParseCmdLineString("-recnum=0");
  EXPECT_TRUE(std::filesystem::exists(Demo("larkapp1.dmo")));
  EXPECT_EQ(app.mDemoFileName, Demo("larkapp5.dmo"));
}

TEST_F(CommandLineOptionsTest, PlayingNumberedFilesCountsBackFromTheNewest) {
  test::TestApp app;
  app.ParseCmdLineString("-playnum=1");
  EXPECT_EQ(app.mDemoFileName, Demo("larkapp0.dmo"));  // none yet: the reader will say so
  MakeDemos({1, 2, 3});
  // The newest file counts as 1, so with 3 as the highest number -playnum=2 gives 3 - 2 + 1 = 2.
  // Zero is treated like 1.
  for (const auto& [option, file] : std::vector<std::pair<std::string, std::string>>{
           {"-playnum=1", "larkapp3.dmo"}, {"-playnum=2", "larkapp2.dmo"}, {"-playnum=0", "larkapp3.dmo"}}) {
    app.mRecording = true;
    app.ParseCmdLineString(option);
    EXPECT_EQ(app.mDemoFileName, Demo(file)) << option;
    EXPECT_TRUE(app.mPlaying);
    EXPECT_FALSE(app.mRecording);
  }
}

TEST_F(CommandLineOptionsTest, AnUnknownOptionEndsTheProgramWithItsName) {
  test::TestApp app;
  // Option names are case-sensitive, so -play passes and -Play is refused. EXPECT_EXIT runs the
  // call in a child process and matches the text against its stderr; the exit code is 0 despite
  // the fatal error.
  EXPECT_EXIT(app.ParseCmdLineString("-play -Play"), ::testing::ExitedWithCode(0),
              "FATAL ERROR \\| Invalid command line parameter: -Play");
}

}  // namespace
}  // namespace Lark
