// Short synthesised sound effects written as 16-bit mono WAV files.
#pragma once

#include <filesystem>

#include "manifest.h"

namespace sample_data {

[[nodiscard]] bool write_sounds(const std::filesystem::path& folder, Manifest& manifest);

}  // namespace sample_data
