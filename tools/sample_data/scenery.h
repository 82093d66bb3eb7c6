// The scenery of the sub-levels and menus: landscapes of the three themes,
// the frame round the field, scenery sprites and the animated sprites.
#pragma once

#include "painting.h"

namespace sample_data {

// The colours of a landscape.
struct Theme {
  const char* name;
  unsigned sky_top;
  unsigned sky_bottom;
  unsigned ground_near;
  unsigned ground_far;
  float roughness;
};
inline constexpr Theme themes[] = {{"meadow", 0x5AA0E8, 0xCDE8F5, 0x3F8A34, 0x86B85A, 0.4f},
                                   {"canyon", 0xE89A5A, 0xF6DDB0, 0x9A4A26, 0xC87A46, 1.0f},
                                   {"glacier", 0x6A8AC8, 0xE4EEF8, 0xA8C4DC, 0xE8F2FA, 0.7f}};

// A landscape of the theme: sky with clouds and a sun (when asked), three
// rows of hills; seed picks the variant.
Canvas landscape(const Theme& theme, unsigned seed, int width, int height, bool sun = true);

// Backgrounds under "Gui/Backgrounds", frame and scenery sprites under
// "Gui/Sprites" (read by path), and the animated sprites (by manifest id).
[[nodiscard]] bool write_scenery(const std::filesystem::path& folder);

}  // namespace sample_data
