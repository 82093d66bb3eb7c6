// The colour list of the sub-level being played, from which new pieces draw
// their colours.
#pragma once

#include <cstdint>
#include <vector>

namespace nurax::ob::logic {

// The ball colours of the sub-level being played: one list for the whole
// simulation, not per Game, set when a sub-level is built.
const std::vector<std::int32_t>& sub_level_colors();
void set_sub_level_colors(std::vector<std::int32_t> colors);
// A colour of the list chosen by rand() modulo its length; throws
// std::logic_error while the list is empty.
std::int32_t random_sub_level_colour();

}  // namespace nurax::ob::logic
