#include "gui/view/medal_seams.h"

namespace nurax::ob::gui {

// create_medal_effect is built with the other star effects.

std::wstring medal_description(core::Session*, const logic::MedalId&, bool) { return {}; }

}  // namespace nurax::ob::gui
