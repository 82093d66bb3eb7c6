// Parsing 1 MB of skin-like XML in memory with the framework's pull parser
// and with pugixml, side by side; the run ends with the ratio of their
// times (bench_xml_parse_count counts their instructions per byte).
// Then reading flat and nested files of growing size into flattened value
// maps, whose time must grow linearly with the size.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "config/xml_parser.h"
#include "config/xml_value_map.h"
#include "pair_ratios.h"
#include "skin_like_xml.h"

namespace {

// The bytes every parse reads, in memory.
const std::string& SkinXml() {
  static const std::string xml = nurax::bench::skin_like_xml(1 << 20);
  return xml;
}

// Both parsers get the bytes as their users give them, copied in (as
// pugixml's load_buffer copies them); only the parse is timed.
void xml_parse_ours(benchmark::State& state) {
  const std::string& xml = SkinXml();
  std::int64_t items = 0;
  for (auto _ : state) {
    Lark::XMLParser parser;
    if (!parser.OpenBytes("skin.xml", xml)) {
      state.SkipWithError("cannot open the bytes");
      break;
    }
    Lark::XMLElement element;
    while (parser.NextElement(&element)) {
      items += static_cast<std::int64_t>(element.mAttributes.size()) + 1;
    }
    if (parser.mHasFailed) state.SkipWithError("parse error");
  }
  benchmark::DoNotOptimize(items);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(xml_parse_ours)->Name("xml_parse/ours")->Unit(benchmark::kMillisecond);

void xml_parse_pugixml(benchmark::State& state) {
  const std::string& xml = SkinXml();
  for (auto _ : state) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) {
      state.SkipWithError("cannot parse the bytes");
      break;
    }
    benchmark::DoNotOptimize(document.first_child().name());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(xml_parse_pugixml)->Name("xml_parse/pugixml")->Unit(benchmark::kMillisecond);

// A file of the given shape and at least the given size, written once per
// run and removed at exit.
class SizedXmlFile {
 public:
  explicit SizedXmlFile(const std::string& xml) {
    char name[] = "/tmp/nurax-bench-xml-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    mPath = name;
    std::ofstream(mPath, std::ios::binary) << xml;
  }
  ~SizedXmlFile() { std::remove(mPath.c_str()); }
  SizedXmlFile(const SizedXmlFile&) = delete;
  SizedXmlFile& operator=(const SizedXmlFile&) = delete;
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

// List members side by side under one parent, as a level file's lists.
std::string FlatXml(std::size_t at_least) {
  std::string xml = "<level>\r\n <ways>\r\n";
  char buffer[256];
  for (int way = 0; xml.size() < at_least; ++way) {
    std::snprintf(buffer, sizeof buffer, "  <way. id=\"%d\" file=\"ways/way_%d.dat\" speed=\"1.5\"/>\r\n", way, way);
    xml += buffer;
  }
  return xml + " </ways>\r\n</level>\r\n";
}

// Numbered members nested as deep as the parser allows, again and again.
std::string NestedXml(std::size_t at_least) {
  std::string xml = "<level>";
  while (xml.size() < at_least) {
    for (int depth = 1; depth < Lark::max_xml_depth; ++depth) xml += "<step. n=\"1\">";
    for (int depth = 1; depth < Lark::max_xml_depth; ++depth) xml += "</step.>";
  }
  return xml + "</level>";
}

template <std::string (*Make)(std::size_t)>
void value_map(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const SizedXmlFile file(Make(size));
  std::size_t values = 0;
  for (auto _ : state) {
    nurax::lark::XmlValueMap map;
    if (!map.load(file.Path().c_str())) {
      state.SkipWithError("cannot load the file");
      break;
    }
    values += map.values().size();
  }
  benchmark::DoNotOptimize(values);
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(value_map<FlatXml>)
    ->Name("value_map_flat")
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(value_map<NestedXml>)
    ->Name("value_map_nested")
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  // The allocator keeps what is freed instead of handing it back to the
  // kernel: otherwise pugixml's pages, given back after every document, are
  // faulted in again on every parse, and its time is mostly the kernel's.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  return nurax::bench::run_with_pair_ratios(argc, argv, {{"/ours", "/pugixml"}});
}
