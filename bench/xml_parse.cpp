// Parsing a 1 MB skin-like XML file with the framework's pull parser and
// with pugixml, side by side; the run ends with the ratio of their median
// times.
// Then reading flat and nested files of growing size into flattened value
// maps, whose time must grow linearly with the size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "config/xml_parser.h"
#include "config/xml_value_map.h"

namespace {

// Screens of controls with attributes, texts, entities and comments, as the
// game's skin has them.
std::string SkinLikeXml(std::size_t at_least) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<skin>\r\n";
  char buffer[1024];
  for (int screen = 0; xml.size() < at_least; ++screen) {
    std::snprintf(buffer, sizeof buffer,
                  "  <!-- screen %d -->\r\n  <screen name=\"menu_%d\" image=\"data/img/menu_%d.png\" x=\"%d\" "
                  "y=\"%d\">\r\n",
                  screen, screen, screen, screen * 3, screen * 7);
    xml += buffer;
    for (int control = 0; control < 8; ++control) {
      std::snprintf(buffer, sizeof buffer,
                    "    <button id=\"b%d_%d\" x=\"%d\" y=\"%d\" w=\"120\" h=\"40\" font=\"fonts/main.fnt\" "
                    "text=\"Play &amp; win\" sound=\"click\"/>\r\n"
                    "    <text id=\"t%d_%d\" align=\"center\">Some   label text &lt;%d&gt;</text>\r\n",
                    screen, control, control * 10, control * 20, screen, control, control);
      xml += buffer;
    }
    xml += "  </screen>\r\n";
  }
  xml += "</skin>\r\n";
  return xml;
}

// The file every benchmark reads, written once per run and removed at exit.
class XmlFile {
 public:
  XmlFile() {
    char name[] = "/tmp/nurax-bench-xml-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    mPath = name;
    std::ofstream(mPath, std::ios::binary) << SkinLikeXml(1 << 20);
  }
  ~XmlFile() { std::remove(mPath.c_str()); }
  XmlFile(const XmlFile&) = delete;
  XmlFile& operator=(const XmlFile&) = delete;

  static const char* Path() {
    static const XmlFile file;
    return file.mPath.c_str();
  }

 private:
  std::string mPath;
};

void lark_xml_parser(benchmark::State& state) {
  std::int64_t items = 0;
  for (auto _ : state) {
    Lark::XMLParser parser;
    if (!parser.OpenFile(XmlFile::Path())) {
      state.SkipWithError("cannot open the file");
      break;
    }
    Lark::XMLElement element;
    while (parser.NextElement(&element)) {
      items += static_cast<std::int64_t>(element.mAttributes.size()) + 1;
    }
    if (parser.mHasFailed) state.SkipWithError("parse error");
  }
  benchmark::DoNotOptimize(items);
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(lark_xml_parser)->Unit(benchmark::kMillisecond);

std::int64_t CountItems(const pugi::xml_node& node) {
  std::int64_t items = 1;
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    benchmark::DoNotOptimize(attribute.value());
    ++items;
  }
  for (const pugi::xml_node& child : node.children()) items += CountItems(child);
  return items;
}

void pugixml_document(benchmark::State& state) {
  std::int64_t items = 0;
  for (auto _ : state) {
    pugi::xml_document document;
    if (!document.load_file(XmlFile::Path())) {
      state.SkipWithError("cannot load the file");
      break;
    }
    items += CountItems(document);
  }
  benchmark::DoNotOptimize(items);
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(pugixml_document)->Unit(benchmark::kMillisecond);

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

// Prints the usual table, then pugixml's time over ours from the median of
// each side's repetitions (run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving=true to interleave them), or from
// the single runs without repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        mMedians[name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration) {
        mSingles[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double lark = Time("lark_xml_parser");
    const double pugi = Time("pugixml_document");
    if (lark > 0 && pugi > 0) {
      std::printf("pugixml time / Lark::XMLParser time (%s): %.3f\n",
                  mMedians.count("lark_xml_parser") != 0 ? "medians" : "single runs", pugi / lark);
    }
  }

 private:
  double Time(const std::string& name) const {
    const auto median = mMedians.find(name);
    if (median != mMedians.end()) return median->second;
    const auto single = mSingles.find(name);
    return single != mSingles.end() ? single->second : 0;
  }

  std::map<std::string, double> mMedians;
  std::map<std::string, double> mSingles;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
