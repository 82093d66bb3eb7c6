// What a run of the program left of a player's running level on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/stage.h"

namespace nurax::test {

// The run's players' file ("profiles.dat" below its per-user data folder);
// none before the first save.
std::optional<std::filesystem::path> PlayersFile(const std::filesystem::path& run_folder);

// The stage and score of the player's saved game as the run's profiles
// file tells them; none without the file or the player's campaign.
std::optional<std::pair<ob::core::Stage, std::int32_t>> SavedGameSummary(const std::filesystem::path& run_folder,
                                                                         const std::string& player);

// Whether the run's players' file holds the player.
bool HasPlayer(const std::filesystem::path& run_folder, const std::string& player);

}  // namespace nurax::test
