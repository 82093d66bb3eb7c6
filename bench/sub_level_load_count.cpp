// Callgrind-counted loading of the sample sub-levels (each sub-level file
// with its graphics settings and frame files); run through
// callgrind_count.sh from the source folder, or give the levels folder as
// the argument. Also reports the heap allocations of one load.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sub_level_descriptor.h"
#include "counted_allocations.h"
#include "counted_region.h"

using nurax::bench::allocations;

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path root = argc > 1 ? argv[1] : "data/levels-xml";
  const std::string graphics = (root / "GraphicsSettings").string();
  std::vector<std::string> files;
  long long bytes = 0;
  for (const auto& level : fs::directory_iterator(root)) {
    for (const auto& file : fs::directory_iterator(level.path())) {
      if (file.path().filename().string().rfind("sub_level_", 0) != 0) continue;
      files.push_back(file.path().string());
      bytes += static_cast<long long>(file.file_size());
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "no sub-level files under %s\n", root.string().c_str());
    return 1;
  }

  constexpr int rounds = 20;
  nurax::ob::core::SubLevelDescriptor sub_level;
  // The first round fills caches that a game fills once.
  for (const std::string& file : files) {
    if (!sub_level.load(file, graphics)) {
      std::fprintf(stderr, "cannot load %s\n", file.c_str());
      return 1;
    }
  }
  const long long allocations_before = allocations.load();
  nurax::bench::begin_counted();
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& file : files) {
      if (!sub_level.load(file, graphics)) return 1;
    }
  }
  nurax::bench::end_counted();
  const auto loads = static_cast<long long>(rounds) * static_cast<long long>(files.size());
  nurax::bench::report_units(loads, "load");
  nurax::bench::report("allocations_per_load",
                       static_cast<double>(allocations.load() - allocations_before) / static_cast<double>(loads));
  nurax::bench::report("sub_level_file_bytes_per_load", static_cast<double>(bytes) / static_cast<double>(files.size()));
}
