#include "gui/screens/logo_screen.h"

#include "gui/screen_system.h"
#include "lark/gui/default_logo_screen.h"

namespace nurax::ob::gui {

namespace {

std::shared_ptr<lark::DefaultLogoScreen>& logo_holder() {
  static std::shared_ptr<lark::DefaultLogoScreen> logo;
  return logo;
}

}  // namespace

void show_logo_screen(ScreenSystem* system, const std::function<void()>& callback) {
  logo_holder() = std::make_shared<lark::DefaultLogoScreen>();
  // What the callback queues is pushed first, so it lies beneath the logo.
  if (callback) callback();
  if (system != nullptr) system->show(logo_holder());
}

void release_logo_screen() { logo_holder().reset(); }

screens::Screen* current_logo_screen() { return logo_holder().get(); }

}  // namespace nurax::ob::gui
