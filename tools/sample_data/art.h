// The game's pictures drawn from code: pieces, bonuses, launcher, effects,
// medals, controls, scenery, and the image fonts rendered from DejaVu.
#pragma once

#include <filesystem>

#include "manifest.h"

namespace sample_data {

[[nodiscard]] bool write_images(const std::filesystem::path& folder, Manifest& manifest);
[[nodiscard]] bool write_scenery(const std::filesystem::path& folder);
[[nodiscard]] bool write_fonts(const std::filesystem::path& folder, Manifest& manifest);

}  // namespace sample_data
