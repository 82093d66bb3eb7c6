/*
 * Keeps one colour list for the whole process and draws random colours from it.
 */
#include "logic/ball/sub_level_colors.h"

#include "foundation/exception.h"
#include "platform/random.h"

namespace nurax::ob::logic {

namespace {

// The function-local static is built on first use, so a caller during static initialisation
// already finds a constructed, empty list.
std::vector<std::int32_t>& colors_storage() {
  static std::vector<std::int32_t> colors;
  return colors;
}

}  // namespace

const std::vector<std::int32_t>& sub_level_colors() { return colors_storage(); }

void set_sub_level_colors(std::vector<std::int32_t> colors) { colors_storage() = std::move(colors); }

std::int32_t random_sub_level_colour() {
  const std::vector<std::int32_t>& colors = colors_storage();
  if (colors.empty()) throw_logic_error(NURAX_HERE, "The sub-level has no ball colours");
  return colors[static_cast<std::size_t>(platform::rand()) % colors.size()];
}

}  // namespace nurax::ob::logic
