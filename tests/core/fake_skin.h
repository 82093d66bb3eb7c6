// A skin of a few texts and numeric attributes.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "core/skin_lookup.h"
#include "foundation/text.h"

namespace nurax::ob::core::test {

// Answers skin lookups from two maps that a test fills directly. A text that is not in the map
// comes back as its own path, while a missing attribute makes int_value throw.
class FakeSkin : public SkinLookup {
 public:
  std::map<std::string, std::string> texts;                              // by path
  std::map<std::string, std::map<std::string, std::string>> attributes;  // by path, name

  std::wstring text(const std::string& path) const override {
    const auto found = texts.find(path);
    return to_wide(found != texts.end() ? found->second : path);
  }
  bool attribute_exist(const std::string& path, const std::string& name) const override {
    const auto found = attributes.find(path);
    return found != attributes.end() && found->second.count(name) != 0;
  }
  int int_value(const std::string& path, const std::string& name) const override {
    // The check covers an unknown path and an unknown name alike, so neither at() below can throw.
    // std::stoi still throws on text that does not start with a number.
    if (!attribute_exist(path, name)) throw std::runtime_error("no " + name + " at " + path);
    return std::stoi(attributes.at(path).at(name));
  }
};

}  // namespace nurax::ob::core::test
