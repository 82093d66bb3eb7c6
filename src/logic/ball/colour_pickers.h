// Random colour choices: from a list, or among the colours present on the field
// (the colour bomb takes its colour this way).
#pragma once

#include <cstdint>
#include <vector>

#include "logic/field_rect.h"

namespace nurax::ob::logic {

class Game;

// colours[rand() % size], or a random sub-level colour for an empty list.
std::int32_t pick_colour(const std::vector<std::int32_t>& colours);

// The distinct colours 1 to 8, ascending, of the live chains' pieces that
// lie in the rectangle.
std::vector<std::int32_t> colours_in_rect(const Game& game, const FieldRect& rect);

// A colour present on the field (grown by one piece radius), or a random
// sub-level colour when the field is empty.
std::int32_t random_field_colour(const Game& game);

}  // namespace nurax::ob::logic
