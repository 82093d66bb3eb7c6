// The image fonts: glyph strips rendered from the installed DejaVu faces and
// the descriptors that make fonts of them.
#pragma once

#include <filesystem>

namespace sample_data {

// "fonts/<name>.txt" and "fonts/<name>.png" for every face the skin uses.
[[nodiscard]] bool write_fonts(const std::filesystem::path& folder);

}  // namespace sample_data
