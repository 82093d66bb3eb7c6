// What a program test's failure shows of the game's output: the end, and the
// first entries of a sanitizer's report that begins before it.
#include <gtest/gtest.h>

#include <string>

#include "gui/program/program_run.h"

namespace nurax::test {
namespace {

// `count` numbered lines "<what> <n>".
std::string numbered(const std::string& what, int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += what + " " + std::to_string(n) + "\n";
  return text;
}

// A leak entry as LeakSanitizer writes it: a heading, then its stack.
std::string leak_entry(const std::string& heading, int frames) {
  std::string text = heading + "\n";
  for (int frame = 0; frame < frames; ++frame) {
    text += "    #" + std::to_string(frame) + " 0x7f0000001000 in caller_" + std::to_string(frame) + "\n";
  }
  return text + "\n";
}

// The game's lines, then a report of 120 leaks whose largest (first) entry
// has a stack as deep as the sanitizer keeps: the first entry lies far
// before the output's last lines.
TEST(OutputExcerptTest, ALongLeakReportShowsItsFirstEntryAndItsEnd) {
  const std::string first_entry = leak_entry("Direct leak of 4788 byte(s) in 120 object(s) allocated from:", 30);
  std::string report =
      "=================================================================\n"
      "==4242==ERROR: LeakSanitizer: detected memory leaks\n\n" +
      first_entry;
  for (int leak = 0; leak < 120; ++leak) report += leak_entry("Indirect leak of 24 byte(s) in 1 object(s)", 4);
  report += "SUMMARY: AddressSanitizer: 7668 byte(s) leaked in 240 allocation(s).\n";
  const std::string output = numbered("game line", 200) + report;

  const std::string excerpt = output_excerpt(output);
  EXPECT_NE(excerpt.find("==4242==ERROR: LeakSanitizer"), std::string::npos) << excerpt;
  EXPECT_NE(excerpt.find(first_entry), std::string::npos) << "the first entry, whole:\n" << excerpt;
  EXPECT_NE(excerpt.find("SUMMARY: AddressSanitizer: 7668 byte(s)"), std::string::npos) << excerpt;
  EXPECT_NE(excerpt.find("[201 lines before]\n"), std::string::npos) << excerpt;
  EXPECT_NE(excerpt.find(" lines left out]\n"), std::string::npos) << excerpt;
  EXPECT_EQ(excerpt.find("game line"), std::string::npos) << excerpt;
  EXPECT_LT(excerpt.size(), output.size() / 4);
}

// Without a report before the last 40 lines, the last 40 lines; a report
// that begins a few lines before them shows whole.
TEST(OutputExcerptTest, WithoutAReportBeforeTheEndTheEndShows) {
  struct Case {
    const char* what;
    std::string output;
    std::string excerpt;
  };
  const std::string report_start = "==17==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n";
  const Case cases[] = {
      {"empty", "", ""},
      {"short, its last line unended", "one\ntwo", "one\ntwo\n"},
      {"forty lines", numbered("line", 40), numbered("line", 40)},
      {"long, no report", numbered("line", 100),
       "[60 lines before]\n" + numbered("line", 100).substr(numbered("line", 60).size())},
      {"a report among the last lines", numbered("line", 70) + report_start + numbered("frame", 20),
       "[51 lines before]\n" + numbered("line", 70).substr(numbered("line", 51).size()) + report_start +
           numbered("frame", 20)},
      {"a report a few lines before the last", numbered("line", 70) + report_start + numbered("frame", 80),
       "[70 lines before]\n" + report_start + numbered("frame", 80)},
      {"a line like a report's, not one", numbered("line", 70) + "==ERROR: nothing\n" + numbered("more", 40),
       "[71 lines before]\n" + numbered("more", 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(output_excerpt(c.output), c.excerpt);
  }
}

}  // namespace
}  // namespace nurax::test
