// The pictures of the controls: cursors, buttons in their four looks, check
// boxes, the tooltip frame, edit field, list, scroll bar and slider parts,
// the loading bar and the heads-up display's icons.
#pragma once

#include <filesystem>

#include "painting.h"

namespace sample_data {

// The looks of a button, in the order the skin names them.
inline constexpr const char* button_states[] = {"normal", "active", "selected", "disabled"};

// An empty button face of the size and colour in a look (index into
// button_states).
Canvas button_face(int width, int height, const Colour& base, int state);

[[nodiscard]] bool write_controls(const std::filesystem::path& folder);

}  // namespace sample_data
