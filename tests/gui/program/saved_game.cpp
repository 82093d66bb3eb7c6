#include "gui/program/saved_game.h"

#include "core/campaign_player.h"
#include "core/profiles.h"

namespace nurax::test {

namespace fs = std::filesystem;
namespace core = ob::core;

std::optional<fs::path> PlayersFile(const fs::path& run_folder) {
  for (const auto& entry : fs::recursive_directory_iterator(run_folder / "user/data_home")) {
    if (entry.path().filename() == "profiles.dat") return entry.path();
  }
  return std::nullopt;
}

std::optional<std::pair<core::Stage, std::int32_t>> SavedGameSummary(const fs::path& run_folder,
                                                                     const std::string& player) {
  const std::optional<fs::path> file = PlayersFile(run_folder);
  if (!file) return std::nullopt;
  // Read from a copy: the store writes its file back when it goes.
  const fs::path copy = run_folder / "profiles_copy.dat";
  fs::copy_file(*file, copy, fs::copy_options::overwrite_existing);
  std::optional<std::pair<core::Stage, std::int32_t>> summary;
  {
    core::Profiles profiles;
    profiles.open(copy.string());
    const auto profile = profiles.find(player);
    const auto campaign = profile ? profile->property<core::CampaignPlayer>() : nullptr;
    if (campaign) summary = std::pair{campaign->saved_stage(), campaign->saved_score()};
  }
  fs::remove(copy);
  return summary;
}

}  // namespace nurax::test
