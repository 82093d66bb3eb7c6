// The text forms of typed property values. Each value type has one form that
// is written as a default and read back; an updater parses the same form,
// but stricter (the right count of numbers or nothing).
#pragma once

#include <string>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"

namespace nurax::properties {

// PropertyText<T> gives, for a value type T:
//   format(value)         the text form;
//   read(text, fallback)  the value a typed read returns for a stored text;
//   parse(text, value)    what an updater passes to its setter; false when
//                         the text should not reach the setter at all.
template <class T>
struct PropertyText;

template <>
struct PropertyText<std::string> {
  static std::string format(const std::string& value) { return value; }
  static std::string read(const std::string& text, const std::string&) { return text; }
  static bool parse(const std::string& text, std::string& value) {
    value = text;
    return true;
  }
};

// atoi: leading blanks, a sign, digits; 0 without digits; saturated at the
// ends of the int range.
int text_to_int(const std::string& text);
// atof, as a float.
float text_to_float(const std::string& text);
// Six significant digits, as a default stream writes a float; more digits
// only when six would not read back as the same float.
std::string float_to_text(float value);

template <>
struct PropertyText<int> {
  static std::string format(int value) { return std::to_string(value); }
  static int read(const std::string& text, int) { return text_to_int(text); }
  static bool parse(const std::string& text, int& value) {
    value = text_to_int(text);
    return true;
  }
};

template <>
struct PropertyText<float> {
  static std::string format(float value) { return float_to_text(value); }
  static float read(const std::string& text, float) { return text_to_float(text); }
  static bool parse(const std::string& text, float& value) {
    value = text_to_float(text);
    return true;
  }
};

// Two-int values: the two numbers joined by "; ".
std::string to_text(const math::Point2<int>& value);
std::string to_text(const math::Dimensions2<int>& value);
// With at least two numbers in the text, takes the first two and answers
// true; otherwise leaves the value as it was and answers false.
bool from_text(const std::string& text, math::Point2<int>& value);
bool from_text(const std::string& text, math::Dimensions2<int>& value);
// True with exactly two numbers in the text, which are then stored.
bool from_text_exact(const std::string& text, math::Point2<int>& value);
bool from_text_exact(const std::string& text, math::Dimensions2<int>& value);

// A stored text with fewer than two numbers reads as the caller's fallback.
template <class T>
struct PairPropertyText {
  static std::string format(const T& value) { return to_text(value); }
  static T read(const std::string& text, const T& fallback) {
    T value = fallback;
    from_text(text, value);
    return value;
  }
  static bool parse(const std::string& text, T& value) { return from_text_exact(text, value); }
};

template <>
struct PropertyText<math::Point2<int>> : PairPropertyText<math::Point2<int>> {};
template <>
struct PropertyText<math::Dimensions2<int>> : PairPropertyText<math::Dimensions2<int>> {};

}  // namespace nurax::properties
