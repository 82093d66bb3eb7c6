// Callgrind-counted parsing of 1 MB of skin-like XML (see xml_parse.cpp for
// the timed cases): the instructions per byte of one case, named by the
// first argument ("ours", "pugixml", or "value_map": our parser filling a
// flattened value map from a file), and the heap allocations of one read;
// run through callgrind_count.sh.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "config/xml_parser.h"
#include "config/xml_value_map.h"
#include "counted_allocations.h"
#include "counted_region.h"
#include "skin_like_xml.h"

namespace {

using nurax::bench::allocations;

constexpr int reads = 5;

bool parse_ours(const std::string& xml) {
  Lark::XMLParser parser;
  if (!parser.OpenBytes("skin.xml", xml)) return false;
  Lark::XMLElement element;
  while (parser.NextElement(&element)) {
  }
  return !parser.mHasFailed;
}

bool parse_pugixml(const std::string& xml) {
  pugi::xml_document document;
  return static_cast<bool>(document.load_buffer(xml.data(), xml.size()));
}

bool load_value_map(const std::string& path) {
  nurax::lark::XmlValueMap map;
  return map.load(path.c_str()) && !map.values().empty();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string wanted = argc > 1 ? argv[1] : "";
  const std::string xml = nurax::bench::skin_like_xml(1 << 20);
  char path[] = "/tmp/nurax-bench-xml-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  std::ofstream(path, std::ios::binary) << xml;

  bool (*parse)(const std::string&) = nullptr;
  std::string input = xml;
  if (wanted == "ours") parse = parse_ours;
  if (wanted == "pugixml") parse = parse_pugixml;
  if (wanted == "value_map") {
    parse = load_value_map;
    input = path;
  }
  if (parse == nullptr) {
    std::remove(path);
    std::fprintf(stderr, "usage: %s ours|pugixml|value_map\n", argv[0]);
    return 1;
  }
  // The first read fills what a program fills once.
  bool ok = parse(input);
  const long long allocations_before = allocations.load();
  nurax::bench::begin_counted();
  for (int i = 0; i < reads; ++i) ok = parse(input) && ok;
  nurax::bench::end_counted();
  const long long allocated = allocations.load() - allocations_before;
  std::remove(path);
  if (!ok) {
    std::fprintf(stderr, "the XML did not parse\n");
    return 1;
  }
  nurax::bench::report_units(static_cast<long long>(reads) * static_cast<long long>(xml.size()), "byte");
  nurax::bench::report("allocations_per_read", static_cast<double>(allocated) / reads);
  return 0;
}
