// The sample campaign's way and contour files: smooth paths in the 1024 x 768
// frame that the level builder scales onto the play field.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "logic/way/way_data.h"

namespace sample_data {

// One sub-level's paths as its graphics settings name them
// ("levels-xml/Ways/<name>.way" and "<name>_contour.way").
struct SubLevelWays {
  std::string name;
  std::vector<nurax::ob::logic::WayData> ways;
  nurax::ob::logic::WayData contour;
};

std::vector<SubLevelWays> campaign_ways();

// Writes every sub-level's two files under folder/levels-xml/Ways.
[[nodiscard]] bool write_ways(const std::filesystem::path& folder);

}  // namespace sample_data
