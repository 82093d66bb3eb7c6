#include "icon.h"

#include "balls.h"
#include "painting.h"

namespace sample_data {

bool write_icon(const std::filesystem::path& folder) {
  const float centre = static_cast<float>(icon_size) / 2;
  Canvas canvas(icon_size, icon_size);
  draw_shadow(canvas, centre + 2, centre + 4, centre - 4, centre - 5, 0.45f);
  // Turned a little, so that the ring and a spot show as on a rolling ball.
  draw_sphere(canvas, centre - 1, centre - 1, centre - 4, 0.5f,
              [base = rgb(colour_values[0])](float x, float y, float z) { return ball_surface(base, x, y, z); });
  return save(folder, "images/icon.png", canvas);
}

}  // namespace sample_data
