// A whole XML file as one flat, read-only map from attribute path to value,
// for data files read with plain keys such as "level/@id". The outermost
// element is left out of the keys; list members ("item.") are numbered per
// parent: "list/item.00001/@name". Text content is ignored.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/config_attribute.h"

namespace Lark {
class XMLParser;
}

namespace nurax::lark {

class XmlValueMap {
 public:
  using Values = std::map<std::string, ConfigAttribute>;

  XmlValueMap() = default;

  // Empties the map and reads the file; false when it cannot be opened. A
  // parse error ends the reading quietly, keeping what was read; a file
  // over the parser's limits (size, depth) is refused whole, logged, and
  // gives false.
  [[nodiscard]] bool load(const char* file_name);
  void read_xml(Lark::XMLParser& parser);

  // The value's text, or the default when the key is missing.
  std::string get(const char* key, const std::string& default_value) const;
  std::string get(const char* key) const { return get(key, std::string()); }
  // The value, for the typed conversions of ConfigAttribute; null when missing.
  const ConfigAttribute* find(const char* key) const;

  bool loaded() const { return loaded_; }
  const Values& values() const { return values_; }

 private:
  Values values_;
  bool loaded_ = false;
};

// Occurrence counters of list members by raw path ("/r/list/item.").
using XmlIndexCounters = std::map<std::string, int>;

// The raw path with every list member numbered: a path ending in '.' first
// raises its own counter (the first occurrence gets 1); then each name whose
// raw path up to it has a counter is followed by that count in five digits.
std::string xml_indexed_path(const std::string& raw_path, XmlIndexCounters& counters);
// Forgets every counter whose raw path holds the closed path somewhere with
// at least one more character after it: the closed element's own counter
// stays (its next sibling goes on counting), the members inside it start
// again from 1 in the next such element.
void xml_reset_indices(const std::string& closed_path, XmlIndexCounters& counters);

// The numbering of xml_indexed_path and xml_reset_indices over one file's
// items, in time linear in the paths given: the numbered form of the open
// elements' path is kept a name at a time, and only the names that changed
// are looked up again.
class XmlPathNumbering {
 public:
  // A start tag that is counted (it has attributes): its section and tag
  // name. The numbered raw path, as xml_indexed_path gives it.
  std::string start(const std::string& section, const std::string& name);
  // An end tag, by its section (the path including the element it closes).
  void end(const std::string& section);

 private:
  // One name of the numbered section: where it ends in the raw and in the
  // numbered text.
  struct Level {
    std::size_t raw_end;
    std::size_t numbered_end;
  };
  // The numbered form of a raw path's name that ends at end.
  void append_name(const std::string& raw_path, std::size_t begin, std::size_t end, std::string& numbered) const;

  std::string raw_;       // the section the levels stand for, up to the last
  std::string numbered_;  // its numbered form
  std::vector<Level> levels_;
  std::map<std::string, int, std::less<>> counters_;
  // Counters of top-level members and of tag names with a '/': the only
  // ones an end tag can reach other than at their start, so the only ones
  // searched through.
  std::set<std::string, std::less<>> irregular_;
};

}  // namespace nurax::lark
