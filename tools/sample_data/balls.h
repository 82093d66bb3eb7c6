// The chain pieces: a ball of each colour in rolling cels, the wild ball, the
// bomb, lightning and aiming-hit balls with their glows, the shadow, and the
// small previews the launcher shows.
#pragma once

#include "painting.h"

namespace sample_data {

// The names the game gives the colours 1 to 8 in image names, in that order.
inline constexpr const char* colour_names[] = {"red", "green", "blue", "yellow", "black", "grey", "purple", "white"};
// The colours drawn for them.
inline constexpr unsigned colour_values[] = {0xD8352A, 0x34B04A, 0x2F6BE0, 0xF2C12E,
                                             0x34343E, 0x9A9AA6, 0x9646D6, 0xF0F0F0};

// The surface of an ordinary ball at (x, y, z) of the unturned unit sphere:
// its colour with a pale ring round it and two darker spots, so that the
// rolling shows.
Colour ball_surface(const Colour& base, float x, float y, float z);

// A hue from 0..1 round the colour wheel at full saturation.
Colour rainbow(float hue);

[[nodiscard]] bool write_balls(const std::filesystem::path& folder);

}  // namespace sample_data
