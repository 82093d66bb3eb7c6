// Short synthesised sound effects written as 16-bit mono WAV files.
#pragma once

#include <filesystem>

namespace sample_data {

// "sounds/<name>.wav" for every sound the skin names.
[[nodiscard]] bool write_sounds(const std::filesystem::path& folder);

}  // namespace sample_data
