// Parsing a 1 MB skin-like XML file with the framework's pull parser and
// with pugixml, side by side; the run ends with the ratio of their times.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "config/xml_parser.h"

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

// Prints the usual table, then how many times slower the pull parser is.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto lark = mTimes.find("lark_xml_parser");
    const auto pugi = mTimes.find("pugixml_document");
    if (lark != mTimes.end() && pugi != mTimes.end() && pugi->second > 0) {
      std::printf("Lark::XMLParser / pugixml time ratio: %.2f\n", lark->second / pugi->second);
    }
  }

 private:
  std::map<std::string, double> mTimes;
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
