// A console reporter that ends the table with each pair's ratio: the peer's
// time over ours (above 1: ours is faster), from the medians of the
// repetitions (run with --benchmark_repetitions=N and
// --benchmark_enable_random_interleaving=true to interleave them), or from
// the single runs without repetitions.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nurax::bench {

class PairRatios : public benchmark::ConsoleReporter {
 public:
  // A run of ours is named with `ours` in its name; its peer has `peer` in
  // that place ("/ours" and "/pixman", "BM_RendererSprites/" and
  // "BM_SdlRenderCopy/").
  // Colours only on a terminal, as the library's own reporter.
  explicit PairRatios(std::vector<std::pair<std::string, std::string>> pairs)
      : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular), pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration) {
        singles_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const bool medians = !medians_.empty();
    const std::map<std::string, double>& times = medians ? medians_ : singles_;
    for (const auto& [name, ours] : times) {
      for (const auto& [ours_part, peer_part] : pairs_) {
        const std::size_t at = name.find(ours_part);
        if (at == std::string::npos) continue;
        const auto peer = times.find(std::string(name).replace(at, ours_part.size(), peer_part));
        if (peer == times.end() || ours <= 0) continue;
        char line[512];
        std::snprintf(line, sizeof line, "%s: %s time / ours (%s) = %.3f\n", name.c_str(), peer_part.c_str(),
                      medians ? "medians" : "single runs", peer->second / ours);
        GetOutputStream() << line;
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> medians_;
  std::map<std::string, double> singles_;
};

// The benchmark program's main with the ratios of the pairs.
inline int run_with_pair_ratios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PairRatios reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace nurax::bench
