#include "lark/gui/basic_screen.h"

#include "foundation/exception.h"

namespace nurax::lark {

BasicScreen::BasicScreen() = default;

BasicScreen::BasicScreen(std::unique_ptr<Control> root) : root_(std::move(root)) {}

BasicScreen::~BasicScreen() = default;

Control& BasicScreen::control() const {
  if (!root_) throw_logic_error(NURAX_HERE, "There is no control installed.");
  return *root_;
}

void BasicScreen::set_control(std::unique_ptr<Control> root) { root_ = std::move(root); }

}  // namespace nurax::lark
