// Small text functions of the data readers: lists of numbers with any
// one-character separators ("10; 20", "255,128,0") and the five-digit
// numbers of list members in flattened keys and property paths.
#pragma once

#include <string>

namespace nurax::lark {

// Reads up to count integers: each is taken with formatted input (leading
// white space skipped), then white space is skipped and exactly one more
// character is consumed as the separator. Stops at the first integer that
// cannot be read. So "1 2 3" gives 1 and 3 (the 2 is the separator after
// the 1) and "1,,2" gives 1. Returns how many were stored.
unsigned parse_ints(const std::string& text, int* out, unsigned count);
// The same for floats.
unsigned parse_floats(const std::string& text, float* out, unsigned count);

// The value in decimal, padded on the left with '0' to five characters
// ("00042"; a sign is padded too: "000-5").
std::string format_number5(int value);

}  // namespace nurax::lark
