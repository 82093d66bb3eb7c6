#include "gui/view/bonus_name_seam.h"

#include "gui/view/text_renderer.h"

namespace nurax::ob::gui {

// create_bonus_name_text is built with the other floating texts.

float bonus_name_age(const BasicRenderer& text) {
  const auto* floating = dynamic_cast<const TextRenderer*>(&text);
  return floating != nullptr ? floating->age() : 0.0f;
}

}  // namespace nurax::ob::gui
