#include "gui/view/basic_renderer.h"

namespace nurax::ob::gui {

// Out of line so that the interface's virtual table has one home.
BasicRenderer::~BasicRenderer() = default;

}  // namespace nurax::ob::gui
