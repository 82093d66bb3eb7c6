/*
 * Checks escape_control_characters against a table of inputs and their exact escaped forms.
 */
#include "foundation/log/log_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace nurax {
namespace {

TEST(LogEscape, ControlCharactersBecomeVisibleAndNothingElseChanges) {
  // The text with a NUL inside needs its explicit length of 9, or it would end at "nul".
  // Backslashes are not doubled.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"C:\\games\\stra\xC3\x9F"
       "e",
       "C:\\games\\stra\xC3\x9F"
       "e"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(escape_control_characters(text), escaped) << text;
}

}  // namespace
}  // namespace nurax
