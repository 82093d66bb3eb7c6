// One setting value held as text, with the conversions to and from the
// typed values that the configuration stores use.
#pragma once

#include <string>

namespace nurax::lark {

class ConfigAttribute {
 public:
  ConfigAttribute() = default;
  explicit ConfigAttribute(std::string text) : mText(std::move(text)) {}

  // Each raises std::domain_error ("Cannot convert value to Int", "... UInt",
  // "... float") through a located throw when the text does not convert.
  operator int() const;
  operator unsigned int() const;
  operator float() const;
  // True exactly for "true" and "1".
  operator bool() const;

  ConfigAttribute& operator=(int value);
  ConfigAttribute& operator=(unsigned int value);
  // Nine significant digits ("%.9g"), enough to read back the same float.
  ConfigAttribute& operator=(float value);
  ConfigAttribute& operator=(bool value);
  ConfigAttribute& operator=(const std::string& text);
  ConfigAttribute& operator=(const char* text);

  const std::string& text() const { return mText; }

  // The conversions without raising: false (value untouched) when the text
  // does not convert. Numbers follow the classic locale, without blanks.
  static bool parse(const std::string& text, int& value);
  static bool parse(const std::string& text, unsigned int& value);
  static bool parse(const std::string& text, float& value);
  static bool parse(const std::string& text, bool& value);
  static std::string format(float value);

 private:
  std::string mText;
};

}  // namespace nurax::lark
