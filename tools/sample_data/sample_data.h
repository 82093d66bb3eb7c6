// The game's sample data set, made from code: pictures, image fonts, sounds,
// the campaign's way files and the resource manifest naming them.
#pragma once

#include <filesystem>

namespace sample_data {

// Writes everything into folder (made when missing); the same bytes on
// every run. False, with the reason on stderr, when a file cannot be made.
[[nodiscard]] bool make_sample_data(const std::filesystem::path& folder);

}  // namespace sample_data
