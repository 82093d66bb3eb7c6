/*
 * Holds a dialog's buttons together with their short paths, and supplies the closing and centring
 * helpers that the dialogs share.
 */
#include "gui/screens/dialog_buttons.h"

#include "lark/gui/screens/screen.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/string_spot.h"

namespace nurax::ob::gui {

void DialogButtons::add(lark::Control& root, const std::string& skin_key, const std::string& path,
                        std::function<void()> action) {
  auto button = std::make_unique<lark::ImageTextPushButton>(&root, skin_key + path);
  button->set_on_click(std::move(action));
  buttons_.emplace_back(path, std::move(button));
}

lark::ImageTextPushButton* DialogButtons::find(const std::string& path) const {
  // Compares the path as given to add, without the skin key; if a path was added twice, the first
  // button is returned.
  for (const auto& [name, button] : buttons_) {
    if (name == path) return button.get();
  }
  return nullptr;
}

void close_top(screens::Screen& screen) {
  if (screens::ScreenSystem* system = screen.screen_system()) system->close_top();
}

void place_centred_line(lark::StringSpot& spot, const std::wstring& text, int width, int y) {
  spot.set_text(text);
  const math::Dimensions2<int> size = spot.text_dimensions();
  spot.set_dimensions(size);
  spot.set_position({(width - size.width) / 2, y});
}

}  // namespace nurax::ob::gui
