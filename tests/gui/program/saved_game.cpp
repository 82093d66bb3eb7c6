/*
 * Answers questions about the players a run left on disk. Both queries go through WithPlayers,
 * which finds the file with PlayersFile, opens a copy of it in a store and lends that store to a
 * callback. The callback writes its answer into a local of the query, so without a file the local
 * keeps its initial value, none or false.
 */
#include "gui/program/saved_game.h"

#include <functional>

#include "core/campaign_player.h"
#include "core/profiles.h"

namespace nurax::test {

namespace fs = std::filesystem;
namespace core = ob::core;

// The data folder must exist, since the iterator throws on a missing one.
std::optional<fs::path> PlayersFile(const fs::path& run_folder) {
  for (const auto& entry : fs::recursive_directory_iterator(run_folder / "user/data_home")) {
    if (entry.path().filename() == "profiles.dat") return entry.path();
  }
  return std::nullopt;
}

namespace {

// Hands a copy of the run's players' file, opened, to `use`; false without
// the file. A copy, since the store writes its file back when it goes.
bool WithPlayers(const fs::path& run_folder, const std::function<void(core::Profiles&)>& use) {
  const std::optional<fs::path> file = PlayersFile(run_folder);
  if (!file) return false;
  const fs::path copy = run_folder / "profiles_copy.dat";
  fs::copy_file(*file, copy, fs::copy_options::overwrite_existing);
  {
    // The inner block ends the store before the copy is removed: its write on destruction would
    // otherwise bring the copy back.
    core::Profiles profiles;
    profiles.open(copy.string());
    use(profiles);
  }
  fs::remove(copy);
  return true;
}

}  // namespace

std::optional<std::pair<core::Stage, std::int32_t>> SavedGameSummary(const fs::path& run_folder,
                                                                     const std::string& player) {
  std::optional<std::pair<core::Stage, std::int32_t>> summary;
  WithPlayers(run_folder, [&](core::Profiles& profiles) {
    // An unknown player and a player without a campaign both end as a null campaign, which leaves
    // the summary empty.
    const auto profile = profiles.find(player);
    const auto campaign = profile ? profile->property<core::CampaignPlayer>() : nullptr;
    if (campaign) summary = std::pair{campaign->saved_stage(), campaign->saved_score()};
  });
  return summary;
}

bool HasPlayer(const fs::path& run_folder, const std::string& player) {
  bool found = false;
  WithPlayers(run_folder, [&](core::Profiles& profiles) { found = profiles.find(player) != nullptr; });
  return found;
}

}  // namespace nurax::test
