#include "foundation/crash/call_stack.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <sstream>
#include <stop_token>
#include <string>

namespace nurax {
namespace {

TEST(CallStack, FrameLinesReadLikeCalls) {
  const std::int32_t five = 5;
  TypeDescription d{"int", "int", 0, "x"};
  TypeAndValue x(d, symbol_tag_base_type, base_int, 4, reinterpret_cast<std::uintptr_t>(&five));
  x.read_values();
  d.name = "y";
  TypeAndValue y(d, symbol_tag_base_type, base_int, 4, reinterpret_cast<std::uintptr_t>(&five));
  y.read_values();

  EXPECT_EQ(frame_line("game::step", 0x401000, {x, y}), "game::step(int x = 5, int y = 5);");
  EXPECT_EQ(frame_line("main", 0x401000, {}), "main();");
  // Without a symbol: the low 32 bits of the address, eight upper-case digits.
  EXPECT_EQ(frame_line("", 0x7f12abcdef01ULL, {}), "0xABCDEF01();");
  EXPECT_EQ(frame_line("", 0x1234, {}), "0x00001234();");

  // A string from the crashed process cannot forge a line of the log.
  const char* forged = "a\n[] error: forged";
  TypeAndValue text({"char", "char", 1, "text"}, symbol_tag_base_type, base_char, 1,
                    reinterpret_cast<std::uintptr_t>(&forged));
  text.read_values();
  EXPECT_EQ(frame_line("log", 0x401000, {text}), "log(char* text = \"a\\n[] error: forged\");");
}

TEST(CallStack, FunctionNamesLoseParametersReturnTypesAndQualifiers) {
  const struct {
    const char* symbol;
    const char* name;
  } cases[] = {
      {"main", "main"},
      {"_ZN5nurax4Game6updateEf", "nurax::Game::update"},
      {"_ZNK5nurax4Game5scoreEv", "nurax::Game::score"},
      {"_Z3maxIiET_S0_S0_", "max<int>"},
      {"_ZN12_GLOBAL__N_19crash_nowEv", "(anonymous namespace)::crash_now"},
      {"_Z4stepi.cold", "step"},
      {"__libc_start_main@@GLIBC_2.34", "__libc_start_main"},
      {"not a mangled name", "not a mangled name"},
  };
  for (const auto& c : cases) EXPECT_EQ(frame_function_name(c.symbol), c.name) << c.symbol;
}

[[gnu::noinline]] std::string report_from_here() {
  std::ostringstream out;
  // A crash's report gives the walk five seconds, which a loaded machine
  // can take before the walker even runs: here the limit only bounds a hang.
  CallStack(std::chrono::minutes(10)).write(out);
  return out.str();
}

TEST(CallStack, WritesTheCallingThreadsFramesWithNames) {
  const std::string report = report_from_here();
  ASSERT_EQ(report.rfind("\nCallStack:\n\n", 0), 0u) << report;
  EXPECT_NE(report.find("report_from_here("), std::string::npos) << report;
  EXPECT_NE(report.find("\nmain("), std::string::npos) << report;
  EXPECT_EQ(report.substr(report.size() - 4), ");\n\n") << report;
  EXPECT_EQ(report.find("timeout"), std::string::npos);
}

TEST(CallStack, AWalkOverItsTimeLeavesWhatItWroteAndTheTimeoutLine) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Shared: the walker still holds them after the test has moved on.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  auto time_up = std::make_shared<std::stop_source>();
  std::ostringstream out;
  // The time runs out once the walker has written its first lines, whenever
  // the scheduler lets it run; the limit only bounds a hang.
  const bool in_time = write_within(
      out, std::chrono::milliseconds(60000),
      [released, done, time_up](const CallStackSink& sink) {
        sink("\nCallStack:\n\n");
        sink("first();\n");
        time_up->request_stop();
        released.wait();
        sink("late();\n");
        done->set_value();
      },
      time_up->get_token());
  EXPECT_FALSE(in_time);
  EXPECT_EQ(out.str(), "\nCallStack:\n\nfirst();\n\nCallStack - log timeout error ( 60000 ms )\n");
  release.set_value();
  finished.wait();
  EXPECT_EQ(out.str().find("late"), std::string::npos);
}

TEST(CallStack, AWalkInTimeWritesEverything) {
  std::ostringstream out;
  EXPECT_TRUE(write_within(out, std::chrono::milliseconds(5000), [](const CallStackSink& sink) { sink("a();\n"); }));
  EXPECT_EQ(out.str(), "a();\n");
}

}  // namespace
}  // namespace nurax
