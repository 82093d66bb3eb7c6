// Small level files written into a temporary folder, and the message of the
// error a call raises.
#pragma once

#include <exception>
#include <string>

#include <gtest/gtest.h>

#include "config/xml_value_map.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core::test {

// The what() of the exception f raises, or "no error".
template <class F>
std::string error_of(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// The XML text with every ' turned into ", so that tests can quote
// attribute values without escapes (the parser takes double quotes only).
inline std::string xml(std::string text) {
  for (char& c : text) {
    if (c == '\'') c = '"';
  }
  return text;
}

// Writes name with the body inside a root element and loads it as a map.
inline lark::XmlValueMap level_map(const nurax::test::TempDir& dir, const std::string& name, const std::string& body) {
  dir.write(name, xml("<root>" + body + "</root>"));
  lark::XmlValueMap map;
  EXPECT_TRUE(map.load((dir / name).c_str())) << name;
  return map;
}

}  // namespace nurax::ob::core::test
